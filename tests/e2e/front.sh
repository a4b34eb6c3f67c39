#!/usr/bin/env bash
# End to end, the front: the how-to-play pages and pause in the real game,
# at 1280 x 720. See front_session.sh.
#   front.sh TORVANE_EXECUTABLE GAME_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/torvane-front-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export TORVANE_E2E_GAME="$1" TORVANE_E2E_DIR="$2" TORVANE_E2E_WORK="$work"
exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$here/front_session.sh"
