#!/usr/bin/env bash
# Plays the real game under a virtual X server as a player would: chooses one
# player against the CPU with xdotool, then leaves the match to the CPU and
# takes a screenshot every half second for a minute into OUT_DIR
# (320x240 each: the 1280x960 screen at a quarter).
#   scripts/play-burst.sh OUT_DIR   (after scripts/build.sh)
set -euo pipefail
out="$(cd "${1:?usage: play-burst.sh OUT_DIR}" && pwd)"
cd "$(dirname "$0")/../build/game"
cat >"$out/.session.sh" <<EOF2
#!/usr/bin/env bash
set -euo pipefail
SDL_AUDIODRIVER=dummy ./torvane &
pid=\$!
sleep 1.5
xdotool keydown z; sleep 0.15; xdotool keyup z
for i in \$(seq -w 1 120); do
  sleep 0.5
  import -window root -resize 25% "$out/shot-\$i.png"
done
xdotool key Escape
wait "\$pid"
EOF2
chmod +x "$out/.session.sh"
xvfb-run -a -s "-screen 0 1280x960x24 -nolisten tcp" "$out/.session.sh"
rm -f "$out/.session.sh"
echo "120 screenshots in $out"
