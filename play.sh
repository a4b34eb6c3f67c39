#!/usr/bin/env bash
# Builds Torvane and plays it: ./play.sh
# Full screen by default; TORVANE_WINDOW=1 ./play.sh opens a window instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
cd "$here/build/game"
exec ./torvane "$@"
