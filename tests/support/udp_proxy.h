// A UDP proxy on 127.0.0.1 between an online guest and its host, for the
// tests of a network that alters, loses or cuts datagrams: the guest joins
// the proxy's port, and every datagram either way passes through a fault
// that may change it or drop it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace udp_proxy {

struct Datagram {
  std::vector<uint8_t> bytes;
  bool toHost;      // from the guest to the host
  uint32_t ms;      // real milliseconds since the proxy started
  uint64_t number;  // datagrams seen either way before this one
};

// What becomes of a datagram: dropped (kDrop), or passed on, as changed,
// after that many milliseconds. Called on the proxy's own thread only.
constexpr int kDrop = -1;
using Fault = std::function<int(Datagram&)>;

struct Proxy {
  int socket = -1;
  uint16_t port = 0;      // where the guest joins
  uint16_t hostPort = 0;  // where the host listens
  Fault fault;
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> passed{0};
  std::atomic<uint32_t> dropped{0};
  std::atomic<uint32_t> altered{0};  // counted by the fault itself
  std::thread thread;
};

// Binds a free port on 127.0.0.1 and starts relaying to the host's port.
bool ProxyStart(Proxy* p, uint16_t hostPort, Fault fault);
void ProxyStop(Proxy* p);

}  // namespace udp_proxy
