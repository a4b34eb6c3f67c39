// The transport: ENet's UDP host and peers behind a few plain functions, with
// the network conditioner at its edge. net_link.cpp is the one file that
// includes ENet's header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "session/net_conditioner.h"

constexpr int kNetMaxPeers = 4;

struct NetLink {
  void* host;                 // the ENet host; null when closed
  void* peers[kNetMaxPeers];  // ENet peers by slot
  bool conditioned;
  NetConditioner conditioner;
  uint32_t sendsFailed;  // services whose sending the system refused (a link down)
};

// What went over the wire, counted as the network carries it: ENet's
// datagrams with their IPv4 and UDP headers.
struct NetTraffic {
  uint32_t packetsSent;
  uint32_t bytesSent;
  uint32_t packetsReceived;
  uint32_t bytesReceived;
  uint32_t sendsFailed;
};

enum NetEventType { kNetEventNone, kNetEventConnect, kNetEventReceive, kNetEventDisconnect };

struct NetEvent {
  NetEventType type;
  int peer;  // slot of the peer it concerns
  int channel;
  std::vector<uint8_t> bytes;
  std::string address;  // "a.b.c.d:port" of the peer
};

// Waits for guests on `port` (all addresses); room for `peers` connections.
bool NetLinkListen(NetLink* link, uint16_t port, int peers, std::string* error);
// Starts connecting to `address` (a name or a dotted address) on `port`; the
// peer gets slot 0, and a connect event says when it answered.
bool NetLinkConnect(NetLink* link, const char* address, uint16_t port, std::string* error);
// Conditions every packet sent from now on (tests and measurements only).
void NetLinkCondition(NetLink* link, const NetConditions& conditions, uint64_t seed);
// Sends what the conditioner holds and is due at `nowMs`, then waits up to
// `waitMs` real milliseconds for one event.
bool NetLinkService(NetLink* link, uint32_t nowMs, uint32_t waitMs, NetEvent* out);
// Queues a packet for a peer slot; it leaves on the next service.
void NetLinkSend(NetLink* link, uint32_t nowMs, int peer, int channel, bool reliable,
                 const std::vector<uint8_t>& bytes);
// Sends at once, past the conditioner: the refusal of a machine that is not
// in the session must leave before the disconnection that follows it.
void NetLinkSendDirect(NetLink* link, int peer, int channel, bool reliable,
                       const std::vector<uint8_t>& bytes);
// Gently disconnects a peer once what was queued for it has gone.
void NetLinkDisconnect(NetLink* link, int peer);
// Sends everything queued, conditioner or not, at once.
void NetLinkFlush(NetLink* link);
void NetLinkClose(NetLink* link);
NetTraffic NetLinkTrafficOf(const NetLink* link);
// ENet's monotonic millisecond clock, for timeouts measured in real time.
uint32_t NetLinkRealMs();
// Splits "ADDRESS", "ADDRESS:PORT", "[ADDRESS]" or "[ADDRESS]:PORT"; false,
// saying why in `why` when given, for a missing address, a port that is not
// 1..65535, or an IPv6 address (ENet 1.3 speaks IPv4 only).
bool NetSplitAddress(const std::string& text, std::string* address, uint16_t* port,
                     std::string* why = nullptr);
