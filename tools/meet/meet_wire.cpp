// Reading and writing the meeting point's fixed-size messages.
#include "meet_wire.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {0x0F, 0xFE, 'T', 'M'};
// Byte offsets within the 32-byte message: bytes 4 to 7 hold version, type, status and flags, and
// each address takes six bytes, four of IPv4 then two of port, so first runs 14 to 19 and second
// 20 to 25; the nonce fills 26 to 29 and two reserved zero bytes end it.
constexpr size_t kCodeAt = 8;
constexpr size_t kFirstAt = 14;
constexpr size_t kSecondAt = 20;
constexpr size_t kNonceAt = 26;
constexpr size_t kReservedAt = 30;

// Big-endian, high byte first: 0x1CDA becomes 0x1C then 0xDA.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v >> 16));
  Put16(p + 2, static_cast<uint16_t>(v));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) { return static_cast<uint32_t>(Get16(p)) << 16 | Get16(p + 2); }

// strchr would match the string's terminating zero, so a zero byte is excluded here.
bool InAlphabet(char c) { return c != 0 && std::strchr(kMeetCodeAlphabet, c) != nullptr; }

// A code is either all zero bytes, meaning no code, or six alphabet letters; a mix of letters and
// zeros fails.
bool CodeValid(const uint8_t* p) {
  bool allZero = true, allLetters = true;
  for (size_t i = 0; i < kMeetCodeLength; ++i) {
    allZero = allZero && p[i] == 0;
    allLetters = allLetters && InAlphabet(static_cast<char>(p[i]));
  }
  return allZero || allLetters;
}

}  // namespace

bool MeetLooksLikeMessage(const uint8_t* data, size_t size) {
  return size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

bool MeetRead(const uint8_t* data, size_t size, MeetMessage* out) {
  if (size != kMeetMessageBytes || !MeetLooksLikeMessage(data, size)) return false;
  if (data[4] != kMeetVersion) return false;
  const uint8_t type = data[5], status = data[6], flags = data[7];
  if (type < kMeetRegister || type > kMeetPunch) return false;
  if (status > kMeetClosed) return false;
  // Only room messages carry a status, and they must carry one, so a join with a status, or a room
  // without one, is refused.
  if ((type == kMeetRoom) != (status != kMeetStatusNone)) return false;
  // Only the heard flag is known, and only punches may set it.
  if (flags & ~kMeetPunchHeard || (flags && type != kMeetPunch)) return false;
  if (!CodeValid(data + kCodeAt)) return false;
  if (data[kReservedAt] != 0 || data[kReservedAt + 1] != 0) return false;
  MeetMessage m{};
  m.type = static_cast<MeetType>(type);
  m.status = static_cast<MeetStatus>(status);
  m.flags = flags;
  std::memcpy(m.code, data + kCodeAt, kMeetCodeLength);
  m.first = MeetAddress{Get32(data + kFirstAt), Get16(data + kFirstAt + 4)};
  m.second = MeetAddress{Get32(data + kSecondAt), Get16(data + kSecondAt + 4)};
  m.nonce = Get32(data + kNonceAt);
  *out = m;
  return true;
}

std::vector<uint8_t> MeetWrite(const MeetMessage& m) {
  // Zero-filled, so the reserved bytes stay zero as MeetRead requires.
  std::vector<uint8_t> b(kMeetMessageBytes, 0);
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  b[4] = kMeetVersion;
  b[5] = m.type;
  b[6] = m.status;
  b[7] = m.flags;
  std::memcpy(b.data() + kCodeAt, m.code, kMeetCodeLength);
  Put32(b.data() + kFirstAt, m.first.ip);
  Put16(b.data() + kFirstAt + 4, m.first.port);
  Put32(b.data() + kSecondAt, m.second.ip);
  Put16(b.data() + kSecondAt + 4, m.second.port);
  Put32(b.data() + kNonceAt, m.nonce);
  return b;
}

MeetMessage MeetMake(MeetType type, const std::string& code) {
  MeetMessage m{};
  m.type = type;
  // A longer code is cut to six; a shorter one leaves the rest zero, so an empty string gives the
  // all-zero "no code".
  std::memcpy(m.code, code.data(), code.size() < kMeetCodeLength ? code.size() : kMeetCodeLength);
  return m;
}

bool MeetNormaliseCode(const std::string& text, std::string* code) {
  if (text.size() != kMeetCodeLength) return false;
  std::string c;
  for (char ch : text) {
    // Only ASCII lower case is raised; "acd3fg" still fails at the digit.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (!InAlphabet(ch)) return false;
    c += ch;
  }
  *code = c;
  return true;
}

std::string MeetCodeText(const char code[kMeetCodeLength]) {
  // A leading zero byte marks no code, shown as "-".
  return code[0] ? std::string(code, kMeetCodeLength) : std::string("-");
}

std::string MeetAddressText(const MeetAddress& a) {
  return std::to_string(a.ip >> 24) + "." + std::to_string(a.ip >> 16 & 255) + "." +
         std::to_string(a.ip >> 8 & 255) + "." + std::to_string(a.ip & 255) + ":" +
         std::to_string(a.port);
}
