#!/usr/bin/env bash
# How regular are the frames, and what do they cost? Runs the real game for a
# while and prints, per run, the process's CPU time as a share of one core and
# the intervals between frame starts (median, p1, p99, largest), read from the
# game's pacing log (TORVANE_PACING_LOG). A figure, not a test.
#
#   scripts/pacing.sh [SECONDS] [RUN...]        (after scripts/build.sh)
#
# RUN is one of:
#   title    the idle title screen under xvfb-run
#   match    a one-player match under xvfb-run (xdotool presses Z on the title)
#   dummy    the idle title screen on SDL's dummy video driver, no X server
# Default: all three, 10 seconds each. Every run is made once per render
# driver in PACING_RENDER_DRIVERS (default: "default software opengl
# opengles2"; "default" leaves SDL_RENDER_DRIVER unset). PACING_GAME names
# another torvane executable to measure (run from the game folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
shift || true
runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=(title match dummy)
drivers="${PACING_RENDER_DRIVERS:-default software opengl opengles2}"
game="${PACING_GAME:-$root/build/game/torvane}"
[ -x "$game" ] || { echo "pacing: no game at $game (run scripts/build.sh)" >&2; exit 1; }
cd "$root/build/game"

# One run: the game, started, driven and ended, its figures printed as a row.
measure() {
  python3 - "$@" <<'PY'
import os, signal, statistics, subprocess, sys, tempfile, time
game, run, driver, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
env = dict(os.environ)
env["SDL_AUDIODRIVER"] = "dummy"
env.pop("SDL_RENDER_DRIVER", None)
if driver != "default":
    env["SDL_RENDER_DRIVER"] = driver
if run == "dummy":
    env["SDL_VIDEODRIVER"] = "dummy"
    env.pop("DISPLAY", None)
log = tempfile.NamedTemporaryFile(prefix="pacing-", suffix=".log", delete=False).name
env["TORVANE_PACING_LOG"] = log
tick = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick

def xdo(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()

proc = subprocess.Popen([game], env=env, stderr=subprocess.DEVNULL)
try:
    wid = ""
    if run != "dummy":
        for _ in range(100):
            wid = xdo("search", "--name", "^Torvane$").split("\n")[0]
            if wid or proc.poll() is not None:
                break
            time.sleep(0.1)
        if not wid:
            sys.exit(f"pacing: no window appeared for {run} {driver}")
        xdo("windowfocus", wid)
    time.sleep(1.5)  # the title fades in
    if run == "match":
        # Twice, in case a busy machine lets the first press pass unseen; in
        # the match a press of Z only takes a ball.
        for _ in range(2):
            xdo("windowfocus", wid)
            xdo("keydown", "z"); time.sleep(0.3); xdo("keyup", "z")
            time.sleep(0.5)
        time.sleep(1.5)  # the match fades in
    if proc.poll() is not None:
        sys.exit(f"pacing: the game ended early in {run} {driver}")
    t0, c0 = time.monotonic(), cpu_seconds(proc.pid)
    time.sleep(seconds)
    t1, c1 = time.monotonic(), cpu_seconds(proc.pid)
finally:
    if proc.poll() is None:
        if wid:
            xdo("key", "Escape")
        else:
            proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
with open(log) as f:
    starts = [int(line) for line in f if line.strip()]
os.unlink(log)
starts = [s for s in starts if t0 * 1e6 <= s <= t1 * 1e6]
gaps = sorted((b - a) / 1000.0 for a, b in zip(starts, starts[1:]))
if len(gaps) < 2:
    sys.exit(f"pacing: too few frames in {run} {driver}")
pick = lambda q: gaps[min(len(gaps) - 1, int(q * len(gaps)))]
print(f"| {run} | {driver} | {100.0 * (c1 - c0) / (t1 - t0):.1f}% | {statistics.median(gaps):.2f} "
      f"| {pick(0.01):.2f} | {pick(0.99):.2f} | {gaps[-1]:.2f} | {len(starts) / (t1 - t0):.1f} |")
PY
}

if [ "${PACING_INNER:-}" = 1 ]; then
  measure "$game" "$1" "$2" "$seconds"
  exit 0
fi

echo "| run | SDL_RENDER_DRIVER | CPU of one core | median ms | p1 ms | p99 ms | largest ms | frames/s |"
echo "|---|---|---|---|---|---|---|---|"
for run in "${runs[@]}"; do
  for driver in $drivers; do
    case "$run" in
      dummy) measure "$game" dummy "$driver" "$seconds" || true ;;
      title | match)
        PACING_INNER=1 PACING_GAME="$game" xvfb-run -a -s "-screen 0 1280x720x24" \
          "$root/scripts/pacing.sh" "$seconds" "$run" "$driver" || true ;;
      *) echo "pacing: unknown run $run (title, match or dummy)" >&2; exit 2 ;;
    esac
  done
done
