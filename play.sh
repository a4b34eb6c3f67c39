#!/usr/bin/env bash
# Builds Torvane and plays it: ./play.sh
# Full screen by default; TORVANE_WINDOW=1 ./play.sh opens a window instead.
# ./play.sh --web builds the browser version, serves it on 127.0.0.1 and
# prints the address (TORVANE_WEB_PORT chooses the port, 8022 by default).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
if [ "${1:-}" = "--web" ]; then
  "$here/scripts/web.sh"
  port="${TORVANE_WEB_PORT:-8022}"
  echo "Torvane is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build-web/site"
fi
"$here/scripts/build.sh"
cd "$here/build/game"
exec ./torvane "$@"
