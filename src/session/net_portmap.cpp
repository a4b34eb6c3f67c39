// The router asked for the host's port. Blocking, bounded calls at the
// session's start (about 3 s at most when the router answers neither way) and
// at its end; the game does not run a thread for them.
#include "session/net_portmap.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>

#include <cstdio>

#include "shell/shell.h"

PortMap portMap;

namespace {

constexpr int kUpnpOnlyPermanentLeases = 725;

void Say(const std::string& text) {
  DebugTrace("online: %s", text.c_str());
  std::fprintf(stderr, "online: %s\n", text.c_str());
}

// UPnP IGD: find the router by SSDP, add the mapping to this machine's LAN
// address. Returns an empty string on success, else what went wrong.
std::string TryUpnp(uint16_t port) {
  int error = 0;
  UPNPDev* devices = upnpDiscover(kUpnpDiscoverMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  if (!devices) return "no UPnP router answered";
  UPNPUrls urls{};
  IGDdatas data{};
  char lan[64] = "";
  const int found = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
  freeUPNPDevlist(devices);
  if (found != 1) {
    if (found) FreeUPNPUrls(&urls);
    return "no connected UPnP internet gateway found";
  }
  const std::string number = std::to_string(port);
  const std::string lease = std::to_string(kPortMapLeaseSeconds);
  int r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, number.c_str(), number.c_str(), lan,
                              "Torvane", "UDP", nullptr, lease.c_str());
  if (r == kUpnpOnlyPermanentLeases) {
    // Some routers take only mappings without a lease: then the end of the
    // session is the only thing that removes it.
    r = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, number.c_str(), number.c_str(), lan,
                            "Torvane", "UDP", nullptr, "0");
  }
  if (r != 0) {
    const std::string why = std::string("the UPnP router refused the mapping: ") + strupnperror(r);
    FreeUPNPUrls(&urls);
    return why;
  }
  char external[40] = "";
  if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) == 0) {
    portMap.publicAddress = external;
  }
  portMap.controlUrl = urls.controlURL;
  portMap.serviceType = data.first.servicetype;
  FreeUPNPUrls(&urls);
  return "";
}

// Waits for one NAT-PMP answer of the given type, within our own limit
// rather than the library's retries (which go on for a minute).
bool NatPmpAnswer(natpmp_t* n, uint16_t type, natpmpresp_t* out) {
  for (int waited = 0; waited < kNatPmpWaitMs; waited += 50) {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(n->s, &fds);
    timeval step{0, 50000};
    select(n->s + 1, &fds, nullptr, nullptr, &step);
    const int r = readnatpmpresponseorretry(n, out);
    if (r == NATPMP_TRYAGAIN) continue;
    return r >= 0 && out->type == type;
  }
  return false;
}

std::string TryNatPmp(uint16_t port) {
  natpmp_t n{};
  if (initnatpmp(&n, 0, 0) < 0) return "no gateway for NAT-PMP";
  natpmpresp_t answer{};
  if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, port, kPortMapLeaseSeconds) < 0 ||
      !NatPmpAnswer(&n, NATPMP_RESPTYPE_UDPPORTMAPPING, &answer)) {
    closenatpmp(&n);
    return "no NAT-PMP answer from the gateway";
  }
  if (answer.pnu.newportmapping.mappedpublicport != port) {
    // Not the port guests are told; give it back.
    sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, answer.pnu.newportmapping.mappedpublicport, 0);
    closenatpmp(&n);
    return "the NAT-PMP gateway offered another port (" +
           std::to_string(answer.pnu.newportmapping.mappedpublicport) + ")";
  }
  if (sendpublicaddressrequest(&n) >= 0 && NatPmpAnswer(&n, NATPMP_RESPTYPE_PUBLICADDRESS, &answer)) {
    portMap.publicAddress = inet_ntoa(answer.pnu.publicaddress.addr);
  }
  closenatpmp(&n);
  return "";
}

}  // namespace

void PortMapOpen(uint16_t port) {
  portMap = PortMap{};
  portMap.port = port;
  const std::string upnp = TryUpnp(port);
  if (upnp.empty()) portMap.way = kPortMapUpnp;
  const std::string natpmp = upnp.empty() ? "" : TryNatPmp(port);
  if (!upnp.empty() && natpmp.empty()) portMap.way = kPortMapNatPmp;
  if (portMap.way == kPortMapNone) {
    Say("the router did not forward UDP port " + std::to_string(port) + ": " + upnp + "; " + natpmp);
    return;
  }
  const std::string where = portMap.publicAddress.empty() ? "this router's public address" : portMap.publicAddress;
  Say("the router forwards UDP port " + std::to_string(port) + " to this machine (" +
      (portMap.way == kPortMapUpnp ? "UPnP IGD" : "NAT-PMP") + ", lease " +
      std::to_string(kPortMapLeaseSeconds) + " s); guests can join with --join " + where + ":" +
      std::to_string(port));
}

void PortMapClose() {
  const std::string number = std::to_string(portMap.port);
  if (portMap.way == kPortMapUpnp) {
    const int r = UPNP_DeletePortMapping(portMap.controlUrl.c_str(), portMap.serviceType.c_str(),
                                         number.c_str(), "UDP", nullptr);
    DebugTrace("online: removed the UPnP mapping of UDP port %s: %s", number.c_str(),
               r == 0 ? "done" : strupnperror(r));
  } else if (portMap.way == kPortMapNatPmp) {
    natpmp_t n{};
    natpmpresp_t answer{};
    const bool done = initnatpmp(&n, 0, 0) >= 0 &&
                      sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, portMap.port, portMap.port, 0) >= 0 &&
                      NatPmpAnswer(&n, NATPMP_RESPTYPE_UDPPORTMAPPING, &answer);
    closenatpmp(&n);
    DebugTrace("online: removed the NAT-PMP mapping of UDP port %s: %s", number.c_str(),
               done ? "done" : "no answer");
  }
  portMap = PortMap{};
}
