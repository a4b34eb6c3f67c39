// Writing and strictly reading the session's messages. Every field is
// little-endian and every length is checked against the packet before use.
#include "session/net_message.h"

namespace {

// These four bytes start the body of each hello and refuse, right after the type byte and, for
// refuse, the reason byte.
constexpr uint8_t kMagic[4] = {'T', 'V', 'N', 'L'};

void Put8(std::vector<uint8_t>& b, uint8_t v) { b.push_back(v); }
// Writes the lowest byte first. For example, Put16(0x1234) appends 0x34 and then 0x12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A cursor that never reads past its end: every Take fails once short.
struct Reader {
  const uint8_t* data;
  size_t size;
  // at never exceeds size.
  size_t at;
  // ok is sticky: once false, every later Get returns 0, so a caller can check r.ok once after
  // several reads.
  bool ok;
};

bool Take(Reader& r, size_t n) {
  // Because at never exceeds size, size - at cannot underflow. Comparing the remaining bytes
  // avoids computing at + n, which could overflow for a huge n.
  if (!r.ok || r.size - r.at < n) {
    r.ok = false;
    return false;
  }
  return true;
}
uint8_t Get8(Reader& r) {
  if (!Take(r, 1)) return 0;
  return r.data[r.at++];
}
uint16_t Get16(Reader& r) {
  if (!Take(r, 2)) return 0;
  const uint16_t v = static_cast<uint16_t>(r.data[r.at] | (r.data[r.at + 1] << 8));
  r.at += 2;
  return v;
}
uint32_t Get32(Reader& r) {
  if (!Take(r, 4)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r.data[r.at + i]) << (8 * i);
  r.at += 4;
  return v;
}
uint64_t Get64(Reader& r) {
  if (!Take(r, 8)) return 0;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(r.data[r.at + i]) << (8 * i);
  r.at += 8;
  return v;
}

void PutVersion(std::vector<uint8_t>& b, uint16_t protocol, const std::string& version) {
  for (uint8_t m : kMagic) Put8(b, m);
  Put16(b, protocol);
  // A version longer than kNetMaxVersionLength is cut to 32 characters, so the length fits the
  // one-byte field.
  const size_t n = version.size() < kNetMaxVersionLength ? version.size() : kNetMaxVersionLength;
  Put8(b, static_cast<uint8_t>(n));
  b.insert(b.end(), version.begin(), version.begin() + static_cast<std::ptrdiff_t>(n));
}

// The magic word, the protocol and a printable version of 1..32 characters.
bool GetVersion(Reader& r, NetMessage* out) {
  for (uint8_t m : kMagic) {
    if (Get8(r) != m) return false;
  }
  out->protocol = Get16(r);
  const uint8_t n = Get8(r);
  // Take only checks that n bytes remain; they are consumed after each one passes the printable
  // check.
  if (!r.ok || n == 0 || n > kNetMaxVersionLength || !Take(r, n)) return false;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = r.data[r.at + i];
    // Only printable ASCII from space to tilde is accepted.
    if (c < 0x20 || c > 0x7E) return false;
  }
  out->version.assign(reinterpret_cast<const char*>(r.data + r.at), n);
  r.at += n;
  return true;
}

bool ReadStart(Reader& r, NetMessage* out) {
  out->seed = Get32(r);
  const uint32_t n = Get32(r);
  // The state must be 1 to kNetMaxStateBytes bytes long, and that many bytes must remain in the
  // packet.
  if (!r.ok || n == 0 || n > kNetMaxStateBytes || !Take(r, n)) return false;
  out->state.assign(r.data + r.at, r.data + r.at + n);
  r.at += n;
  return true;
}

bool ReadInput(Reader& r, NetMessage* out) {
  out->ack = Get32(r);
  out->frame = Get32(r);
  out->first = Get32(r);
  out->advantage = static_cast<int8_t>(Get8(r));
  const uint8_t n = Get8(r);
  // For example, first = UINT32_MAX - 1 with n = 3 is rejected by the wrap check that follows.
  if (!r.ok || n == 0 || n > kNetMaxInputsPerPacket || !Take(r, n)) return false;
  // A run of pads may not wrap the frame counter.
  if (out->first > UINT32_MAX - n) return false;
  out->pads.resize(n);
  for (size_t i = 0; i < n; ++i) out->pads[i] = r.data[r.at + i] & kNetPadBits;
  r.at += n;
  return true;
}

bool ReadBody(Reader& r, NetMessage* out) {
  switch (out->type) {
    case kNetHello:
      return GetVersion(r, out);
    case kNetRefuse:
      out->reason = Get8(r);
      // A refuse with an unknown reason is malformed.
      if (out->reason != kRefuseVersion && out->reason != kRefuseBusy) return false;
      return GetVersion(r, out);
    case kNetStart:
      return ReadStart(r, out);
    case kNetInput:
      return ReadInput(r, out);
    case kNetChecksum:
      out->frame = Get32(r);
      out->checksum = Get64(r);
      return r.ok;
    case kNetGoodbye:
      out->reason = Get8(r);
      out->frame = Get32(r);
      // Goodbye reasons above kGoodbyeDesync are refused.
      return r.ok && out->reason <= kGoodbyeDesync;
  }
  // Reached for a type byte that names no known message, including zero from an empty read.
  return false;
}

}  // namespace

NetReadResult NetMessageRead(const uint8_t* data, size_t size, NetMessage* out) {
  // Size is checked before the pointer, so an oversized packet gets its own result even if data is
  // null.
  if (size > kNetMaxPacketBytes) return kNetReadOversized;
  if (!data || size == 0) return kNetReadMalformed;
  *out = NetMessage{};
  Reader r{data, size, 0, true};
  out->type = static_cast<NetMessageType>(Get8(r));
  if (!ReadBody(r, out)) return kNetReadMalformed;
  // Trailing bytes mean the sender and we disagree about the layout.
  return r.at == size ? kNetReadOk : kNetReadMalformed;
}

std::vector<uint8_t> NetWriteHello(uint16_t protocol, const std::string& version) {
  std::vector<uint8_t> b;
  Put8(b, kNetHello);
  PutVersion(b, protocol, version);
  return b;
}

std::vector<uint8_t> NetWriteRefuse(NetRefuseReason reason, uint16_t protocol,
                                    const std::string& version) {
  std::vector<uint8_t> b;
  Put8(b, kNetRefuse);
  Put8(b, reason);
  PutVersion(b, protocol, version);
  return b;
}

std::vector<uint8_t> NetWriteStart(uint32_t seed, const std::vector<uint8_t>& state) {
  std::vector<uint8_t> b;
  Put8(b, kNetStart);
  Put32(b, seed);
  Put32(b, static_cast<uint32_t>(state.size()));
  b.insert(b.end(), state.begin(), state.end());
  return b;
}

std::vector<uint8_t> NetWriteInput(uint32_t ack, uint32_t frame, uint32_t first, int8_t advantage,
                                   const uint8_t* pads, size_t count) {
  // The count is clamped to kNetMaxInputsPerPacket so it fits the one-byte count field and stays
  // within the reader's limit.
  if (count > kNetMaxInputsPerPacket) count = kNetMaxInputsPerPacket;
  std::vector<uint8_t> b;
  Put8(b, kNetInput);
  Put32(b, ack);
  Put32(b, frame);
  Put32(b, first);
  Put8(b, static_cast<uint8_t>(advantage));
  Put8(b, static_cast<uint8_t>(count));
  b.insert(b.end(), pads, pads + count);
  return b;
}

std::vector<uint8_t> NetWriteChecksum(uint32_t frame, uint64_t checksum) {
  std::vector<uint8_t> b;
  Put8(b, kNetChecksum);
  Put32(b, frame);
  Put64(b, checksum);
  return b;
}

std::vector<uint8_t> NetWriteGoodbye(NetGoodbyeReason reason, uint32_t frame) {
  std::vector<uint8_t> b;
  Put8(b, kNetGoodbye);
  Put8(b, reason);
  Put32(b, frame);
  return b;
}
