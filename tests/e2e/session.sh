#!/usr/bin/env bash
# Runs inside the virtual X server; see run.sh.
set -euo pipefail
game="$TORVANE_E2E_GAME"
work="$TORVANE_E2E_WORK"
cd "$TORVANE_E2E_DIR"

fail() { echo "e2e: $*" >&2; exit 1; }

# The picture's mean brightness, 0..1.
brightness() { convert "$1" -colorspace Gray -format "%[fx:mean]" info:; }

shot() { import -window root "$work/$1.png"; }

key() { xdotool key --delay 40 "$@"; }

# Holds a key for a while, as a player would, so a frame sees it held.
press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$game" 2>"$work/stderr.txt" &
pid=$!

for _ in $(seq 50); do
  wid=$(xdotool search --name '^Torvane$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/stderr.txt" >&2; fail "the game ended at start-up"; }
  sleep 0.1
done
[ -n "${wid:-}" ] || fail "no window named Torvane appeared"
xdotool windowfocus "$wid" 2>/dev/null || true

# The title fades in over about half a second.
sleep 1.5
shot title
b=$(brightness "$work/title.png")
echo "title brightness $b"
awk -v b="$b" 'BEGIN { exit !(b > 0.02) }' || fail "the title screen is black"

audio_before=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
press Down
sleep 0.4
press Up
sleep 0.4
[ -s "$work/audio.raw" ] || fail "no audio was captured"
# Anything but silence after the cursor moved: SDL's disk driver writes the mix.
python3 - "$work/audio.raw" "$audio_before" <<'PY' || fail "the captured audio is silent after the cursor moved"
import sys, array
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
samples = array.array('h', data[: len(data) // 2 * 2])
peak = max((abs(s) for s in samples), default=0)
print("audio peak after the cursor moved:", peak)
sys.exit(0 if peak > 500 else 1)
PY

# One player against the CPU: choose, let the match fade in, watch a little.
press z
sleep 2.5
shot match
b=$(brightness "$work/match.png")
echo "match brightness $b"
awk -v b="$b" 'BEGIN { exit !(b > 0.02) }' || fail "the match screen is black"

start=$(date +%s%N)
key Escape
for _ in $(seq 20); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "the game did not end within two seconds of Escape"
fi
status=0
wait "$pid" || status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "ended ${elapsed} ms after Escape with status $status"
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "exit status $status"; }
if [ -n "${TORVANE_E2E_SHOTS:-}" ]; then cp "$work"/*.png "$TORVANE_E2E_SHOTS"/; fi
echo "e2e: passed"
