#!/usr/bin/env bash
# Online play across NATs built from network namespaces (root only):
#   cone:      MASQUERADE, and nothing unsolicited from outside gets in
#   symmetric: MASQUERADE --random-fully: a new outside port for every peer
# Two headless runners play to equal confirmed state files through:
#   1. two cone NATs, meeting through torvane-meet: direct after punching
#   2. a symmetric NAT on the guest's side: relayed, and both logs say so
#   3. miniupnpd on the host's NAT: the router maps the port (over UPnP IGD,
#      then with UPnP off over NAT-PMP), direct, no meeting point; the
#      mapping is gone after the session
#   4. a cut path: the guest says so and exits with status 1 within the limits
# then probes torvane-meet from another namespace (tests/e2e/meet_probe.py).
# usage: nat.sh HEADLESS MEET GAME_DIR
# Exit status 77 (skipped) with the reason where namespaces cannot be made.
set -u
HEADLESS=$(realpath "$1") MEET=$(realpath "$2") GAME=$(realpath "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
FRAMES=1500

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root to make network namespaces"
for tool in ip iptables-legacy python3 timeout; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
P=tv$$
ip netns add "${P}probe" 2>/dev/null || skip "cannot make a network namespace here (no CAP_SYS_ADMIN?)"
ip netns del "${P}probe"
ip netns add "${P}probe" && ip netns exec "${P}probe" iptables-legacy -t nat -L >/dev/null 2>&1 ||
  { ip netns del "${P}probe"; skip "iptables (legacy) cannot reach the kernel's NAT here"; }
ip netns del "${P}probe"

WORK=$(mktemp -d /tmp/torvane-nat-XXXXXX)
PIDS=()
NSS=(i m na nb ha hb p)
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for n in "${NSS[@]}"; do ip netns del "$P$n" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
in_ns() { local n=$1; shift; ip netns exec "$P$n" "$@"; }
ipt() { local n=$1; shift; ip netns exec "$P$n" iptables-legacy "$@"; }
now_ms() { date +%s%3N; }

# The internet: a bridge in namespace i joining the meeting point (m,
# 33.0.0.10), the two NATs' outside (na 33.0.0.1, nb 33.0.0.2) and the prober
# (p, 33.0.0.20-24). Behind na: ha (10.0.1.2); behind nb: hb (10.0.2.2).
build() {  # build GUEST_NAT_KIND
  for n in "${NSS[@]}"; do ip netns del "$P$n" 2>/dev/null; ip netns add "$P$n"; in_ns "$n" ip link set lo up; done
  in_ns i ip link add br0 type bridge
  in_ns i ip link set br0 up
  local k=0
  for pair in m:33.0.0.10 na:33.0.0.1 nb:33.0.0.2 p:33.0.0.20; do
    local n=${pair%%:*} a=${pair#*:}
    k=$((k + 1))
    ip link add name w netns "$P$n" type veth peer name "port$k" netns "${P}i"
    in_ns i ip link set "port$k" master br0 up
    in_ns "$n" ip addr add "$a/24" dev w
    in_ns "$n" ip link set w up
  done
  for a in 33.0.0.21 33.0.0.22 33.0.0.23 33.0.0.24; do in_ns p ip addr add "$a/24" dev w; done
  for side in a:1 b:2; do
    local s=${side%%:*} net=${side#*:}
    ip link add name lan netns "${P}n$s" type veth peer name eth0 netns "${P}h$s"
    in_ns "n$s" ip addr add "10.0.$net.1/24" dev lan
    in_ns "n$s" ip link set lan up
    in_ns "h$s" ip addr add "10.0.$net.2/24" dev eth0
    in_ns "h$s" ip link set eth0 up
    in_ns "h$s" ip route add default via "10.0.$net.1"
    in_ns "n$s" sysctl -qw net.ipv4.ip_forward=1
  done
  nat na cone
  nat nb "$1"
}

# A home router: outside traffic gets in only as the answer to something sent
# out, or through a port its UPnP daemon mapped (the MINIUPNPD chains).
nat() {  # nat NAMESPACE cone|symmetric
  local n=$1
  ipt "$n" -t nat -N MINIUPNPD
  ipt "$n" -t nat -N MINIUPNPD-POSTROUTING
  ipt "$n" -N MINIUPNPD
  ipt "$n" -t nat -A PREROUTING -i w -j MINIUPNPD
  ipt "$n" -t nat -A POSTROUTING -o w -j MINIUPNPD-POSTROUTING
  if [ "$2" = symmetric ]; then
    ipt "$n" -t nat -A POSTROUTING -o w -j MASQUERADE --random-fully
  else
    ipt "$n" -t nat -A POSTROUTING -o w -j MASQUERADE
  fi
  ipt "$n" -A FORWARD -i w -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
  ipt "$n" -A FORWARD -i w -j MINIUPNPD
  ipt "$n" -A FORWARD -i w -j DROP
  ipt "$n" -A INPUT -i w -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
  ipt "$n" -A INPUT -i w -j DROP
}

start_meet() {
  ip netns exec "${P}m" "$MEET" >"$WORK/meet.log" 2>&1 &
  MEET_PID=$!
  PIDS+=("$MEET_PID")
  for _ in $(seq 100); do grep -q "listening on" "$WORK/meet.log" && return 0; sleep 0.05; done
  fail "torvane-meet did not start: $(cat "$WORK/meet.log")"
}
stop_meet() { kill "$MEET_PID" 2>/dev/null; wait "$MEET_PID" 2>/dev/null; }

runner() {  # runner NAMESPACE NAME ARGS...: in the background, its log in $WORK/NAME.err
  local n=$1 name=$2
  shift 2
  (cd "$GAME" && TORVANE_TRACE=1 exec ip netns exec "$P$n" timeout -s KILL 90 "$HEADLESS" "$@" \
    --frames $FRAMES --state "$WORK/$name.jsonl") >"$WORK/$name.out" 2>"$WORK/$name.err" &
  LAST_PID=$!
}

wait_for() {  # wait_for FILE TEXT SECONDS: polls the file for the text
  local end=$(($(now_ms) + $3 * 1000))
  while [ "$(now_ms)" -lt "$end" ]; do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}

room_code() { grep -o "room code [A-Z]\{6\}" "$WORK/host.err" | head -1 | cut -d' ' -f3; }

# Host in ha, guest in hb, through the meeting point; checks the path both name.
meet_and_play() {  # meet_and_play LABEL EXPECTED_LINE
  rm -f "$WORK"/host.* "$WORK"/guest.*
  runner ha host --host 7385 --meet 33.0.0.10 --random 3
  local host_pid=$LAST_PID
  wait_for "$WORK/host.err" "room code" 10 || { fail "$1: the host got no room code: $(cat "$WORK/host.err")"; return; }
  local code
  code=$(room_code)
  local t0
  t0=$(now_ms)
  runner hb guest --join "$code" --meet 33.0.0.10 --random 4
  local guest_pid=$LAST_PID
  wait_for "$WORK/guest.err" "online: joined the host" 30
  local connect_ms=$(($(now_ms) - t0))
  wait "$guest_pid"
  local guest_status=$?
  wait "$host_pid"
  local host_status=$?
  [ "$guest_status" -eq 0 ] && [ "$host_status" -eq 0 ] ||
    { fail "$1: exit status host $host_status guest $guest_status"; tail -5 "$WORK/host.err" "$WORK/guest.err"; return; }
  grep -q -- "$2" "$WORK/host.err" && grep -q -- "$2" "$WORK/guest.err" ||
    { fail "$1: both logs should say '$2'"; grep "online:" "$WORK/host.err" "$WORK/guest.err" | head -20; return; }
  cmp -s "$WORK/host.jsonl" "$WORK/guest.jsonl" && [ "$(wc -l <"$WORK/host.jsonl")" -eq $FRAMES ] ||
    { fail "$1: the confirmed state files differ"; return; }
  local rtt
  rtt=$(grep -o "round trip [0-9]* ms" "$WORK/guest.err" | tail -1)
  ok "$1: $FRAMES equal confirmed frames; '$2'; the guest joined $connect_ms ms after it started; $rtt"
}

echo "== 1. two cone NATs, through the meeting point"
build cone
start_meet
meet_and_play "cone-cone" "reached the other player directly"
grep -q "relaying" "$WORK/meet.log" && fail "cone-cone: the meeting point relayed"
stop_meet

echo "== 2. a symmetric NAT on the guest's side"
build symmetric
start_meet
meet_and_play "cone-symmetric" "could not reach the other player directly; playing relayed"
grep -q "relaying between" "$WORK/meet.log" || fail "cone-symmetric: the meeting point's log has no relaying line"
stop_meet

# miniupnpd on na answering UPnP (or not) and NAT-PMP; the host asks, the
# guest joins the router's outside address, which nothing else forwards.
router_case() {  # router_case UPNP(yes|no) WAY
  build cone
  cat >"$WORK/miniupnpd.conf" <<CONF
ext_ifname=w
listening_ip=lan
port=0
enable_natpmp=yes
enable_upnp=$1
secure_mode=yes
system_uptime=yes
uuid=3d3cec3a-8cf0-11e0-98ee-001a6bd2d07b
upnp_forward_chain=MINIUPNPD
upnp_nat_chain=MINIUPNPD
upnp_nat_postrouting_chain=MINIUPNPD-POSTROUTING
allow 1024-65535 10.0.1.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
  ip netns exec "${P}na" miniupnpd -d -f "$WORK/miniupnpd.conf" -P "$WORK/miniupnpd.pid" >"$WORK/miniupnpd.log" 2>&1 &
  local upnp_pid=$!
  PIDS+=("$upnp_pid")
  for _ in $(seq 100); do in_ns na ss -uln 2>/dev/null | grep -q ":5351 " && break; sleep 0.05; done
  rm -f "$WORK"/host.* "$WORK"/guest.*
  runner ha host --host 7385 --portmap --random 3
  local host_pid=$LAST_PID
  if wait_for "$WORK/host.err" "the router" 15; then
    local mapped left guest_status host_status
    mapped=$(ipt na -t nat -S MINIUPNPD | grep -c "dport 7385")
    runner hb guest --join 33.0.0.1:7385 --random 4
    wait "$LAST_PID"; guest_status=$?
    wait "$host_pid"; host_status=$?
    left=$(ipt na -t nat -S MINIUPNPD | grep -c "dport 7385")
    if [ "$guest_status" -eq 0 ] && [ "$host_status" -eq 0 ] && cmp -s "$WORK/host.jsonl" "$WORK/guest.jsonl" &&
      [ "$mapped" -eq 1 ] && [ "$left" -eq 0 ] && grep -q "the router forwards UDP port 7385 to this machine ($2" "$WORK/host.err"; then
      ok "router ($2): '$(grep -m1 "^online: the router forwards" "$WORK/host.err")'; $FRAMES equal frames; the mapping was in the router's table during the session and is gone after"
    else
      fail "router ($2): status host $host_status guest $guest_status, mapping rules during $mapped after $left"
      grep "online:" "$WORK/host.err" | head; tail -5 "$WORK/miniupnpd.log"
    fi
  else
    fail "router ($2): the host said nothing of the router: $(cat "$WORK/host.err")"
  fi
  kill "$upnp_pid"; wait "$upnp_pid" 2>/dev/null
}

echo "== 3. miniupnpd on the host's NAT, no meeting point"
if command -v miniupnpd >/dev/null; then
  router_case yes "UPnP IGD"
  router_case no "NAT-PMP"
  build cone  # no router daemon at all: the host says neither way worked, and waits on
  rm -f "$WORK"/host.*
  runner ha host --host 7385 --portmap --random 3
  if wait_for "$WORK/host.err" "the router did not forward UDP port 7385: no UPnP router answered; no NAT-PMP answer" 15; then
    ok "router (none): '$(grep -m1 "^online: the router did not" "$WORK/host.err")'"
  else
    fail "router (none): $(cat "$WORK/host.err")"
  fi
  kill "$LAST_PID"; wait "$LAST_PID" 2>/dev/null
else
  echo "SKIP: router: miniupnpd is missing (scripts/install-deps.sh installs it)"
fi

echo "== 4. cut paths"
build cone
start_meet
# The meeting point unreachable: stated limit 5 s.
in_ns m ip link set w down
rm -f "$WORK"/guest.*
t0=$(now_ms)
runner hb guest --join ACDEFG --meet 33.0.0.10
wait "$LAST_PID"; status=$?
took=$(($(now_ms) - t0))
if [ "$status" -eq 1 ] && grep -q "the meeting point at 33.0.0.10:7386 does not answer (waited 5 s)" "$WORK/guest.err" && [ "$took" -lt 8000 ]; then
  ok "cut: 'the meeting point at 33.0.0.10:7386 does not answer', status 1 after $took ms"
else
  fail "cut: status $status after $took ms: $(grep online: "$WORK/guest.err" | tail -3)"
fi
in_ns m ip link set w up
# The host's line cut after it opened its room: 3 s of punching, then 10 s
# trying the relay: status 1 within 5 + 3 + 10 s.
rm -f "$WORK"/host.* "$WORK"/guest.*
runner ha host --host 7385 --meet 33.0.0.10 --random 3
host_pid=$LAST_PID
if wait_for "$WORK/host.err" "room code" 10; then
  code=$(room_code)
  in_ns na ip link set w down
  t0=$(now_ms)
  runner hb guest --join "$code" --meet 33.0.0.10 --random 4
  wait "$LAST_PID"; status=$?
  took=$(($(now_ms) - t0))
  if [ "$status" -eq 1 ] && grep -q "nobody answered at 33.0.0.10:7386 within 10 s" "$WORK/guest.err" && [ "$took" -lt 20000 ]; then
    ok "cut: the host's line down: '$(grep -m1 -o "no punch got through[^;]*" "$WORK/guest.err")', then 'nobody answered at 33.0.0.10:7386 within 10 s', status 1 after $took ms"
  else
    fail "cut host: status $status after $took ms: $(grep online: "$WORK/guest.err" | tail -3)"
  fi
else
  fail "cut host: no room code"
fi
kill "$host_pid" 2>/dev/null; wait "$host_pid" 2>/dev/null
stop_meet

echo "== 5. probes of the meeting point from another namespace"
start_meet
rss() { awk '/VmRSS/ {print $2}' "/proc/$MEET_PID/status"; }
before=$(rss)
in_ns m ip route add blackhole 33.1.0.0/16  # answers to forged sources go nowhere
if in_ns p python3 "$HERE/meet_probe.py" 33.0.0.10 7386 33.0.0.21 33.0.0.22 33.0.0.20 33.0.0.23 33.0.0.24 33.1 >"$WORK/probe.out" 2>&1; then
  ok "$(cat "$WORK/probe.out")"
else
  fail "probe: $(cat "$WORK/probe.out")"
fi
after=$(rss)
if kill -0 "$MEET_PID" 2>/dev/null && [ "$after" -lt $((before + 32768)) ]; then
  ok "torvane-meet still running; resident memory $before kB before the probes, $after kB after"
else
  fail "torvane-meet died or grew: $before kB -> ${after:-gone} kB"
fi
stop_meet
echo "meeting point log lines: $(wc -l <"$WORK/meet.log"); the last:"; tail -3 "$WORK/meet.log"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
