// The game's side of the meeting point (torvane-meet): the host registers a
// room and shows its code, the guest joins with the code, both send punch
// datagrams from their ENet socket to the other's public and private
// addresses, and the guest connects directly when the punches got through
// both ways, or through the meeting point's relay when they did not.
#pragma once
#include <cstdint>
#include <string>

#include "session/online.h"

// How long each step may take; the README and docs/online.md state them.
constexpr uint32_t kMeetAnswerMs = 5000;   // the meeting point's first answer
constexpr uint32_t kMeetRetryMs = 250;     // between two asks, and the host's polls
constexpr uint32_t kPunchMs = 3000;        // punching before the guest turns to the relay
constexpr uint32_t kPunchEveryMs = 100;
constexpr uint32_t kHostPunchMs = 15000;   // the host punches this long for one guest
constexpr uint32_t kMeetKeepMs = 1000;     // polls that keep the room while punching

enum MeetStage {
  kMeetIdle,      // no meeting point in this session
  kMeetAsking,    // register or join sent, no answer yet
  kMeetOpen,      // host: the room is open, waiting for a guest
  kMeetPunching,  // both: the other's addresses known, punching
  kMeetDialled,   // guest: connecting, directly or through the relay
  kMeetDone,      // host: the guest connected
};

struct MeetClient {
  MeetStage stage;
  bool host;
  std::string meetText;   // the meeting point as "a.b.c.d:port"
  uint32_t meetIp;        // host order
  uint16_t meetPort;
  std::string code;
  uint32_t nonce;
  uint32_t peerPublicIp, peerPrivateIp;
  uint16_t peerPublicPort, peerPrivatePort;
  uint32_t ownPrivateIp;
  uint16_t ownPort;
  bool heardPeer;          // a punch from the other arrived
  bool pathProved;         // a punch saying the other heard ours arrived
  uint32_t provedIp;
  uint16_t provedPort;
  bool relayed;
  uint32_t roundTripMs;    // ENet's smoothed round trip, last seen
  uint8_t lastStatus;      // the last answer's status, kMeetStatusNone for none yet
  uint32_t stageMs, lastAskMs, lastPunchMs, lastKeepMs;
};

extern MeetClient meetClient;

// Takes TORVANE_MEET as the meeting point when no --meet was given; true when
// this session goes through a meeting point (a host with one, or a guest whose
// --join names a code).
bool MeetWanted(OnlineOptions* o);
// Starts meeting on the session's open link. False with the reason.
bool MeetOpen(const OnlineOptions& o, std::string* error);
bool MeetActive();
// True while the meeting point relays this session's traffic.
bool MeetRelayed();
// One step while the session waits: asks, punches, decides the path. False
// ends the session (the reason is in the trace).
bool MeetTick();
// True when the guest has started connecting (or there is no meeting point).
bool MeetDialled();
// The guest's connection attempt failed in ENet: try the same path again.
bool MeetRedial();
// The other machine connected from `address`: says whether it is relayed.
void MeetConnected(const std::string& address);
// Tells the meeting point the room can close.
void MeetClose();
// What the waiting screen shows: up to three lines.
void MeetScreenLines(std::string lines[3]);
