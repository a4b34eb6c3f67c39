#!/usr/bin/env python3
"""Compares a screenshot with a picture to look for, for the end-to-end tests.

    picture.py SHOT WIDTH SCALE REF [X Y W H]
    picture.py SHOT WIDTH SCALE -

SHOT is a raw RGB screenshot WIDTH pixels wide, REF a raw RGB picture of the
game's own pixels (W x H of them at X, Y of the game's picture; the whole
picture when left out), the screen showing each of them SCALE times over.
Exit status 0 when the screen shows REF there; otherwise prints how many of
the game's pixels differ and the screen's mean brightness (0..1). With "-"
for REF: prints the mean brightness, status 0 when the screen is not black.

One process and plain byte comparison: on a machine loaded many times over,
ImageMagick's compare took seconds for each look.
"""
import sys


def brightness(shot, scale):
    """The mean brightness of a sample of the screen's pixels, 0..1."""
    total = 0
    count = 0
    for at in range(0, len(shot) - 2, 3 * scale * 7):
        total += 299 * shot[at] + 587 * shot[at + 1] + 114 * shot[at + 2]
        count += 1
    return total / (count * 255000) if count else 0


def main():
    shot_path, width, scale, ref_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    shot = open(shot_path, "rb").read()
    if ref_path == "-":
        mean = brightness(shot, scale)
        print(f"mean brightness of the screen {mean:.3f}")
        return 0 if mean > 0.02 else 1
    ref = open(ref_path, "rb").read()
    height = len(shot) // (3 * width)
    if len(sys.argv) > 5:
        x, y, w, h = (int(v) for v in sys.argv[5:9])
    else:
        x, y, w, h = 0, 0, width // scale, height // scale
    if len(ref) != 3 * w * h:
        print(f"the picture to look for holds {len(ref)} bytes, not {3 * w * h}")
        return 2
    if (x + w) * scale > width or (y + h) * scale > height:
        print(f"the screen is {width} x {height}, too small for the picture at {scale} times")
        return 2
    # The game's pixel (gx, gy) is the screen's block at (gx * scale, gy * scale).
    differ = 0
    for gy in range(h):
        row = 3 * ((y + gy) * scale * width + x * scale)
        for gx in range(w):
            at = row + 3 * gx * scale
            if shot[at:at + 3] != ref[3 * (gy * w + gx):3 * (gy * w + gx) + 3]:
                differ += 1
    if differ == 0:
        return 0
    mean = brightness(shot, scale)
    print(f"{differ} of {w * h} pixels differ (mean brightness of the screen {mean:.3f})")
    return 1


if __name__ == "__main__":
    sys.exit(main())
