#!/usr/bin/env bash
# With no display at all the game must stop at once with status 1 and say so,
# naming the variables that point at a display, instead of playing unseen.
#   no_display.sh TORVANE_EXECUTABLE GAME_DIR
set -uo pipefail
game="$1"
cd "$2"
err="$(mktemp /tmp/torvane-nodisplay-XXXXXX)"
runtime="$(mktemp -d /tmp/torvane-nodisplay-run-XXXXXX)"  # no Wayland socket to fall back on
trap 'rm -rf "$err" "$runtime"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime" \
  timeout 60 "$game" 2>"$err"
status=$?
cat "$err"
if [ "$status" -ne 1 ]; then
  echo "no_display: expected status 1 within 60 s, got $status" >&2
  exit 1
fi
for word in "no display found" DISPLAY WAYLAND_DISPLAY; do
  grep -q "$word" "$err" || { echo "no_display: message lacks \"$word\"" >&2; exit 1; }
done
