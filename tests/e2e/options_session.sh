#!/usr/bin/env bash
# Runs inside the virtual X server; see options.sh. Every step waits for the
# screen the game logs (TORVANE_FRONT_LOG) or for what it expects to see,
# with a generous deadline, never for a fixed time.
#  1. F2, DISPLAY: the full screen becomes a window; PICTURE: the whole
#     picture shows; both are in user_data/options.ini at once.
#  2. CONTROLS: Escape, pressed to bind, is refused and the game goes on;
#     Q binds player 1's LEFT, and torvane-keys shows it.
#  3. A match at once: Q held moves player 1 (its pad, as the replay of the
#     match records it, points somewhere).
#  4. A restart: still a window, and Q still moves player 1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wait.sh
. "$here/wait.sh"
game="$TORVANE_E2E_GAME"
headless="$TORVANE_E2E_HEADLESS"
keys="$TORVANE_E2E_KEYS"
work="$TORVANE_E2E_WORK"
log="$work/front.log"
pacing="$work/pacing.log"

fail() {
  echo "e2e options: $*" >&2
  [ -f "$log" ] && sed 's/^/  screen: /' "$log" >&2
  [ -f "$work/stderr.txt" ] && sed 's/^/  game: /' "$work/stderr.txt" >&2
  exit 1
}
press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }
shot() { import -window root "$work/$1.png"; }
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
screen() { wait_for "the $1 screen" 60 screen_is "$log" "$1" "$pid" >/dev/null || fail "no $1 screen"; }

# A game folder of its own: the options, the key file and the replays land here.
mkdir -p "$work/game"
ln -s "$TORVANE_E2E_DIR/bmp" "$work/game/bmp"
ln -s "$TORVANE_E2E_DIR/wave" "$work/game/wave"
cd "$work/game"

start_game() {
  : >"$log"
  : >"$pacing"
  TORVANE_FRONT_LOG="$log" TORVANE_PACING_LOG="$pacing" TORVANE_TRACE=1 SDL_AUDIODRIVER=dummy \
    "$game" 2>"$work/stderr.txt" &
  pid=$!
  wid=$(wait_for "a window named Torvane" 60 window_named "$pid" Torvane) || fail "no window"
  xdotool windowfocus "$wid" 2>/dev/null || true
  screen title
}

# frames_logged FILE N: succeeds once the pacing log has N frames.
frames_logged() {
  local n
  n=$(wc -l <"$1")
  echo "$n frames"
  [ "$n" -ge "$2" ]
}

# Holds Q in a match for a second, quits, and says whether the saved replay
# has player 1's pad pointing somewhere on some frame.
q_moves_player_one() {
  press_until "the match" 60 z screen_is "$log" match "$pid" >/dev/null || fail "no match"
  # Q held while 30 of the game's frames run (its pacing log has a line each).
  local from
  from=$(wc -l <"$pacing")
  xdotool keydown q
  wait_for "30 frames with Q held" 60 frames_logged "$pacing" $((from + 30)) || fail "the match stood still"
  xdotool keyup q
  xdotool key Escape
  wait_for "the game ending after Escape" 60 process_ended "$pid" >/dev/null || fail "Escape did not quit"
  wait "$pid" || fail "the game ended with status $?"
  local file
  file=$(sed -n 's/^.*replay saved: \(.*\) ([0-9]* frames.*$/\1/p' "$work/stderr.txt" | tail -n1)
  [ -f "$file" ] || fail "no replay saved"
  "$headless" --replay "$file" --state "$work/state.jsonl" >/dev/null || fail "the replay did not play"
  python3 - "$work/state.jsonl" <<'PY' || fail "Q never moved player 1 in the match ($file)"
import json, sys
moved = [json.loads(l)["f"] for l in open(sys.argv[1]) if json.loads(l)["pads"][0][0]]
print(f"player 1's pad points somewhere on {len(moved)} frames")
sys.exit(0 if moved else 1)
PY
}

start_game
full=$(window_size "$wid")
echo "full screen: $full"
press F2
screen options
for _ in 1 2 3 4; do press Down; done
press Right
size=$(wait_for "a window" 30 window_sized_other_than "$wid" "$full") || fail "DISPLAY did not give a window"
echo "window: $size"
press Down
shot field
press z
window=$(wait_for "the window for the whole picture" 30 window_sized_other_than "$wid" "$size") ||
  fail "the window kept its size for the whole picture"
echo "window for the whole picture: $window"
wait_for "the picture saved" 30 file_has user_data/options.ini "picture = whole" ||
  fail "PICTURE was not kept"
grep -q "display = window" user_data/options.ini || fail "DISPLAY was not kept"
shot whole
[ "$(differ field whole)" -gt 1000 ] || fail "the whole picture looks like the field"

press Down
press z
screen controls
press z
# Escape is refused, not obeyed: had it quit, nothing below would answer.
press Escape
press z
press q
wait_for "the key file" 30 test -s user_data/CustomKey.dat || fail "no key file written"
bound=$("$keys" show user_data/CustomKey.dat)
echo "$bound" | grep "player 1 left"
echo "$bound" | grep -qx "player 1 left: keyboard Q" || fail "torvane-keys does not show Q: $bound"
press x
screen options
press x
screen title
q_moves_player_one

start_game
size=$(window_size "$wid")
echo "after a restart: $size"
[ "$size" = "$window" ] || fail "the restart forgot the window: $size, not $window"
q_moves_player_one
echo "e2e options: passed"
