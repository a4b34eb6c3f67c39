#!/usr/bin/env bash
# Makes the pictures of the key screens in docs/ with the project's own tools:
# a one-player match played through torvane-headless (the player chooses and
# then leaves the CPU to it), frames picked from its state lines, and the real
# game under a virtual X server for the full-screen view.
#   scripts/screenshots.sh   (after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
game="$root/build/game"
out="$root/docs"
work="$(mktemp -d /tmp/torvane-shots-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat >"$work/script.txt" <<'SCRIPT'
# Choose one player against the CPU once the title has faded in, then watch.
0
60 Z
62
SCRIPT

cd "$game"
./torvane-headless --script "$work/script.txt" --start-ms 4242 --frames 9000 --state "$work/state.jsonl"

# Picks one frame per moment from the state lines.
python3 - "$work/state.jsonl" >"$work/frames.txt" <<'PY'
import json, sys
want = {}
def pick(name, frame):
    want.setdefault(name, frame)
for line in open(sys.argv[1]):
    s = json.loads(line)
    f, m = s["f"], s["match"]
    if s["mode"] == 0 and s["title"]["state"] == 1:
        pick("title", f)
    if s["mode"] == 1:
        if m["state"] == 2 and m["stateFrames"] == 50:
            pick("ready", f)
        if m["state"] == 3 and m["stateFrames"] == 40:
            pick("go", f)
        if m["state"] == 3 and s["players"][1]["count"] == 3 and m["stateFrames"] >= 101:
            pick("play", f + 20)
        if m["state"] == 4 and m["duelStep"] == 1:
            pick("windup", f + 45)
        if m["state"] == 4 and m["duelStep"] == 2 and m["duelFrames"] == 6:
            pick("duel", f)
        if m["state"] == 4 and m["duelStep"] == 2 and m["duelFrames"] == 30:
            pick("shatter", f)
        if m["state"] == 5 and m["resultStep"] == 1 and m["bannerShift"] == 60:
            pick("banner-shaking", f)
        if m["state"] == 5 and m["resultStep"] == 1 and m["bannerShift"] == 0:
            pick("result", f)
for name, frame in want.items():
    print(name, frame)
PY
cat "$work/frames.txt"
list=$(awk '{print $2}' "$work/frames.txt" | paste -sd, -)
mkdir -p "$work/dump"
./torvane-headless --script "$work/script.txt" --start-ms 4242 --frames 9000 \
  --dump "$work/dump" --dump-frames "$list"
while read -r name frame; do
  convert "$work/dump/$(printf 'frame-%06d.bmp' "$frame")" -scale 200% "$out/screen-$name.png"
done <"$work/frames.txt"

# The real game, full screen on a 1280x960 virtual display.
cat >"$work/sdl.sh" <<'SDL'
#!/usr/bin/env bash
set -euo pipefail
SDL_AUDIODRIVER=dummy ./torvane &
pid=$!
sleep 1.5
import -window root "$OUT/fullscreen-title.png"
xdotool keydown z; sleep 0.15; xdotool keyup z
sleep 3.5
import -window root "$OUT/fullscreen-match.png"
xdotool key Escape
wait "$pid"
SDL
chmod +x "$work/sdl.sh"
OUT="$out" xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" "$work/sdl.sh"
for f in "$out"/fullscreen-*.png; do convert "$f" -resize 50% "$f"; done
echo "pictures written to docs/"
