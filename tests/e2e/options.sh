#!/usr/bin/env bash
# End to end, the options screen in the real game at 1280 x 720: the display
# switched to a window and the whole picture, a key bound by pressing it,
# both working at once and again after a restart. See options_session.sh.
#   options.sh TORVANE_EXECUTABLE TORVANE_HEADLESS TORVANE_KEYS GAME_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/torvane-options-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export TORVANE_E2E_GAME="$1" TORVANE_E2E_HEADLESS="$2" TORVANE_E2E_KEYS="$3" \
  TORVANE_E2E_DIR="$4" TORVANE_E2E_WORK="$work"
exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$here/options_session.sh"
