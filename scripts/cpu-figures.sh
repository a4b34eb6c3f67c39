#!/usr/bin/env bash
# How fair is the CPU? Plays one-player matches through torvane-headless with
# random input standing in for a weak human, and counts rounds and matches won
# and how long matches took. A figure, not a test.
#   scripts/cpu-figures.sh [MATCHES [LEVEL]]   (default 200 matches against the
#   arcade CPU; LEVEL arcade, normal or easy; after scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/../build/game"
want="${1:-200}"
level="${2:-arcade}"
python3 - "$want" "$level" <<'PY'
import json, subprocess, sys
want = int(sys.argv[1])
level = sys.argv[2]
matches = []          # (cpu won, rounds won by the player, by the CPU, draws, frames)
seed = 0
while len(matches) < want:
    seed += 1
    proc = subprocess.Popen(["./torvane-headless", "--random", str(seed), "--frames", "400000",
                             "--state", "/dev/stdout", "--cpu", level], stdout=subprocess.PIPE, text=True)
    start = None; mode = 0; rounds = [0, 0, 0]; prev_state = None
    for line in proc.stdout:
        s = json.loads(line)
        m = s["match"]
        if s["mode"] in (1, 2) and mode == 0:
            start, rounds = s["f"], [0, 0, 0]
        mode = s["mode"]
        if mode == 1 and start is not None:
            if prev_state == 4 and m["state"] in (1, 5):
                rounds[0 if m["winner"] == 0 else 1 if m["winner"] == 1 else 2] += 1
            if m["state"] == 5 and prev_state != 5:
                cpu = s["players"][1]["wins"] >= 3
                matches.append((cpu, rounds[0], rounds[1], rounds[2], s["f"] - start))
                start = None
                if len(matches) >= want:
                    proc.kill()
                    break
        prev_state = m["state"]
    proc.wait()
n = len(matches)
cpu_matches = sum(1 for m in matches if m[0])
p_rounds = sum(m[1] for m in matches)
c_rounds = sum(m[2] for m in matches)
d_rounds = sum(m[3] for m in matches)
frames = sorted(m[4] for m in matches)
print(f"CPU level: {level}")
print(f"one-player matches: {n} (from {seed} random runs)")
print(f"matches won by the CPU: {cpu_matches} ({100.0 * cpu_matches / n:.1f}%)")
print(f"rounds: CPU {c_rounds}, player {p_rounds}, nobody {d_rounds}")
rounds = c_rounds + p_rounds + d_rounds
print(f"rounds won by the player: {100.0 * p_rounds / rounds:.1f}% of {rounds}")
print(f"match length in frames: median {frames[n // 2]}, shortest {frames[0]}, longest {frames[-1]}"
      f" (median {frames[n // 2] / 85:.0f} s at 85 frames a second)")
PY
