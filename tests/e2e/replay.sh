#!/usr/bin/env bash
# End to end: a whole one-player match in the real game, its replay played by
# the headless runner. The runner must end on the state the live game ended on
# (same frame count and state checksum) and draw the picture the live window
# showed last.
#   replay.sh TORVANE TORVANE_HEADLESS GAME_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${TORVANE_E2E_INSIDE:-}" ]; then
  work="$(mktemp -d /tmp/torvane-e2e-replay-XXXXXX)"
  trap 'rm -rf "$work"' EXIT
  # The whole 320 x 240 picture, as the pictures looked for are drawn.
  export TORVANE_E2E_INSIDE=1 TORVANE_E2E_WORK="$work" TORVANE_FRAMING=whole
  xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" "$here/replay.sh" "$@"
  exit $?
fi
game="$1"
headless="$2"
dir="$3"
work="$TORVANE_E2E_WORK"
. "$here/wait.sh"
. "$here/screens.sh"
fail() { echo "e2e replay: $*" >&2; exit 1; }

# The full screen is the game's picture four times over (1280 x 960).
refs="$work/refs"
screens_make "$headless" "$dir" "$refs" 1280 4

# A game folder of its own, so the recording lands in the test's folder.
mkdir -p "$work/game"
ln -s "$dir/bmp" "$work/game/bmp"
ln -s "$dir/wave" "$work/game/wave"
cd "$work/game"

TORVANE_TRACE=1 TORVANE_PACING_LOG="$work/pacing.log" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$work/audio.raw" "$game" 2>"$work/stderr.txt" &
pid=$!
wid=$(wait_for "a window named Torvane" 60 window_named "$pid" Torvane) ||
  { cat "$work/stderr.txt" >&2; fail "no window"; }
xdotool windowfocus "$wid" 2>/dev/null || true

wait_for "the title at rest" 60 shows "$refs" title "$work/title.rgb" ||
  fail "the title screen never came to rest as the runner draws it"
press_until "the match against the CPU" 90 z shows_match "$refs" "$work/match.rgb" ||
  fail "the title never answered Z"
# One player against the CPU, who wins every round while we watch: about
# 68 s at full speed, longer on a loaded machine. The result banner waits for
# a button and nothing moves; within the match the picture never stays the
# same for more than about 125 frames (between rounds).
wait_for "the match at rest on its result" 900 rests_for "$refs" 300 "$work/pacing.log" "$work/rest.rgb" ||
  fail "the match never came to rest on its result"
echo "the match is at rest on its result after $(wc -l <"$work/pacing.log") frames"
screens_png "$refs" "$work/rest.rgb" "$work/b.png"

xdotool key Escape
wait_for "the game ending after Escape" 60 process_ended "$pid" || { kill "$pid"; fail "the game did not end"; }
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "the game ended with status $status"; }

saved=$(grep -o 'replay saved: .*' "$work/stderr.txt" || true)
echo "live: $saved"
[ -n "$saved" ] || { cat "$work/stderr.txt" >&2; fail "no replay was saved"; }
file=$(echo "$saved" | sed -E 's/^replay saved: (.*) \(([0-9]+) frames, state checksum ([0-9a-f]+)\)$/\1/')
frames=$(echo "$saved" | sed -E 's/^replay saved: (.*) \(([0-9]+) frames, state checksum ([0-9a-f]+)\)$/\2/')
checksum=$(echo "$saved" | sed -E 's/^replay saved: (.*) \(([0-9]+) frames, state checksum ([0-9a-f]+)\)$/\3/')
[ -f "$file" ] || fail "the saved replay $file is not there"
case "$file" in user_data/replays/*.replay) ;; *) fail "the replay was saved as $file" ;; esac

mkdir -p "$work/dump"
last=$((frames - 1))
played=$("$headless" --replay "$file" --dump "$work/dump" --dump-frames "$last" \
  --state "$work/state.jsonl") || fail "the runner refused the replay"
echo "runner: $played"
# The whole match: it ends on the result banner with three wins for someone.
tail -n1 "$work/state.jsonl" | python3 -c '
import json, sys
line = json.loads(sys.stdin.read())
wins = [p["wins"] for p in line["players"]]
print("last frame: match state", line["match"]["state"], "wins", wins)
sys.exit(0 if line["mode"] == 1 and line["match"]["state"] == 5 and 3 in wins else 1)
' || fail "the replay does not end on a whole match's result"
[ "$played" = "replay $file: $frames frames, state checksum $checksum" ] ||
  fail "the runner ended on another state than the live game"

# The live window is the picture scaled four times onto 1280x960; the field is
# compared, since the live game writes its banner's hint beside it.
convert "$work/dump/frame-$(printf %06d "$last").bmp" -scale 400% -crop 640x640+320+160 +repage \
  "$work/replayed.png"
convert "$work/b.png" -crop 640x640+320+160 +repage "$work/live-field.png"
differ=$(compare -metric AE "$work/live-field.png" "$work/replayed.png" null: 2>&1 || true)
echo "pixels that differ from the live window: $differ"
[ "$differ" = "0" ] || fail "the replay's last picture is not what the live game showed"
# The real game plays a replay too, at its own pace, and ends where the runner
# ends; a file that is not a replay is refused with status 1.
"$headless" --random 7 --frames 900 --record short.replay >/dev/null
expected=$("$headless" --replay short.replay)
shown=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio2.raw" timeout 600 "$game" --replay short.replay) ||
  fail "the game did not play the replay to its end"
echo "game: $shown"
[ "$shown" = "$expected" ] || fail "the game's playback ended elsewhere than the runner's ($expected)"
echo "not a replay" >bad.replay
status=0
"$game" --replay bad.replay 2>"$work/bad.txt" || status=$?
[ "$status" -eq 1 ] && grep -q "bad.replay: not a replay file" "$work/bad.txt" ||
  fail "a file that is not a replay was not refused: status $status, $(cat "$work/bad.txt")"
echo "e2e replay: passed"
