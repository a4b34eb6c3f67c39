// ENet behind the link's functions. Nothing else in the program touches a socket.
#include "session/net_link.h"

#include <enet/enet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "session/net_message.h"

namespace {

// ENet itself refuses anything bigger, so no packet can make us hold more.
constexpr size_t kEnetPacketLimit = kNetMaxPacketBytes * 2;
constexpr uint32_t kConnectData = 0x54564E4C;  // "TVNL"
// ENet gives up on a peer whose reliable packets go unanswered after 5 s by
// default, and after an outage of 2.5 s its doubling resend timer can next
// fire past that, ending a session that came back. The session's own 3 s
// silence rule is the one that decides; ENet's limits stay well behind it.
constexpr uint32_t kEnetTimeoutLimit = 1024;
constexpr uint32_t kEnetTimeoutMinimumMs = 10000;
constexpr uint32_t kEnetTimeoutMaximumMs = 30000;
// IPv4 (20 bytes) and UDP (8) headers around each datagram.
constexpr uint32_t kUdpIpHeaderBytes = 28;

bool Initialise(std::string* error) {
  static bool done = false;
  if (done) return true;
  if (enet_initialize() != 0) {
    *error = "ENet cannot start";
    return false;
  }
  std::atexit(enet_deinitialize);
  done = true;
  return true;
}

ENetHost* HostOf(NetLink* link) { return static_cast<ENetHost*>(link->host); }

int SlotOf(NetLink* link, ENetPeer* peer) {
  for (int i = 0; i < kNetMaxPeers; ++i) {
    if (link->peers[i] == peer) return i;
  }
  return -1;
}

int FreeSlot(NetLink* link) {
  for (int i = 0; i < kNetMaxPeers; ++i) {
    if (!link->peers[i]) return i;
  }
  return -1;
}

std::string AddressText(const ENetAddress& a) {
  char text[64] = "?";
  enet_address_get_host_ip(&a, text, sizeof text);
  return std::string(text) + ":" + std::to_string(a.port);
}

void SendNow(NetLink* link, int peer, int channel, bool reliable, const std::vector<uint8_t>& bytes) {
  if (peer < 0 || peer >= kNetMaxPeers || !link->peers[peer]) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  if (enet_peer_send(static_cast<ENetPeer*>(link->peers[peer]), static_cast<enet_uint8>(channel),
                     packet) != 0) {
    enet_packet_destroy(packet);
  }
}

// Our own limits on a peer, on both sides: ENet never ends the session
// before the silence rule does, and never throws our pads away itself when
// the round trip grows (its packet throttle): each packet repeats every pad
// not yet acknowledged, and a slow link needs them all.
void ConfigurePeer(ENetPeer* peer) {
  enet_peer_timeout(peer, kEnetTimeoutLimit, kEnetTimeoutMinimumMs, kEnetTimeoutMaximumMs);
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
}

bool MakeHost(NetLink* link, const ENetAddress* address, int peers, std::string* error) {
  if (!Initialise(error)) return false;
  std::memset(link->peers, 0, sizeof link->peers);
  link->sendsFailed = 0;
  ENetHost* host = enet_host_create(address, static_cast<size_t>(peers), kNetChannelCount, 0, 0);
  if (!host) {
    *error = address ? "cannot listen on port " + std::to_string(address->port) +
                           " (is another program using it?)"
                     : "cannot open a network socket";
    return false;
  }
  host->maximumPacketSize = kEnetPacketLimit;
  // Every datagram carries a CRC32, so one altered in flight is dropped as if
  // lost, and the pads it carried come again in the next.
  host->checksum = enet_crc32;
  link->host = host;
  return true;
}

}  // namespace

bool NetLinkListen(NetLink* link, uint16_t port, int peers, std::string* error) {
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  return MakeHost(link, &address, peers, error);
}

bool NetLinkConnect(NetLink* link, const char* name, uint16_t port, std::string* error) {
  if (!MakeHost(link, nullptr, 1, error)) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, name) != 0) {
    *error = std::string("cannot find the address ") + name;
    NetLinkClose(link);
    return false;
  }
  address.port = port;
  ENetPeer* peer = enet_host_connect(HostOf(link), &address, kNetChannelCount, kConnectData);
  if (!peer) {
    *error = "cannot start connecting";
    NetLinkClose(link);
    return false;
  }
  link->peers[0] = peer;
  return true;
}

void NetLinkCondition(NetLink* link, const NetConditions& conditions, uint64_t seed) {
  link->conditioned = NetConditionsActive(conditions);
  NetConditionerStart(&link->conditioner, conditions, seed);
}

bool NetLinkService(NetLink* link, uint32_t nowMs, uint32_t waitMs, NetEvent* out) {
  out->type = kNetEventNone;
  ENetHost* host = HostOf(link);
  if (!host) return false;
  NetHeldPacket due;
  while (link->conditioned && NetConditionerTakeDue(&link->conditioner, nowMs, &due)) {
    SendNow(link, due.peer, due.channel, due.reliable, due.bytes);
  }
  ENetEvent event;
  int got = enet_host_service(host, &event, waitMs);
  if (got < 0) {
    // A send the system refused (no route while a link is down) ends ENet's
    // service before it reads anything; what did arrive is read all the same.
    ++link->sendsFailed;
    got = enet_host_service(host, &event, 0);
  }
  if (got <= 0) return false;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      int slot = SlotOf(link, event.peer);
      if (slot < 0) slot = FreeSlot(link);
      if (slot < 0) {
        enet_peer_reset(event.peer);
        return false;
      }
      link->peers[slot] = event.peer;
      ConfigurePeer(event.peer);
      *out = NetEvent{kNetEventConnect, slot, 0, {}, AddressText(event.peer->address)};
      return true;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const int slot = SlotOf(link, event.peer);
      out->type = kNetEventReceive;
      out->peer = slot;
      out->channel = event.channelID;
      out->bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
      out->address = AddressText(event.peer->address);
      enet_packet_destroy(event.packet);
      return true;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const int slot = SlotOf(link, event.peer);
      if (slot >= 0) link->peers[slot] = nullptr;
      *out = NetEvent{kNetEventDisconnect, slot, 0, {}, AddressText(event.peer->address)};
      return true;
    }
    default:
      return false;
  }
}

void NetLinkSend(NetLink* link, uint32_t nowMs, int peer, int channel, bool reliable,
                 const std::vector<uint8_t>& bytes) {
  if (link->conditioned) {
    NetConditionerSend(&link->conditioner, nowMs, peer, channel, reliable, bytes);
    return;
  }
  SendNow(link, peer, channel, reliable, bytes);
}

void NetLinkSendDirect(NetLink* link, int peer, int channel, bool reliable,
                       const std::vector<uint8_t>& bytes) {
  SendNow(link, peer, channel, reliable, bytes);
}

void NetLinkDisconnect(NetLink* link, int peer) {
  if (peer < 0 || peer >= kNetMaxPeers || !link->peers[peer]) return;
  enet_peer_disconnect_later(static_cast<ENetPeer*>(link->peers[peer]), 0);
}

void NetLinkFlush(NetLink* link) {
  if (!link->host) return;
  for (NetHeldPacket& p : link->conditioner.held) SendNow(link, p.peer, p.channel, p.reliable, p.bytes);
  link->conditioner.held.clear();
  enet_host_flush(HostOf(link));
}

void NetLinkClose(NetLink* link) {
  if (link->host) enet_host_destroy(HostOf(link));
  link->host = nullptr;
  std::memset(link->peers, 0, sizeof link->peers);
  link->conditioner.held.clear();
}

NetTraffic NetLinkTrafficOf(const NetLink* link) {
  NetTraffic t{};
  t.sendsFailed = link->sendsFailed;
  const ENetHost* host = static_cast<const ENetHost*>(link->host);
  if (!host) return t;
  t.packetsSent = host->totalSentPackets;
  t.bytesSent = host->totalSentData + host->totalSentPackets * kUdpIpHeaderBytes;
  t.packetsReceived = host->totalReceivedPackets;
  t.bytesReceived = host->totalReceivedData + host->totalReceivedPackets * kUdpIpHeaderBytes;
  return t;
}

uint32_t NetLinkRealMs() { return enet_time_get(); }

namespace {

bool Refuse(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

bool ReadPort(const std::string& digits, uint16_t* port) {
  if (digits.empty() || digits.size() > 5) return false;
  long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  *port = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

bool NetSplitAddress(const std::string& text, std::string* address, uint16_t* port,
                     std::string* why) {
  *port = kNetDefaultPort;
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    // [ADDRESS] or [ADDRESS]:PORT, the way an IPv6 address is written with a port.
    const size_t close = text.find(']');
    if (close == std::string::npos) return Refuse(why, "a '[' without its ']'");
    *address = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return Refuse(why, "text after the ']' that is not :PORT");
  } else {
    const size_t colon = text.find(':');
    *address = text.substr(0, colon);
    if (colon != std::string::npos) rest = text.substr(colon);
    // A second colon can only be an IPv6 address written without brackets.
    if (rest.find(':', 1) != std::string::npos) *address = text;
  }
  if (address->find(':') != std::string::npos) {
    return Refuse(why, "IPv6 addresses are not supported (ENet 1.3 speaks IPv4 only)");
  }
  if (address->empty()) return Refuse(why, "no address");
  if (!rest.empty() && !ReadPort(rest.substr(1), port)) return Refuse(why, "the port must be 1 to 65535");
  return true;
}
