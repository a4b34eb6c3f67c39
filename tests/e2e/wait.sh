# Waiting in the end-to-end tests: sourced, never run.
# A loaded machine may take many seconds for what an idle one does at once,
# so no step sleeps for a time it hopes is enough: it polls for what it
# expects, with a generous deadline, and when the deadline passes it says
# what it saw last.

# wait_for DESCRIPTION DEADLINE_SECONDS COMMAND [ARGS...]
# Runs COMMAND until it succeeds, then prints what it printed. Its output is
# what it saw; exit status 2 means waiting longer cannot help. Fails with
# "DESCRIPTION: not within N s; last seen: ..." on standard error.
wait_for() {
  local what="$1" deadline="$2"
  shift 2
  local end=$((SECONDS + deadline)) seen status
  while :; do
    status=0
    seen=$("$@" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
      if [ -n "$seen" ]; then echo "$seen"; fi
      return 0
    fi
    if [ "$status" -eq 2 ]; then
      echo "$what: ${seen:-gave up}" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$end" ]; then
      echo "$what: not within $deadline s; last seen: ${seen:-nothing}" >&2
      return 1
    fi
    sleep 0.2
  done
}

# press_until DESCRIPTION DEADLINE_SECONDS KEY COMMAND [ARGS...]
# Presses KEY and waits for COMMAND to succeed, as wait_for does, pressing
# again when it has not after 5 s and three looks: a press can come before
# the window takes keys, and is then lost.
press_until() {
  local what="$1" deadline="$2" key="$3"
  shift 3
  local end=$((SECONDS + deadline)) seen status again looks presses=0
  while :; do
    xdotool keydown "$key"
    sleep 0.15  # held as a player holds it, so that a frame sees it down
    xdotool keyup "$key"
    presses=$((presses + 1))
    again=$((SECONDS + 5))
    looks=0
    while :; do
      status=0
      seen=$("$@" 2>&1) || status=$?
      looks=$((looks + 1))
      if [ "$status" -eq 0 ]; then
        echo "$what: after $presses press(es) of $key${seen:+; $seen}"
        return 0
      fi
      if [ "$status" -eq 2 ] || [ "$SECONDS" -ge "$end" ]; then
        echo "$what: not within $deadline s and $presses press(es) of $key; last seen: ${seen:-nothing}" >&2
        return 1
      fi
      [ "$SECONDS" -ge "$again" ] && [ "$looks" -ge 3 ] && break
      sleep 0.2
    done
  done
}

# process_ended PID: succeeds once the process is gone.
process_ended() {
  if kill -0 "$1" 2>/dev/null; then
    echo "process $1 still runs"
    return 1
  fi
}

# window_named PID TITLE: prints the id of the window of that name; exit
# status 2 once the process has ended.
window_named() {
  local id
  id=$(xdotool search --name "^$2\$" 2>/dev/null | head -n1 || true)
  if [ -n "$id" ]; then
    echo "$id"
    return 0
  fi
  if ! kill -0 "$1" 2>/dev/null; then
    echo "the game ended before its window appeared"
    return 2
  fi
  echo "no window named $2 yet"
  return 1
}

# file_has FILE PATTERN: succeeds once FILE holds a line matching PATTERN
# (grep's basic expressions); prints the file's last line otherwise.
file_has() {
  if grep -q "$2" "$1" 2>/dev/null; then
    return 0
  fi
  echo "$(basename "$1"): $(tail -n1 "$1" 2>/dev/null || echo "(not there)")"
  return 1
}

# udp_bound PORT [PID]: succeeds once a socket is bound to UDP port PORT;
# exit status 2 when the process PID, which should bind it, has ended.
udp_bound() {
  local hex
  hex=$(printf ':%04X ' "$1")
  if grep -q "$hex" /proc/net/udp /proc/net/udp6 2>/dev/null; then
    return 0
  fi
  if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then
    echo "the process that should listen on UDP port $1 has ended"
    return 2
  fi
  echo "nothing listens on UDP port $1 yet"
  return 1
}

# screen_is LOG NAME [PID]: succeeds once the last screen the game logged to
# LOG (TORVANE_FRONT_LOG) is NAME; exit status 2 once the game PID has ended.
screen_is() {
  local last
  last=$(tail -n1 "$1" 2>/dev/null || true)
  [ "$last" = "$2" ] && return 0
  if [ -n "${3:-}" ] && ! kill -0 "$3" 2>/dev/null; then
    echo "the game ended on '$last'"
    return 2
  fi
  echo "the screen is '$last'"
  return 1
}

# window_size WID: prints the window's size as WIDTHxHEIGHT.
window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

# window_sized_other_than WID SIZE: succeeds once the window's size is not
# SIZE (WIDTHxHEIGHT); prints the size.
window_sized_other_than() {
  local size
  size=$(window_size "$1")
  echo "$size"
  [ -n "$size" ] && [ "$size" != "$2" ]
}
