#!/usr/bin/env bash
# One machine of the online end-to-end test, inside its own virtual X server:
# the real game hosts or joins, plays with keys from xdotool on this display
# until its trace says the match was saved (the result banner was shown and
# a button took it away), then waits for the title on both machines and
# takes the last screenshot. See online.sh.
#   online_side.sh GAME WORK NAME LIMIT_SECONDS TORVANE_ARGS...
# With ONLINE_RANDOM_SECONDS set (scripts/measure-online.sh) it presses the
# arrows, Z and X at random for that long instead, and ends there.
set -uo pipefail
game="$1" work="$2" name="$3" limit="$4"
shift 4
fail() { echo "e2e online $name: $*" >&2; echo fail >"$work/$name.result"; exit 1; }
export TORVANE_TRACE=1 TORVANE_WINDOW=1 SDL_AUDIODRIVER=dummy
"$game" "$@" 2>"$work/$name.err" &
pid=$!
for _ in $(seq 100); do
  wid=$(xdotool search --name '^Torvane$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended at start-up"
  sleep 0.1
done
[ -n "${wid:-}" ] || fail "no window named Torvane appeared"
xdotool windowfocus "$wid" 2>/dev/null || true
joined=""
for _ in $(seq 150); do
  if grep -q "online: the guest at .* joined\|online: joined the host" "$work/$name.err"; then
    joined=1
    break
  fi
  sleep 0.1
done
[ -n "$joined" ] || fail "the session did not start"
press() { xdotool keydown "$1"; sleep "${2:-0.1}"; xdotool keyup "$1"; }
sleep 1.5  # the title fades in
if [ "$name" = host ]; then
  press Down
  sleep 0.3
  press z
fi
if [ -n "${ONLINE_RANDOM_SECONDS:-}" ]; then
  end=$(( $(date +%s) + ONLINE_RANDOM_SECONDS ))
  keys=(Left Right z x z x)
  while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
    press "${keys[RANDOM % ${#keys[@]}]}" "0.0$((RANDOM % 9 + 1))"
    sleep "0.$((RANDOM % 3))"
  done
  touch "$work/$name.done"
fi
# The host's player takes and shoots at random moments: pressed at a fixed
# pace, takes can fall in step with the ring and never build a one-colour
# stack, and a round where nobody shot is a draw. The guest's player only
# works the arrows, which move nothing in a match but still cross the wire
# and make the host's guesses wrong, so rollback runs; the host wins.
if [ "$name" = host ]; then keys=(z x); else keys=(Left Right); fi
end=$(( $(date +%s) + limit ))
until [ -e "$work/$name.done" ] || grep -q "replay saved" "$work/$name.err"; do
  [ "$(date +%s)" -lt "$end" ] || fail "no match ended within $limit s"
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
  press "${keys[0]}" 0.05
  sleep "0.$((RANDOM % 25 + 2))"
  press "${keys[1]}" 0.05
  sleep "0.$((RANDOM % 25 + 2))"
done
touch "$work/$name.done"
# Both at the title (it stands still once faded in): the last screenshots.
for _ in $(seq 300); do
  [ -e "$work/host.done" ] && [ -e "$work/guest.done" ] && break
  sleep 0.1
done
sleep 3
import -window root "$work/$name-last.png"
touch "$work/$name.shot"
for _ in $(seq 100); do
  [ -e "$work/host.shot" ] && [ -e "$work/guest.shot" ] && break
  sleep 0.1
done
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the game did not end after Escape"; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo pass >"$work/$name.result"
