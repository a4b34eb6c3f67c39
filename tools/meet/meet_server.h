// The meeting point's rooms, limits and relay, without a socket: a datagram
// goes in with its source address and the time, the datagrams to send come out.
// The main loop (meet_main.cpp) and the tests drive it alike.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "meet_wire.h"

struct MeetLimits {
  uint32_t maxRooms = 4096;
  uint32_t roomsPerIp = 4;
  uint32_t newRoomsPerSecond = 50;  // all sources together
  uint32_t maxSources = 16384;      // source addresses tracked for the limits
  uint32_t messagesPerSecond = 20;  // per source address, the meeting point's own messages
  uint32_t allMessagesPerSecond = 5000;  // all sources together
  uint32_t guessesPerMinute = 10;   // joins naming no room, per source address
  uint32_t totalGuessesPerSecond = 100;
  uint32_t relayPerSecond = 500;    // datagrams relayed per member
  uint32_t relayBytes = 1500;       // the largest datagram relayed
  uint32_t idleMs = 60000;          // a room nobody speaks in for this long closes
  uint32_t confirmMs = 10000;       // a member must prove its address within this
};

struct MeetBucket {
  double tokens;
  uint32_t atMs;
  bool started;
};

struct MeetSource {
  uint32_t rooms;  // rooms this address opened that are still open
  MeetBucket messages;
  MeetBucket guesses;
  uint32_t lastMs;
};

struct MeetRoom {
  std::string code;
  uint32_t nonce;
  MeetAddress host, hostPrivate;
  MeetAddress guest, guestPrivate;  // guest.port 0: nobody has joined
  bool hostConfirmed, guestConfirmed;
  uint32_t openedMs, joinedMs, lastMs;
  bool relaying;
  MeetBucket relay[2];  // from the host, from the guest
};

struct MeetCounters {
  uint64_t received, malformed, strays, limited, relayed, relayDropped, sent;
  uint64_t roomsOpened, roomsClosed, joins, guesses, refusedFull, busy;
};

struct MeetSend {
  MeetAddress to;
  std::vector<uint8_t> bytes;
};

struct MeetServer {
  MeetLimits limits;
  uint64_t random;            // the tests' seeded generator, when `entropy` is null
  uint64_t (*entropy)();      // the kernel's random numbers, in the real server
  std::map<std::string, MeetRoom> rooms;
  std::unordered_map<uint64_t, std::string> members;  // address -> room code
  std::unordered_map<uint32_t, MeetSource> sources;   // by IPv4 address
  MeetBucket newRooms;
  MeetBucket allMessages;
  MeetBucket allGuesses;
  MeetCounters counters;
  std::vector<std::string> events;  // one line per room event, for the log
};

void MeetServerStart(MeetServer* s, const MeetLimits& limits, uint64_t seed);
// One datagram from `from`; what must be sent in return goes to `out`.
void MeetServerReceive(MeetServer* s, uint32_t nowMs, MeetAddress from, const uint8_t* data,
                       size_t size, std::vector<MeetSend>* out);
// Closes rooms gone idle or never proved, and forgets quiet sources.
void MeetServerTick(MeetServer* s, uint32_t nowMs);
// A rough count of the bytes the server holds, for the probes' bound.
size_t MeetServerFootprint(const MeetServer& s);

// meet_limits.cpp
bool MeetBucketTake(MeetBucket* b, uint32_t nowMs, double perSecond, double burst);
// The source's record, made when there is room for it; null when the table is full.
MeetSource* MeetSourceOf(MeetServer* s, uint32_t ip, uint32_t nowMs);
void MeetForgetQuietSources(MeetServer* s, uint32_t nowMs);
uint64_t MeetAddressKey(const MeetAddress& a);
uint64_t MeetNextRandom(MeetServer* s);
