# What the end-to-end tests look for on screen: sourced, never run.
# Each check takes a screenshot, succeeds when the screen shows what it looks
# for, and otherwise prints what it saw, for wait_for (wait.sh).
#
# The pictures to look for come from the headless runner of the same build,
# which draws exactly what the real game shows: the title at rest, the title
# with the cursor on its second row, and the contestants' portraits over the
# score box, which stand unchanged from the match's "Ready" to its result and
# are nowhere on the title. Screenshots are raw RGB (.rgb) of the screen
# (or window) that screens_make was told of, the game's picture filling it
# SCALE times.

screens_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Where the portraits are, in the game's 320 x 240 picture: X Y W H.
screens_portraits=(136 153 48 16)

# The game's 160 x 160 field in its 320 x 240 picture: X Y W H. The real game
# writes its hints (F1, F2) in the black beside it, which the runner leaves
# out, so the screens are compared there.
screens_field=(80 40 160 160)

# screens_make HEADLESS GAME_DIR REFS SCREEN_WIDTH SCALE [online]
# Writes the pictures to look for into REFS, in the game's own pixels.
screens_make() {
  local headless="$1" dir="$2" refs="$3" x y w h front=(--front)
  # Online, player 2 is the other machine: no notice says it has no keys.
  [ "${6:-}" = online ] && front=()
  mkdir -p "$refs/frames"
  echo "$4" >"$refs/width"
  echo "$5" >"$refs/scale"
  # The title has faded in by frame 44; Down at 50 and Up at 70 move the
  # cursor; Z at 90 starts a match against the CPU, on screen from frame 182.
  printf '0\n50 DOWN\n53\n70 UP\n73\n90 Z\n92\n' >"$refs/choose.txt"
  # --front: the notices the real game lays over its picture (player 2 with
  # nothing to play with) are in the pictures too.
  (cd "$dir" && "$headless" --script "$refs/choose.txt" --frames 300 "${front[@]}" \
    --dump "$refs/frames" --dump-frames 45,60,280 >/dev/null)
  read -r x y w h <<<"${screens_field[*]}"
  convert "$refs/frames/frame-000045.bmp" -depth 8 -crop "${w}x${h}+${x}+${y}" +repage "rgb:$refs/title.rgb"
  convert "$refs/frames/frame-000060.bmp" -depth 8 -crop "${w}x${h}+${x}+${y}" +repage \
    "rgb:$refs/title-second-row.rgb"
  read -r x y w h <<<"${screens_portraits[*]}"
  convert "$refs/frames/frame-000280.bmp" -depth 8 -crop "${w}x${h}+${x}+${y}" +repage "rgb:$refs/portraits.rgb"
}

# screens_shot FILE: the whole virtual screen (or the window screens_window
# names), raw RGB.
screens_window=root
screens_shot() { import -window "$screens_window" -depth 8 "rgb:$1"; }

# screens_png REFS SHOT PNG: a screenshot as a picture to look at.
screens_png() {
  local width height
  width=$(cat "$1/width")
  height=$(($(stat -c %s "$2") / 3 / width))
  convert -size "${width}x${height}" -depth 8 "rgb:$2" "$3"
}

# screens_compare REFS SHOT NAME [X Y W H]: see picture.py.
screens_compare() {
  local refs="$1" shot="$2" name="$3"
  shift 3
  python3 "$screens_here/picture.py" "$shot" "$(cat "$refs/width")" "$(cat "$refs/scale")" \
    "$refs/$name.rgb" "$@"
}

# shows REFS NAME SHOT: the screen shows the game's picture REFS/NAME.
shows() {
  screens_shot "$3"
  screens_compare "$1" "$3" "$2" "${screens_field[@]}"
}

# shows_match REFS SHOT: the contestants' portraits are on screen, faded in.
shows_match() {
  screens_shot "$2"
  screens_compare "$1" "$2" portraits "${screens_portraits[@]}"
}

# screens_bright REFS SHOT: prints the mean brightness; fails when black.
screens_bright() { python3 "$screens_here/picture.py" "$2" "$(cat "$1/width")" "$(cat "$1/scale")" -; }

# rests_for REFS FRAMES PACING_LOG SHOT: the screen shows one picture, not
# black, over at least FRAMES frames of the game (counted in the game's
# pacing log, TORVANE_PACING_LOG, so that a slow machine's slow frames count
# as frames, not seconds). Keeps SHOT.kept and SHOT.frame between calls; on
# success SHOT holds the picture at rest.
rests_for() {
  local refs="$1" frames="$2" log="$3" shot="$4" before kept_at bright status=0
  # Counted before this picture and after the kept one, so that the frames
  # between the two are never overstated.
  before=$(wc -l <"$log" 2>/dev/null || echo 0)
  screens_shot "$shot"
  bright=$(screens_bright "$refs" "$shot") || status=$?
  if [ -f "$shot.kept" ] && cmp -s "$shot" "$shot.kept"; then
    kept_at=$(cat "$shot.frame")
    [ $((before - kept_at)) -ge "$frames" ] && [ "$status" = 0 ] && return 0
    echo "the same picture for $((before - kept_at)) frames ($bright)"
    return 1
  fi
  cp "$shot" "$shot.kept"
  wc -l <"$log" >"$shot.frame" 2>/dev/null || echo 0 >"$shot.frame"
  echo "the picture changed after frame $before ($bright)"
  return 1
}
