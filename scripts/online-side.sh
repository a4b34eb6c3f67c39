#!/usr/bin/env bash
# One machine of an online session in the real game, run inside its own
# virtual X server (xvfb-run): starts torvane, waits for the session, presses
# keys on its own display with xdotool, and ends with Escape.
#   online-side.sh GAME_DIR WORK NAME SECONDS TORVANE_ARGS...
# NAME is "host" or "guest". The host chooses two players once the guest has
# joined. Both then press the arrows, Z and X at random for SECONDS, and take
# a screenshot (WORK/NAME-last.png) just before Escape. The trace goes to
# WORK/NAME.err, the exit status to WORK/NAME.status.
set -uo pipefail
dir="$1" work="$2" name="$3" seconds="$4"
shift 4
cd "$dir"
export TORVANE_TRACE=1 TORVANE_WINDOW=1 SDL_AUDIODRIVER=dummy
./torvane "$@" 2>"$work/$name.err" &
pid=$!
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Torvane$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
xdotool windowfocus "$wid" 2>/dev/null || true
# The session starts when the host has sent its start.
for _ in $(seq 150); do
  grep -q "online: the guest at .* joined\|online: joined the host" "$work/$name.err" && break
  sleep 0.1
done
press() { xdotool keydown "$1"; sleep "${2:-0.1}"; xdotool keyup "$1"; }
sleep 1.5  # the title fades in
if [ "$name" = host ]; then
  press Down
  sleep 0.3
  press z
fi
end=$(( $(date +%s) + seconds ))
keys=(Left Right z x z x)
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
  press "${keys[RANDOM % ${#keys[@]}]}" "0.0$((RANDOM % 9 + 1))"
  sleep "0.$((RANDOM % 3))"
done
import -window root "$work/$name-last.png" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid"
echo $? >"$work/$name.status"
