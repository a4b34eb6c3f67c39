#!/usr/bin/env bash
# End to end, online: two real torvane processes, each under its own virtual
# X server, host and guest on 127.0.0.1, each given keys with xdotool on its
# own display. They play one two-player match (the host wins it) to the result banner and back
# to the title, and the last screenshots of the two windows are equal.
#   online.sh TORVANE_EXECUTABLE GAME_DIR
set -euo pipefail
game="$1"
dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/wait.sh"
work="$(mktemp -d /tmp/torvane-e2e-online-XXXXXX)"
trap 'rm -rf "$work"' EXIT
# Each machine plays from a game folder of its own, as two computers would:
# the pictures and sounds shared, user_data/ (where matches are saved) not.
for side in host guest; do
  mkdir -p "$work/$side-game"
  ln -s "$(cd "$dir" && pwd)/bmp" "$work/$side-game/bmp"
  ln -s "$(cd "$dir" && pwd)/wave" "$work/$side-game/wave"
done
port=$(( 33000 + $$ % 1000 ))
# A match of two players who take every ball and shoot whenever they can
# lasts about 70 s at full speed; a busy machine runs the game slower.
limit=1200
screen=(-s "-screen 0 1024x768x24 -nolisten tcp")
(cd "$work/host-game" && xvfb-run -a "${screen[@]}" "$here/online_side.sh" "$game" "$work" host "$limit" --host "$port" --no-portmap) &
host=$!
wait_for "the host listening" 120 udp_bound "$port" "$host" || echo "e2e online: the guest joins anyway" >&2
(cd "$work/guest-game" && xvfb-run -a "${screen[@]}" "$here/online_side.sh" "$game" "$work" guest "$limit" \
  --join "127.0.0.1:$port") || true
wait "$host" || true
for side in host guest; do
  echo "--- $side"
  grep "online:\|replay saved" "$work/$side.err" || true
  [ "$(cat "$work/$side.result" 2>/dev/null)" = pass ] || { cat "$work/$side.err" >&2; echo "e2e online: the $side failed" >&2; exit 1; }
done
# Both recorded the match to the same end, and the guest's recording plays
# back alone in the runner to that end too.
saved() { grep -o "replay saved: .*" "$work/$1.err" | head -n1; }
host_sum=$(saved host | grep -o "state checksum [0-9a-f]*")
guest_sum=$(saved guest | grep -o "state checksum [0-9a-f]*")
[ -n "$host_sum" ] && [ "$host_sum" = "$guest_sum" ] ||
  { echo "e2e online: the recordings end differently ($host_sum, $guest_sum)" >&2; exit 1; }
replay="$work/guest-game/$(saved guest | sed 's/^replay saved: \([^ ]*\) .*/\1/')"
back=$(cd "$dir" && "$(dirname "$game")/torvane-headless" --replay "$replay" 2>&1 | grep -o "state checksum [0-9a-f]*")
[ "$back" = "$guest_sum" ] ||
  { echo "e2e online: the guest's replay plays back to $back, not $guest_sum" >&2; exit 1; }
echo "both recordings and the replay end with $guest_sum"
# The same picture on both: the field below the guest's "the host chooses"
# (the windows are three times the game's 320 x 240; the labels beside the
# field say which machine is which, and differ).
for side in host guest; do
  convert "$work/$side-last.png" -crop 480x330+240+270 +repage "$work/$side-field.png"
done
if ! compare -metric AE "$work/host-field.png" "$work/guest-field.png" null: 2>"$work/diff.txt"; then
  echo "e2e online: the last screenshots differ in $(cat "$work/diff.txt") pixels" >&2
  exit 1
fi
echo "e2e online: passed"
