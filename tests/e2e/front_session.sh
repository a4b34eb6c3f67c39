#!/usr/bin/env bash
# Runs inside the virtual X server; see front.sh. The game writes what its
# screen shows to TORVANE_FRONT_LOG; the test waits for each state there, with
# a generous deadline, and then checks the screenshots: a page or the pause
# panel changes the picture, closing a page gives the title back exactly, a
# paused match stands still and a resumed one moves.
set -euo pipefail
game="$TORVANE_E2E_GAME"
work="$TORVANE_E2E_WORK"
cd "$TORVANE_E2E_DIR"
log="$work/front.log"
: > "$log"

fail() { echo "e2e front: $*" >&2; [ -f "$log" ] && sed 's/^/  screen: /' "$log" >&2; exit 1; }
shot() { import -window root "$work/$1.png"; }
# Pixels that differ between two screenshots.
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }

# Waits up to 60 s for the screen named $1 to be the last one logged.
wait_screen() {
  for _ in $(seq 600); do
    [ "$(tail -n1 "$log")" = "$1" ] && { echo "screen: $1"; return 0; }
    kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$1'"
    sleep 0.1
  done
  fail "waited 60 s for '$1'; the screen is '$(tail -n1 "$log")'"
}

# Takes screenshots $2 and $3 until they differ (moving) or agree (still), as
# $1 asks, within 10 s; says how many pixels differed.
wait_motion() {
  for _ in $(seq 40); do
    shot "$2"; sleep 0.2; shot "$3"
    local n; n=$(differ "$2" "$3")
    if { [ "$1" = moving ] && [ "$n" != 0 ]; } || { [ "$1" = still ] && [ "$n" = 0 ]; }; then
      echo "$1: $n pixels differ"
      return 0
    fi
  done
  fail "the picture was never $1"
}

TORVANE_FRONT_LOG="$log" SDL_AUDIODRIVER=dummy "$game" 2>"$work/stderr.txt" &
pid=$!
for _ in $(seq 600); do
  wid=$(xdotool search --name '^Torvane$' 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/stderr.txt" >&2; fail "the game ended at start-up"; }
  sleep 0.1
done
[ -n "${wid:-}" ] || fail "no window named Torvane appeared within 60 s"
xdotool windowfocus "$wid" 2>/dev/null || true

# The title, still: the reference picture.
wait_screen title
wait_motion still title title-again

# F1 opens the first page, Z turns to the second, Z closes: the title as it was.
press F1
wait_screen "page 1"
wait_motion still page1 page1-again
[ "$(differ title page1)" -gt 10000 ] || fail "the first page does not show"
press z
wait_screen "page 2"
wait_motion still page2 page2-again
[ "$(differ page1 page2)" -gt 1000 ] || fail "the second page looks like the first"
press z
wait_screen title
wait_motion still closed closed-again
[ "$(differ title closed)" = 0 ] || fail "closing the pages did not give the title back"
# F1 closes at once too.
press F1
wait_screen "page 1"
press F1
wait_screen title

# A match: it moves; P freezes it with the panel, P again lets it go on.
press z
wait_screen match
wait_motion moving before-a before-b
press p
wait_screen paused
wait_motion still paused paused-again
[ "$(differ before-b paused)" -gt 1000 ] || fail "the paused screen does not say so"
press p
wait_screen match
wait_motion moving after-a after-b

xdotool key Escape
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the game did not end after Escape"; }
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "exit status $status"; }
if [ -n "${TORVANE_E2E_SHOTS:-}" ]; then cp "$work"/*.png "$TORVANE_E2E_SHOTS"/; fi
echo "e2e front: passed"
