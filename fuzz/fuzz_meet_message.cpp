// Fuzzes the meeting point: its strict message reader (what it accepts writes
// back to the same bytes), and its rooms fed the input cut into datagrams from
// a few addresses, where no answer may be bigger than the datagram that caused
// it and nothing may be relayed but between a room's two members.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "meet_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeetMessage m;
  if (MeetRead(data, size, &m)) {
    const std::vector<uint8_t> again = MeetWrite(m);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  }
  static MeetServer server;
  MeetServerStart(&server, MeetLimits{}, 1);
  std::vector<MeetSend> out;
  uint32_t now = 0;
  // Each datagram: a byte for its sender and length, then its bytes.
  for (size_t at = 0; at < size;) {
    const uint8_t head = data[at++];
    const MeetAddress from{0x0A000000u + (head & 3), static_cast<uint16_t>(1000 + (head >> 2 & 1))};
    const size_t length = std::min<size_t>(size - at, head >> 3 == 31 ? kMeetMessageBytes : head >> 3);
    out.clear();
    now += head & 0x40 ? 11000 : 1;
    MeetServerReceive(&server, now, from, data + at, length, &out);
    MeetServerTick(&server, now);
    for (const MeetSend& s : out) {
      const bool answer = s.to == from && s.bytes.size() <= length;
      bool relay = false;
      for (const auto& [code, room] : server.rooms) {
        relay = relay || (from == room.host && s.to == room.guest) || (from == room.guest && s.to == room.host);
      }
      if (!answer && !relay) std::abort();
    }
    at += length;
  }
  return 0;
}
