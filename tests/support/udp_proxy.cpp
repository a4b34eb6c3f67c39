/*
 * Relays datagrams between a guest and a host on the loopback address through one socket on a
 * background thread. Relay tells direction by source port: whatever does not come from the host's
 * port is the guest, and its address is remembered, so the host's replies go to whoever sent last.
 * Each datagram is numbered, timed and handed to the fault, then counted as dropped or queued in
 * its direction with a due time. ProxyStart sets port, host port and fault before starting the
 * thread; ProxyStop sets stop, joins, and only then closes the socket.
 */
#include "support/udp_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace udp_proxy {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

struct Held {
  uint32_t dueMs;
  Datagram d;
};

void Relay(Proxy* p) {
  const auto start = std::chrono::steady_clock::now();
  auto nowMs = [&start] {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
  };
  const sockaddr_in host = Loopback(p->hostPort);
  sockaddr_in guest{};
  bool guestKnown = false;
  uint64_t number = 0;
  std::deque<Held> held[2];  // each way, in the order they leave
  std::vector<uint8_t> buffer(65536);
  // The wait is at most 20 ms, so stop is seen soon after it is set.
  while (!p->stop) {
    int wait = 20;
    for (std::deque<Held>& way : held) {
      while (!way.empty() && way.front().dueMs <= nowMs()) {
        const Datagram& d = way.front().d;
        // Datagrams for a guest not yet heard from are discarded, counted neither as passed nor as
        // dropped.
        if (d.toHost || guestKnown) {
          const sockaddr_in& to = d.toHost ? host : guest;
          sendto(p->socket, d.bytes.data(), d.bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
          ++p->passed;
        }
        way.pop_front();
      }
      // The wait shrinks to the next due time so a held datagram leaves on time.
      if (!way.empty()) wait = std::min(wait, static_cast<int>(way.front().dueMs - nowMs()));
    }
    pollfd fd{p->socket, POLLIN, 0};
    if (poll(&fd, 1, wait) <= 0) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(p->socket, buffer.data(), buffer.size(), 0,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) continue;
    Datagram d;
    d.bytes.assign(buffer.begin(), buffer.begin() + n);
    // Only ports are compared, as both ends are on the loopback address.
    d.toHost = from.sin_port != host.sin_port;
    d.ms = nowMs();
    d.number = number++;
    if (d.toHost) {
      guest = from;
      guestKnown = true;
    }
    // The fault may change d.bytes before it is queued.
    const int delay = p->fault(d);
    if (delay == kDrop) {
      ++p->dropped;
      continue;
    }
    // Held ones keep their order each way: a later one never overtakes.
    std::deque<Held>& way = held[d.toHost ? 1 : 0];
    uint32_t due = d.ms + static_cast<uint32_t>(delay);
    // E.g. one queued due at 150 and a new one at 60 with delay 10 gives 150, not 70, so it leaves
    // after the earlier one.
    if (!way.empty()) due = std::max(due, way.back().dueMs);
    way.push_back(Held{due, std::move(d)});
  }
}

}  // namespace

bool ProxyStart(Proxy* p, uint16_t hostPort, Fault fault) {
  p->socket = socket(AF_INET, SOCK_DGRAM, 0);
  if (p->socket < 0) return false;
  sockaddr_in any = Loopback(0);
  // Port 0 lets the system pick; getsockname reads back the one it chose.
  socklen_t length = sizeof any;
  if (bind(p->socket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      getsockname(p->socket, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
    close(p->socket);
    p->socket = -1;
    return false;
  }
  p->port = ntohs(any.sin_port);
  p->hostPort = hostPort;
  p->fault = std::move(fault);
  // The thread holds p, so the Proxy must outlive it until ProxyStop.
  p->thread = std::thread(Relay, p);
  return true;
}

void ProxyStop(Proxy* p) {
  p->stop = true;
  if (p->thread.joinable()) p->thread.join();
  if (p->socket >= 0) close(p->socket);
  p->socket = -1;
}

}  // namespace udp_proxy
