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
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/wait.sh"
. "$here/screens.sh"
fail() { echo "e2e online $name: $*" >&2; echo fail >"$work/$name.result"; exit 1; }
export TORVANE_TRACE=1 TORVANE_WINDOW=1 SDL_AUDIODRIVER=dummy TORVANE_FRAMING=whole
# The window is three times the game's picture (960 x 720 of 1024 x 768).
refs="$work/$name-refs"
screens_make "$(dirname "$game")/torvane-headless" "$PWD" "$refs" 960 3 online || fail "no pictures to look for"
log="$work/$name.pacing"
TORVANE_PACING_LOG="$log" "$game" "$@" 2>"$work/$name.err" &
pid=$!
wid=$(wait_for "a window named Torvane" 60 window_named "$pid" Torvane) || fail "no window"
screens_window="$wid"
xdotool windowfocus "$wid" 2>/dev/null || true
wait_for "the session's start" 60 file_has "$work/$name.err" \
  "online: the guest at .* joined\|online: joined the host" || fail "the session did not start"
press() { xdotool keydown "$1"; sleep "${2:-0.1}"; xdotool keyup "$1"; }
if [ "$name" = host ]; then
  # The guest's title says over the field that the host chooses.
  wait_for "the title at rest" 60 shows "$refs" title "$work/$name-title.rgb" ||
    fail "the title never came to rest as the runner draws it"
  press_until "the cursor on the second row" 60 Down shows "$refs" title-second-row "$work/$name-down.rgb" ||
    fail "the cursor did not move down"
  press_until "the two-player match" 90 z shows_match "$refs" "$work/$name-match.rgb" ||
    fail "the match did not start"
else
  wait_for "the two-player match" 120 shows_match "$refs" "$work/$name-match.rgb" ||
    fail "the host's match did not come"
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
  [ "$(date +%s)" -lt "$end" ] || fail "no match ended within $limit s; the trace last said: $(tail -n1 "$work/$name.err")"
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the match"
  press "${keys[0]}" 0.05
  sleep "0.$((RANDOM % 25 + 2))"
  press "${keys[1]}" 0.05
  sleep "0.$((RANDOM % 25 + 2))"
done
touch "$work/$name.done"
# Both at the title (it stands still once faded in): the last screenshots.
both() {
  [ -e "$work/host.$1" ] && [ -e "$work/guest.$1" ] && return 0
  echo "host: $(ls "$work/host.$1" 2>/dev/null || echo "not yet"), guest: $(ls "$work/guest.$1" 2>/dev/null || echo "not yet")"
  return 1
}
wait_for "both machines past their match" 300 both done || fail "the other machine's match did not end"
if [ -n "${ONLINE_RANDOM_SECONDS:-}" ]; then
  screens_shot "$work/$name-rest.rgb"  # random play may end anywhere: as it is
else
  wait_for "the title at rest" 120 rests_for "$refs" 300 "$log" "$work/$name-rest.rgb" ||
    fail "the title did not come back to rest"
fi
screens_png "$refs" "$work/$name-rest.rgb" "$work/$name-last.png"
touch "$work/$name.shot"
wait_for "both machines' last screenshots" 300 both shot || fail "the other machine took no last screenshot"
xdotool key Escape
if ! wait_for "the game ending after Escape" 60 process_ended "$pid"; then
  kill "$pid"
  fail "the game did not end after Escape"
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo pass >"$work/$name.result"
