// Asking the router to forward the host's UDP port: UPnP IGD first, then
// NAT-PMP, through the Debian libraries. The mapping has a lease, so one left
// behind by a crash expires; a session that ends removes it.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t kPortMapLeaseSeconds = 3600;
constexpr int kUpnpDiscoverMs = 1500;
constexpr int kNatPmpWaitMs = 1500;

enum PortMapWay { kPortMapNone, kPortMapUpnp, kPortMapNatPmp };

struct PortMap {
  PortMapWay way;
  uint16_t port;
  std::string publicAddress;  // as the router reports it, "" when unknown
  std::string controlUrl;     // UPnP: where to remove the mapping
  std::string serviceType;
};

extern PortMap portMap;

// Asks for `port` (outside) to `port` (this machine), UDP, and says on
// standard error which way worked or that neither did. Never fails the
// session: the meeting point or a forwarded port may still let guests in.
void PortMapOpen(uint16_t port);
// Removes the mapping made by PortMapOpen, if any.
void PortMapClose();
