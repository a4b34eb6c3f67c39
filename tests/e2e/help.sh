#!/usr/bin/env bash
# --help and -h print the usage on standard output and exit 0, on every
# executable, without starting anything.
#   help.sh EXECUTABLE...
set -uo pipefail
failed=0
for program in "$@"; do
  for flag in --help -h; do
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$program" "$flag" 2>/dev/null)"
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qi "usage" <<<"$out"; then
      echo "help: $program $flag gave status $status and: $out" >&2
      failed=1
    fi
  done
done
exit "$failed"
