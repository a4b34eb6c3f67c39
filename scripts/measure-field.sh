#!/usr/bin/env bash
# Where does the game draw? Runs the headless runner over long random runs of
# both modes (the random presses choose either row on the title), on both
# displays (Setting.ini ScreenType 0 and 1), with lost surfaces now and then,
# and takes the union of every presented picture's non-zero pixels. Writes
# docs/field.md and docs/field-drawn.png: white is drawn by anything, orange
# only by a shot flying on past the field.
#   scripts/measure-field.sh [FRAMES_PER_RUN] [SEEDS]   (after scripts/build.sh)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-60000}"
seeds="${2:-8}"
game="$here/build/game"
runner="$game/torvane-headless"
[ -x "$runner" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$game/bmp" "$game/wave" "$work/"
cd "$work"
for screen in 0 1; do
  printf '[Screen]\nScreenType=%s\n' "$screen" > Setting.ini
  for seed in $(seq 1 "$seeds"); do
    "$runner" --random "$seed" --frames "$frames" --lose-surfaces every:997 \
      --drawn "mask-$screen-$seed.bmp" > "out-$screen-$seed.txt"
  done
done
python3 - "$here/docs" "$frames" "$seeds" <<'PY'
import glob, struct, subprocess, sys
docs, frames, seeds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
W, H = 320, 240
union = bytearray(W * H)
for path in sorted(glob.glob("mask-*.bmp")):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    for y in range(H):
        row = data[offset + (H - 1 - y) * W: offset + (H - y) * W]
        for x, v in enumerate(row):
            if v == 1 or (v == 2 and union[y * W + x] == 0):
                union[y * W + x] = v
def box(keep):
    xs = [i % W for i, v in enumerate(union) if keep(v)]
    ys = [i // W for i, v in enumerate(union) if keep(v)]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None
every = box(lambda v: v != 0)
still = box(lambda v: v == 1)
ppm = b"P6 %d %d 255\n" % (W, H) + b"".join(
    bytes((255, 255, 255) if v == 1 else (236, 128, 40) if v == 2 else (0, 0, 0)) for v in union)
open("union.ppm", "wb").write(ppm)
subprocess.run(["convert", "union.ppm", "-scale", "200%", docs + "/field-drawn.png"], check=True)
def text(b):
    return "%d x %d at (%d, %d), x %d to %d, y %d to %d" % (
        b[2] - b[0], b[3] - b[1], b[0], b[1], b[0], b[2] - 1, b[1], b[3] - 1)
runs = 2 * seeds
with open(docs + "/field.md", "w") as f:
    f.write(f"""# Where the game draws

Measured by `scripts/measure-field.sh {frames} {seeds}`: {runs} random runs of
{frames} frames each ({runs * frames} presented pictures), seeds 1 to {seeds}, on
both displays (`ScreenType` 0 and 1), with every surface lost every 997
frames. The random presses move the title's cursor and choose either row, so
both modes are played, with their duels, shatters, banners and shots. A game
pixel counts as drawn when it (or, on the 640 x 480 display, any of its four
pixels) is not colour 0 in some presented picture.

![The union of the drawn pixels](field-drawn.png)

*White: drawn. Orange: drawn only by a shot flying on past the field after its
hit.*

| | box (game pixels) |
|---|---|
| everything | {text(every)} |
| everything but the flying shots | {text(still)} |
| the field (the background) | 160 x 160 at (80, 40) |

What reaches out of the field: the fragments of a beaten contestant and of a
hit shot (the spokes), and the winner's banner while it shakes (the lines at
the top). Nothing is ever drawn above y 40 or below y 199.

The SDL host shows the part **240 x 160 at (40, 40)** (`kDrawnPart` in
`src/hosts/sdl/window_fit.h`): everything but the flying shots, made even
about the field's middle. A winning shot flies on to the picture's edge; on
a screen narrower than the whole picture's width at that scale it leaves the
screen at the screen's edge instead, as it leaves the picture in the whole
framing. `tests/drawn_part_test.cpp` holds the part against the runner's
pictures.

| screen | whole scale | field on screen | game pixels shown |
|---|---|---|---|
| 1280 x 720 | 4 | 640 x 640 | 320 x 180 |
| 1280 x 800 | 5 | 800 x 800 | 256 x 160 |
| 1920 x 1080 | 6 | 960 x 960 | 320 x 180 |
| 640 x 480 | 2 | 320 x 320 | 320 x 240 |
| 1080 x 1920 (portrait) | 4 | 640 x 640 | 270 x 240 |

On 640 x 480 the fragments (41 to 276, 236 pixels wide) do not fit three
times (213 pixels), so the scale is 2, as for the whole picture.
""")
print("everything:", text(every))
print("all but flying shots:", text(still))
PY
