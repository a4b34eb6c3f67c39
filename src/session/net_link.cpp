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

bool MakeHost(NetLink* link, const ENetAddress* address, int peers, std::string* error) {
  if (!Initialise(error)) return false;
  std::memset(link->peers, 0, sizeof link->peers);
  ENetHost* host = enet_host_create(address, static_cast<size_t>(peers), kNetChannelCount, 0, 0);
  if (!host) {
    *error = address ? "cannot listen on port " + std::to_string(address->port) +
                           " (is another program using it?)"
                     : "cannot open a network socket";
    return false;
  }
  host->maximumPacketSize = kEnetPacketLimit;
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
  if (enet_host_service(host, &event, waitMs) <= 0) return false;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      int slot = SlotOf(link, event.peer);
      if (slot < 0) slot = FreeSlot(link);
      if (slot < 0) {
        enet_peer_reset(event.peer);
        return false;
      }
      link->peers[slot] = event.peer;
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

uint32_t NetLinkRealMs() { return enet_time_get(); }

int32_t NetLinkRoundTripMs(const NetLink* link, int peer) {
  if (peer < 0 || peer >= kNetMaxPeers || !link->peers[peer]) return -1;
  return static_cast<int32_t>(static_cast<const ENetPeer*>(link->peers[peer])->roundTripTime);
}

bool NetSplitAddress(const std::string& text, std::string* address, uint16_t* port) {
  const size_t colon = text.rfind(':');
  *port = kNetDefaultPort;
  if (colon == std::string::npos) {
    *address = text;
    return !text.empty();
  }
  *address = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  if (address->empty() || digits.empty() || digits.size() > 5) return false;
  long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 65535) return false;
  *port = static_cast<uint16_t>(v);
  return true;
}
