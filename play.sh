#!/usr/bin/env bash
# Builds Torvane and plays it: ./play.sh
# Full screen by default; TORVANE_WINDOW=1 ./play.sh opens a window instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Only what playing needs: no test tool is installed, no test is built.
"$here/scripts/install-deps.sh" --play
"$here/scripts/build.sh" --play
cd "$here/build/game"
exec ./torvane "$@"
