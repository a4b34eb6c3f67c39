#!/usr/bin/env bash
# Measures online play against its targets (docs/online.md):
#  - with 100 ms round trip and 5% loss, a local press shows in the next frame
#    at --delay 0, and the match ends on both machines in the same state;
#  - the median rollback is at most 6 frames, and a frame with its re-runs
#    takes under 1 ms of processor time;
#  - neither machine runs more than 2 frames ahead of the other.
# Step 1 plays a whole two-player match between two headless runners on the
# virtual clock (deterministic: the conditioner's 50 ms each way are virtual
# milliseconds, 11 to a frame). Step 2 plays the real game in real time, two
# torvane processes under their own virtual X servers, keys from xdotool.
#   scripts/measure-online.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tests/e2e/wait.sh"
build="$(cd "${1:-$here/build}" && pwd)"
seconds="${2:-60}"
game="$build/game"
work="$(mktemp -d /tmp/torvane-online-XXXXXX)"
trap 'rm -rf "$work"' EXIT
net=(--net-delay 50 --net-loss 5)
port=$(( 27000 + $$ % 2000 ))

summary() { grep -o "online: [0-9]* frames.*" "$1" | tail -n1 | sed 's/^online: //'; }

echo "== Headless: a whole two-player match, 50 ms each way, 5% loss"
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
def presses(seed, first):
    rnd = random.Random(seed)
    lines = list(first)
    frame = 120
    while frame < 16000:
        lines.append("%d %s" % (frame, rnd.choice(["Z", "X", "LEFT", "RIGHT", "UP", "DOWN"])))
        lines.append("%d" % (frame + 1 + rnd.randrange(12)))
        frame += 14 + rnd.randrange(40)
    return "\n".join(lines) + "\n"
# The host picks two players on the title (DOWN, then Z).
open(work + "/host.txt", "w").write(presses(1, ["0", "45 DOWN", "47", "50 Z", "52"]))
open(work + "/guest.txt", "w").write(presses(2, ["0"]))
PY
(cd "$game" && TORVANE_TRACE=1 ./torvane-headless --host "$port" --script "$work/host.txt" \
   --frames 16000 --state "$work/host.jsonl" "${net[@]}" --net-seed 1 2>"$work/host.err") &
wait_for "the headless host listening" 60 udp_bound "$port" $! || true
(cd "$game" && TORVANE_TRACE=1 ./torvane-headless --join "127.0.0.1:$port" --script "$work/guest.txt" \
   --frames 16000 --state "$work/guest.jsonl" "${net[@]}" --net-seed 2 2>"$work/guest.err")
wait
if cmp -s "$work/host.jsonl" "$work/guest.jsonl"; then
  echo "confirmed frames: $(wc -l <"$work/host.jsonl") on each machine, identical"
else
  echo "confirmed frames DIFFER between the machines"
fi
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
bits = {"LEFT": (0, 1), "RIGHT": (0, 2), "UP": (0, 4), "DOWN": (0, 8), "Z": (1, 1), "X": (1, 2)}
lines = [json.loads(l) for l in open(work + "/host.jsonl")]
checked = late = 0
for row in open(work + "/host.txt"):
    parts = row.split()
    if len(parts) != 2 or parts[1] not in bits: continue
    frame = int(parts[0])
    if frame >= len(lines): continue
    field, bit = bits[parts[1]]
    checked += 1
    if not lines[frame]["pads"][0][field] & bit: late += 1
ends = sum(1 for a, b in zip(lines, lines[1:]) if a["mode"] == 2 and b["mode"] == 0)
print("host presses shown in the frame that read them: %d of %d" % (checked - late, checked))
print("two-player matches completed: %d" % ends)
PY
echo "host:  $(summary "$work/host.err")"
echo "guest: $(summary "$work/guest.err")"

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "(no xvfb-run or xdotool: the real-time part is skipped)"
  exit 0
fi
echo "== Real game, real time: ${seconds} s of random keys, 50 ms each way, 5% loss"
port=$((port + 1))
side="$here/tests/e2e/online_side.sh"
export ONLINE_RANDOM_SECONDS="$seconds"
for name in host guest; do mkdir -p "$work/$name-game" && ln -s "$game/bmp" "$game/wave" "$work/$name-game/"; done
(cd "$work/host-game" && xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$side" "$game/torvane" \
  "$work" host 60 --host "$port" --no-portmap "${net[@]}" --net-seed 3) &
host=$!
wait_for "the host listening" 120 udp_bound "$port" "$host" || true
(cd "$work/guest-game" && xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$side" "$game/torvane" \
  "$work" guest 60 --join "127.0.0.1:$port" "${net[@]}" --net-seed 4) || true
wait
echo "host:  $(summary "$work/host.err")"
echo "guest: $(summary "$work/guest.err")"
