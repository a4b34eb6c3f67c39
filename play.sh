#!/usr/bin/env bash
# Builds Torvane and plays it: ./play.sh
# Full screen by default; TORVANE_WINDOW=1 ./play.sh opens a window instead.
# ./play.sh --web builds the browser version, serves it on 127.0.0.1 and
# prints the address (TORVANE_WEB_PORT chooses the port, 8022 by default).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--web" ]; then
  # The browser build needs emscripten, which the test set installs.
  "$here/scripts/install-deps.sh" --test
  "$here/scripts/web.sh"
  port="${TORVANE_WEB_PORT:-8022}"
  echo "Torvane is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build-web/site"
fi
# Only what playing needs: no test tool is installed, no test is built.
"$here/scripts/install-deps.sh" --play
"$here/scripts/build.sh" --play
cd "$here/build/game"
exec ./torvane "$@"
