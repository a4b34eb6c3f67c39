#!/usr/bin/env bash
# Pictures of the options for docs/: a match with the colour marks on (the
# runner's dumps: the ring, the stacks, then the duel's shots), and the
# options screen and a marked match in the real game under xvfb-run.
#   scripts/screenshots-options.sh   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
game="$root/build/game"
out="$root/docs"
work="$(mktemp -d /tmp/torvane-shots-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat >"$work/script.txt" <<'SCRIPT'
0
60 Z
62
SCRIPT

cd "$game"
run=(./torvane-headless --script "$work/script.txt" --start-ms 4242 --frames 9000 --marks)
"${run[@]}" --state "$work/state.jsonl"
python3 - "$work/state.jsonl" >"$work/frames.txt" <<'PY'
import json, sys
want = {}
for line in open(sys.argv[1]):
    s = json.loads(line)
    f, m = s["f"], s["match"]
    if s["mode"] != 1:
        continue
    if m["state"] == 3 and s["players"][1]["count"] == 3 and m["stateFrames"] >= 101:
        want.setdefault("play", f + 20)
    if m["state"] == 4 and m["duelStep"] == 2 and m["duelFrames"] == 6:
        want.setdefault("duel", f)
for name, frame in want.items():
    print(name, frame)
PY
cat "$work/frames.txt"
list=$(awk '{print $2}' "$work/frames.txt" | paste -sd, -)
mkdir -p "$work/dump"
"${run[@]}" --dump "$work/dump" --dump-frames "$list"
while read -r name frame; do
  convert "$work/dump/$(printf 'frame-%06d.bmp' "$frame")" -scale 200% "$out/screen-marks-$name.png"
done <"$work/frames.txt"

# The real game in a 960x720 window: the title, F2, the options screen with
# the marks turned on, then a match.
cat >"$work/sdl.sh" <<'SDL'
#!/usr/bin/env bash
set -euo pipefail
mkdir -p user_data
log="$PWD/front.log"
rm -f "$log"
wait_for() {
  for _ in $(seq 1 200); do grep -qx "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  echo "never saw $1 in $log" >&2; return 1
}
press() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.25; }
TORVANE_FRONT_LOG="$log" TORVANE_WINDOW=1 SDL_AUDIODRIVER=dummy ./torvane &
pid=$!
wait_for title
sleep 0.5
press F2
wait_for options
press Down
press Right
sleep 0.3
import -window root "$OUT/options-screen.png"
press x
wait_for title
press z
wait_for match
sleep 4
import -window root "$OUT/options-marks-match.png"
xdotool key Escape
wait "$pid"
SDL
chmod +x "$work/sdl.sh"
cp -a user_data/options.ini "$work/options.ini.saved" 2>/dev/null || true
OUT="$out" xvfb-run -a -s "-screen 0 960x720x24 -nolisten tcp" "$work/sdl.sh"
# The pictures are of a choice made for them: the player's own options stay.
if [ -e "$work/options.ini.saved" ]; then cp -a "$work/options.ini.saved" user_data/options.ini; else rm -f user_data/options.ini; fi
echo "pictures written to docs/"
