#!/usr/bin/env bash
# A link taken down for 2 s mid-session, as `ip link set ... down` does on a
# real machine: the guest's sends fail (no route) until it comes back up. Less
# than the 3 s of silence must not end the session: both runners go on to the
# same confirmed frames. Two network namespaces joined by a veth pair, made
# here and removed on exit; skipped (status 77) without root or namespaces.
#   online_link_down.sh TORVANE_HEADLESS GAME_DIR
set -uo pipefail
headless="$1"
cd "$2"
tag="tv$$"
a="${tag}a" b="${tag}b"
work="$(mktemp -d /tmp/torvane-linkdown-XXXXXX)"
cleanup() {
  ip netns del "$a" 2>/dev/null
  ip netns del "$b" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ "$(id -u)" -ne 0 ] || ! ip netns add "$a" 2>/dev/null; then
  echo "online_link_down: needs root and network namespaces; skipped"
  exit 77
fi
ip netns add "$b" || exit 1
ip link add "${tag}x" type veth peer name "${tag}y" || exit 1
ip link set "${tag}x" netns "$a" && ip link set "${tag}y" netns "$b" || exit 1
ip -n "$a" addr add 10.231.0.1/24 dev "${tag}x" && ip -n "$b" addr add 10.231.0.2/24 dev "${tag}y" || exit 1
ip -n "$a" link set "${tag}x" up && ip -n "$b" link set "${tag}y" up || exit 1

frames=6000
TORVANE_TRACE=1 timeout -s KILL 120 ip netns exec "$a" "$headless" --host 7385 --random 5 \
  --frames "$frames" --state "$work/host.jsonl" 2>"$work/host.err" &
host=$!
TORVANE_TRACE=1 timeout -s KILL 120 ip netns exec "$b" "$headless" --join 10.231.0.1 --random 6 \
  --frames "$frames" --state "$work/guest.jsonl" 2>"$work/guest.err" &
guest=$!

# Mid-session: once the host has confirmed 1500 frames (within 60 s).
lines=0
for _ in $(seq 600); do
  lines=$( (wc -l < "$work/host.jsonl") 2>/dev/null || echo 0)
  [ "$lines" -ge 1500 ] && break
  sleep 0.1
done
if [ "$lines" -lt 1500 ]; then
  echo "online_link_down: the session never reached frame 1500 (host at $lines)" >&2
  cat "$work/host.err" "$work/guest.err" >&2
  exit 1
fi
# The cut is 2 s, not nearer the 3 s limit: on a loaded machine the commands
# around it take their own time, measured here and said. This sleep is the
# outage under test, not a wait for something to appear; what follows waits
# for both runners to end, bounded by their own timeout.
downAt=$(date +%s%N)
ip -n "$b" link set "${tag}y" down
sleep 2
ip -n "$b" link set "${tag}y" up
upAt=$(date +%s%N)
echo "link down for $(( (upAt - downAt) / 1000000 )) ms from host frame $lines"

wait "$host"; hs=$?
wait "$guest"; gs=$?
grep -h "online: [A-Z]\|sends failed" "$work/host.err" "$work/guest.err" | sed 's/^trace: //' | cut -c1-160
failed=0
[ "$hs" -eq 0 ] && [ "$gs" -eq 0 ] || { echo "online_link_down: exit statuses $hs and $gs" >&2; failed=1; }
[ "$(wc -l < "$work/host.jsonl")" -eq "$frames" ] || { echo "online_link_down: the host wrote $(wc -l < "$work/host.jsonl") lines" >&2; failed=1; }
cmp -s "$work/host.jsonl" "$work/guest.jsonl" || { echo "online_link_down: the confirmed frames differ" >&2; failed=1; }
if grep -q "stopped answering" "$work/host.err" "$work/guest.err"; then
  echo "online_link_down: the session ended on the silence rule" >&2
  failed=1
fi
grep -o "[0-9]* sends failed" "$work/guest.err" | tail -1
exit "$failed"
