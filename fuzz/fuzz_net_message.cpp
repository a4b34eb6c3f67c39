// Fuzzes the online session's message reader: any bytes as a received packet.
// What it accepts must write back to the same bytes (masked pad bits aside)
// and keep within its limits.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "session/net_message.h"

namespace {

std::vector<uint8_t> Rewrite(const NetMessage& m) {
  switch (m.type) {
    case kNetHello: return NetWriteHello(m.protocol, m.version);
    case kNetRefuse: return NetWriteRefuse(static_cast<NetRefuseReason>(m.reason), m.protocol, m.version);
    case kNetStart: return NetWriteStart(m.seed, m.state);
    case kNetInput: return NetWriteInput(m.ack, m.frame, m.first, m.advantage, m.pads.data(), m.pads.size());
    case kNetChecksum: return NetWriteChecksum(m.frame, m.checksum);
    case kNetGoodbye: return NetWriteGoodbye(static_cast<NetGoodbyeReason>(m.reason), m.frame);
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NetMessage m;
  if (NetMessageRead(data, size, &m) != kNetReadOk) return 0;
  if (m.version.size() > kNetMaxVersionLength || m.state.size() > kNetMaxStateBytes ||
      m.pads.size() > kNetMaxInputsPerPacket) {
    std::abort();
  }
  for (uint8_t pad : m.pads) {
    if (pad & ~kNetPadBits) std::abort();
  }
  const std::vector<uint8_t> again = Rewrite(m);
  if (again.size() != size) std::abort();
  // Only the masked pad bits may differ from what came in.
  const size_t padsAt = m.type == kNetInput ? size - m.pads.size() : size;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t want = i >= padsAt ? (data[i] & kNetPadBits) : data[i];
    if (again[i] != want) std::abort();
  }
  return 0;
}
