// The meeting point's messages, spoken by torvane-meet and by the game. Every
// message is one datagram of exactly kMeetMessageBytes, so an answer is never
// bigger than the question that caused it. The first two bytes, read as ENet's
// header, name a peer no ENet host of ours has (0xFFE), so a message that
// reaches ENet by mistake is dropped there, and a datagram that does not open
// with the magic is never one of ours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMeetMessageBytes = 32;
constexpr uint8_t kMeetVersion = 1;
constexpr uint16_t kMeetDefaultPort = 7386;
constexpr size_t kMeetCodeLength = 6;
// Letters that cannot be taken for another letter or a digit when read aloud
// or off a screen: no B, I, O, S or Z.
constexpr char kMeetCodeAlphabet[] = "ACDEFGHJKLMNPQRTUVWXY";
constexpr size_t kMeetCodeSymbols = sizeof kMeetCodeAlphabet - 1;

enum MeetType : uint8_t {
  kMeetRegister = 1,  // host -> meet: open a room
  kMeetJoin = 2,      // guest -> meet: join the room `code`
  kMeetPoll = 3,      // member -> meet: still here; what is the room's state?
  kMeetLeave = 4,     // member -> meet: close the room
  kMeetRoom = 5,      // meet -> member: the room's state (the answer to each of the above)
  kMeetPunch = 6,     // member -> member: opens the way through both NATs
};

enum MeetStatus : uint8_t {
  kMeetStatusNone = 0,
  kMeetWaiting = 1,  // the room is open, nobody has joined
  kMeetJoined = 2,   // both are in: the addresses are the other member's
  kMeetNoRoom = 3,   // no room has that code (or never had, or it expired)
  kMeetFull = 4,     // the room has its guest
  kMeetBusy = 5,     // the meeting point is at one of its limits
  kMeetClosed = 6,   // the room was closed (an answer to leave)
};

// An IPv4 address and port, in host order; 0.0.0.0:0 is "none".
struct MeetAddress {
  uint32_t ip;
  uint16_t port;
};
inline bool operator==(const MeetAddress& a, const MeetAddress& b) {
  return a.ip == b.ip && a.port == b.port;
}
inline bool operator!=(const MeetAddress& a, const MeetAddress& b) { return !(a == b); }

struct MeetMessage {
  MeetType type;
  MeetStatus status;
  uint8_t flags;             // punch: kMeetPunchHeard
  char code[kMeetCodeLength];  // room code; zero bytes when the message has none
  MeetAddress first;         // register/join: own private; room: the other's public
  MeetAddress second;        // room: the other's private
  uint32_t nonce;            // the room's secret: proves a member heard the meeting point
};

// Punch flag: the sender has heard the receiver's punches.
constexpr uint8_t kMeetPunchHeard = 1;

// True when the datagram opens with the meeting point's magic (and so is never
// relayed or handed to ENet).
bool MeetLooksLikeMessage(const uint8_t* data, size_t size);
// Strict: exactly kMeetMessageBytes, the magic and version, a known type and
// status, a code of alphabet letters or all zero bytes, known flags only, and
// zero reserved bytes. False refuses the datagram.
bool MeetRead(const uint8_t* data, size_t size, MeetMessage* out);
std::vector<uint8_t> MeetWrite(const MeetMessage& m);
MeetMessage MeetMake(MeetType type, const std::string& code);

// A code as a player types it: trims nothing, upper-cases letters; false when it
// is not kMeetCodeLength letters of the alphabet.
bool MeetNormaliseCode(const std::string& text, std::string* code);
std::string MeetCodeText(const char code[kMeetCodeLength]);
std::string MeetAddressText(const MeetAddress& a);
