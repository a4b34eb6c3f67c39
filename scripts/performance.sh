#!/usr/bin/env bash
# Writes docs/performance.md (and its plot, docs/performance-frames.png) from
# one run on this machine: the benchmark program with its SDL twins, the whole
# frame against the 11.76 ms budget, the headless runner at 320 x 240 and at
# 640 x 480, and the pacing rows of scripts/pacing.sh beside the rows measured
# before the pacing changed (bench/pacing-before.md). A figure, not a test.
#
#   scripts/performance.sh [PACING_SECONDS]     (after scripts/build.sh)
#
# PACING_SECONDS defaults to 10; 0 leaves the pacing runs out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
bench="$root/build/bench/torvane_bench"
headless="$root/build/game/torvane-headless"
for f in "$bench" "$headless"; do
  [ -x "$f" ] || { echo "performance: $f is missing (run scripts/build.sh)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "performance: benchmarks" >&2
# Three repetitions, their median reported: a shared machine is noisy.
"$bench" --benchmark_min_time=0.3 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null

echo "performance: the headless runner at both display sizes" >&2
mkdir -p "$work/large"
cp -r "$root/build/game/bmp" "$root/build/game/wave" "$work/large/"
printf '[Screen]\nScreenType=1\n' >"$work/large/Setting.ini"

pacing=""
if [ "$seconds" != 0 ]; then
  echo "performance: pacing runs, $seconds s each" >&2
  pacing="$("$root/scripts/pacing.sh" "$seconds")"
fi
printf '%s\n' "$pacing" >"$work/pacing.md"

python3 - "$root" "$work" "$headless" <<'PY'
import json, os, platform, re, resource, struct, subprocess, sys, time, zlib
root, work, headless = sys.argv[1], sys.argv[2], sys.argv[3]
budget_us = 1e6 / 85

def run_cost(folder):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([headless, "--random", "7", "--frames", "20000"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

small = min(run_cost(os.path.join(root, "build", "game")) for _ in range(3))
large = min(run_cost(os.path.join(work, "large")) for _ in range(3))

bench = json.load(open(os.path.join(work, "bench.json")))
times = {}
for b in bench["benchmarks"]:
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    name = b.get("run_name", b["name"]).split("/")[0]
    manual = "manual_time" in b["name"]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    times[name] = (b["real_time"] if manual else b["cpu_time"]) * scale  # microseconds
    played = re.match(r"(\d+) frames played", b.get("label", ""))
    if played:
        times[name + ":played"] = int(played.group(1))

def us(v):
    return f"{v * 1000:.0f} ns" if v < 1 else f"{v:.1f} µs"

cases = [
    ("KeyedSprite16", "Colour-keyed 16 × 16 sprite (`DDBltClip` / `SDL_LowerBlit`, 8-bit, colour key)"),
    ("KeyedSprite48", "Colour-keyed 48 × 48 sprite (`DDBltClip` / `SDL_LowerBlit`, 8-bit, colour key)"),
    ("Copy160", "Plain 160 × 160 copy (`DDBltClip` / `SDL_LowerBlit`)"),
    ("FillBack", "Clearing the 320 × 240 back buffer (`DDFillRect` / `SDL_FillRect`)"),
    ("StretchToSixForty", "2× stretch onto 640 × 480 (`DDBltStretch` / `SDL_SoftStretch`)"),
    ("Convert320", "320 × 240 picture into 32 bits (host conversion / `SDL_LowerBlit` 8 → ARGB8888)"),
    ("Convert640", "640 × 480 picture into 32 bits (host conversion / `SDL_LowerBlit` 8 → ARGB8888)"),
    ("ConvertAndTriple", "320 × 240 into a 960 × 720 window in one pass (host / `SDL_LowerBlit` then `SDL_LowerBlitScaled`)"),
    ("ShatterRadius24", "`DDBltShatter` of a 48 × 48 shot at radius 24 (no twin)"),
]
lines = []
out = lines.append
out("# Performance")
out("")
out("Written by `scripts/performance.sh` from one run; run it again to refresh every figure here.")
out("Targets are for these measurements, never for a timed test.")
out("")
out("## The machine")
out("")
cpu = "unknown"
try:
    for l in open("/proc/cpuinfo"):
        if l.startswith("model name"):
            cpu = l.split(":", 1)[1].strip(); break
except OSError:
    pass
out(f"- Processor: {cpu}, {os.cpu_count()} logical cores")
out(f"- System: {platform.system()} {platform.release()}, {platform.machine()}")
out(f"- Load average when written: {', '.join(f'{x:.2f}' for x in os.getloadavg())}"
    " (the machine is shared; figures from a busy machine vary by tens of percent)")
out(f"- Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}")
out("")
out("## Our drawing beside SDL's")
out("")
out("Processor time per call, from `build/bench/torvane_bench` (the median of three repetitions).")
out("The ratio is SDL's time over ours:")
out("above 1 we are faster.")
out("")
out("| case | ours | SDL | ratio |")
out("|---|---|---|---|")
for key, what in cases:
    ours = times.get("BM_Ours_" + key)
    sdl = times.get("BM_Sdl_" + key)
    if ours is None:
        continue
    if sdl is None:
        out(f"| {what} | {us(ours)} | – | – |")
    else:
        out(f"| {what} | {us(ours)} | {us(sdl)} | {sdl / ours:.2f} |")
out("")
out("## The whole frame")
out("")
out("`GameFrame` on the headless host without the pacing's wait, then the conversion of its")
out("picture into 32 bits as the SDL host presents it (the whole picture, as if every row")
out("changed). Each frame is picked from real play with random input: the title frames are the")
out("idle title screen, the play frames are frames of the match's play state, and the busy duel")
out("frames are duel frames in which both shots shatter at once. Processor time of the thread")
out("per frame, the median of three repetitions.")
out("")
out("| frame | time | share of the 11.76 ms budget | frames played to find them |")
out("|---|---|---|---|")
frames = [("Title", "Idle title"), ("Play", "Play"), ("BusyDuel", "Busy duel (two shatters)")]
for key, what in frames:
    t = times.get("BM_Frame_" + key)
    if t is None:
        continue
    played = times.get("BM_Frame_" + key + ":played", 0)
    out(f"| {what} | {us(t)} | {100 * t / budget_us:.2f}% | {played:.0f} |")
out("")
out("![Whole-frame times against the budget](performance-frames.png)")
out("")
out("## The 640 × 480 display")
out("")
out("Processor time of `torvane-headless --random 7 --frames 20000`, best of three:")
out("")
out("| display | time | against 320 × 240 |")
out("|---|---|---|")
out(f"| 320 × 240 | {small:.2f} s | 1.00 |")
out(f"| 640 × 480 (`ScreenType=1`) | {large:.2f} s | {large / small:.2f} |")
out("")
pacing = open(os.path.join(work, "pacing.md")).read().strip()
before = open(os.path.join(root, "bench", "pacing-before.md")).read().strip()
out("## Pacing and presenting")
out("")
out("From `scripts/pacing.sh`: the real game under `xvfb-run` (1280 × 720 screen, full screen,")
out("SDL's dummy audio driver) on the idle title screen and in a one-player match, and the idle")
out("title screen on SDL's dummy video driver; 10 seconds each after start-up. The process's")
out("processor time as a share of one core, and the intervals between frame starts.")
out("")
out("### Before: the pacing spins, every frame converted, uploaded and rendered")
out("")
out(before)
out("")
out("### After: the counter sleeps, unchanged frames skipped, the window surface without an accelerated renderer")
out("")
out(pacing if pacing else "(not measured in this run)")
out("")
notes = os.path.join(root, "bench", "performance-notes.md")
if os.path.exists(notes):
    out(open(notes).read().strip())
    out("")
# Online play is measured by scripts/measure-online.sh and the browser version by
# tests/web/measure.js; their figures live in docs/online.md and docs/web.md and
# are repeated here.
def repeat(doc, heading, title):
    path = os.path.join(root, "docs", doc)
    if not os.path.exists(path):
        return
    text = open(path).read()
    at = text.find(heading)
    if at >= 0:
        out(title)
        out(text[at + len(heading):].strip())
        out("")
repeat("online.md", "## Targets and measurements", "## Online play")
repeat("web.md", "## Measurements", "## In a browser")
open(os.path.join(root, "docs", "performance.md"), "w").write("\n".join(lines))

# ---- The plot: a bar a frame kind, the 1% of the budget marked -----------
FONT = {  # 3 x 5 glyphs, rows top to bottom
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001010010",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", " ": "000000000000000",
    "%": "101001010100101", "A": "010101111101101", "B": "110101110101110", "D": "110101101101110",
    "E": "111100110100111", "G": "111100101101111", "I": "111010010010111", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "111101101101111", "P": "111101111100100",
    "R": "110101110101101", "S": "111100111001111", "T": "111010010010010", "U": "101101101101111",
    "Y": "101101010010010", "F": "111100110100100", "W": "101101111111101", "Z": "111001010100111",
    "C": "111100100100111", "=": "000111000111000", "K": "101101110101101", "H": "101101111101101", "/": "001001010100100",
}
W, H, scale = 480, 150, 2
img = [[(255, 255, 255)] * W for _ in range(H)]
def rect(x0, y0, x1, y1, c):
    for y in range(max(0, y0), min(H, y1)):
        for x in range(max(0, x0), min(W, x1)):
            img[y][x] = c
def text(x, y, s, c=(0, 0, 0)):
    for ch in s.upper():
        g = FONT.get(ch, FONT[" "])
        for i, bit in enumerate(g):
            if bit == "1":
                rect(x + (i % 3) * scale, y + (i // 3) * scale, x + (i % 3 + 1) * scale, y + (i // 3 + 1) * scale, c)
        x += 4 * scale
left, right = 150, W - 20
limit = budget_us * 0.01  # 1% of the budget spans the plot
top = 30
text(10, 8, f"WHOLE FRAME TIME  1% OF BUDGET = {limit:.0f} US")
for i, (key, what) in enumerate(frames):
    t = times.get("BM_Frame_" + key, 0)
    y = top + i * 36
    text(10, y + 8, {"Title": "TITLE", "Play": "PLAY", "BusyDuel": "BUSY DUEL"}[key])
    rect(left, y, left + int((right - left) * min(1.0, t / limit)), y + 24, (60, 110, 200))
    text(left + 6, y + 8, f"{t:.1f} US", (255, 255, 255))
rect(right, top - 6, right + 2, top + 3 * 36, (200, 40, 40))
raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
open(os.path.join(root, "docs", "performance-frames.png"), "wb").write(png)
print("performance: wrote docs/performance.md and docs/performance-frames.png", file=sys.stderr)
PY
