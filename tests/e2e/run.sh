#!/usr/bin/env bash
# End to end: the real game under a virtual X server with SDL's disk audio.
# It must start, show the title, take keys from xdotool, play sound, and end
# with status 0 on Escape.
#   run.sh TORVANE_EXECUTABLE GAME_DIR
set -euo pipefail
game="$1"
dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/torvane-e2e-XXXXXX)"
trap 'rm -rf "$work"' EXIT
# The whole 320 x 240 picture, as the pictures looked for are drawn.
export TORVANE_FRAMING=whole
export TORVANE_E2E_GAME="$game" TORVANE_E2E_DIR="$dir" TORVANE_E2E_WORK="$work"
exec xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" "$here/session.sh"
