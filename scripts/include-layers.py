#!/usr/bin/env python3
"""Counts the #include "..." lines of src/ that run from a lower layer back up.

Each file belongs to the folder under src/ that holds it (src/hosts/* are all
"hosts"); each quoted include names its folder by its first path part. The
layers, top first, are those of docs/architecture.md. An include is upward when
the included folder stands above the including one. Usage:
    scripts/include-layers.py [SRC_DIR]   (default: src)
It prints each upward include and a count per pair of folders, then the total.
"""
import collections
import os
import re
import sys

LAYERS = ["hosts", "front", "session", "shell", "game", "input", "sound", "draw", "display", "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path_in_src):
    return path_in_src.split("/")[0]


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "src"
    rank = {name: i for i, name in enumerate(LAYERS)}
    upward = collections.Counter()
    lines = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            here = folder_of(rel)
            if here not in rank:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    there = folder_of(m.group(1))
                    if there in rank and rank[there] < rank[here]:
                        upward[(here, there)] += 1
                        lines.append(f"{rel}:{number}: {here} -> {there} ({m.group(1)})")
    for line in sorted(lines):
        print(line)
    for (here, there), count in sorted(upward.items(), key=lambda kv: (rank[kv[0][0]], rank[kv[0][1]])):
        print(f"{count:4d}  {here} -> {there}")
    print(f"{sum(upward.values()):4d}  includes run back up")


if __name__ == "__main__":
    main()
