#!/usr/bin/env bash
# Runs inside the virtual X server; see run.sh.
set -euo pipefail
game="$(realpath "$TORVANE_E2E_GAME")"
work="$TORVANE_E2E_WORK"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/wait.sh"
. "$here/screens.sh"
cd "$TORVANE_E2E_DIR"

fail() { echo "e2e: $*" >&2; exit 1; }

# The loudest sample captured past OFFSET: succeeds once it is more than
# silence (SDL's disk driver writes the mix as it plays).
loud_after() {
  python3 - "$1" "$2" <<'PY'
import sys, array
try:
    data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]):]
except OSError as e:
    print("no capture:", e.strerror)
    sys.exit(1)
samples = array.array('h', data[: len(data) // 2 * 2])
peak = max((abs(s) for s in samples), default=0)
print(f"{len(samples)} samples captured after the cursor moved, peak {peak}")
sys.exit(0 if peak > 500 else 1)
PY
}

# The full screen is the game's picture four times over (1280 x 960).
refs="$work/refs"
screens_make "$(dirname "$game")/torvane-headless" "$PWD" "$refs" 1280 4

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$game" 2>"$work/stderr.txt" &
pid=$!
wid=$(wait_for "a window named Torvane" 60 window_named "$pid" Torvane) ||
  { cat "$work/stderr.txt" >&2; fail "no window"; }
xdotool windowfocus "$wid" 2>/dev/null || true

wait_for "the title at rest" 60 shows "$refs" title "$work/title.rgb" ||
  fail "the title screen never came to rest as the runner draws it"
echo "title: at rest, as the runner draws it ($(screens_bright "$refs" "$work/title.rgb"))"

audio_before=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
press_until "the cursor on the second row" 60 Down shows "$refs" title-second-row "$work/down.rgb" ||
  fail "the cursor did not move down"
wait_for "sound after the cursor moved" 60 loud_after "$work/audio.raw" "$audio_before" ||
  fail "the captured audio is silent after the cursor moved"
press_until "the cursor back on the first row" 60 Up shows "$refs" title "$work/up.rgb" ||
  fail "the cursor did not move up"

# One player against the CPU: the match fades in.
press_until "the match against the CPU" 90 z shows_match "$refs" "$work/match.rgb" ||
  fail "the match screen did not come"

start=$(date +%s%N)
xdotool key Escape
if ! wait_for "the game ending after Escape" 30 process_ended "$pid"; then
  kill "$pid"
  fail "the game did not end after Escape"
fi
status=0
wait "$pid" || status=$?
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "ended ${elapsed} ms after Escape with status $status"
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "exit status $status"; }
if [ -n "${TORVANE_E2E_SHOTS:-}" ]; then
  for shot in title down up match; do screens_png "$refs" "$work/$shot.rgb" "$TORVANE_E2E_SHOTS/$shot.png"; done
fi
echo "e2e: passed"
