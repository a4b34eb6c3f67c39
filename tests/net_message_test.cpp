// The session's messages: what is written reads back, and what is not a
// well-formed message is refused without reading past the packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/net_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(NetMessage, EveryMessageReadsBackAsWritten) {
  NetMessage m;
  // Hello carries the protocol number and the version text.
  ASSERT_EQ(NetMessageRead(NetWriteHello(3, "1.2.0").data(), NetWriteHello(3, "1.2.0").size(), &m),
            kNetReadOk);
  EXPECT_EQ(m.type, kNetHello);
  EXPECT_EQ(m.protocol, 3);
  EXPECT_EQ(m.version, "1.2.0");

  const Bytes refuse = NetWriteRefuse(kRefuseBusy, 1, "v");
  ASSERT_EQ(NetMessageRead(refuse.data(), refuse.size(), &m), kNetReadOk);
  EXPECT_EQ(m.type, kNetRefuse);
  EXPECT_EQ(m.reason, kRefuseBusy);

  const Bytes start = NetWriteStart(1234, Bytes{9, 8, 7});
  ASSERT_EQ(NetMessageRead(start.data(), start.size(), &m), kNetReadOk);
  EXPECT_EQ(m.seed, 1234u);
  EXPECT_EQ(m.state, (Bytes{9, 8, 7}));

  // The pad bytes stay within 0x3F, so none are altered by the masking the next test shows.
  const uint8_t pads[3] = {0x01, 0x3F, 0x12};
  // The four numbers are ack, frame, first and the signed advantage, which come back as written.
  const Bytes input = NetWriteInput(40, 52, 44, -3, pads, 3);
  ASSERT_EQ(NetMessageRead(input.data(), input.size(), &m), kNetReadOk);
  EXPECT_EQ(m.ack, 40u);
  EXPECT_EQ(m.frame, 52u);
  EXPECT_EQ(m.first, 44u);
  EXPECT_EQ(m.advantage, -3);
  EXPECT_EQ(m.pads, (Bytes{0x01, 0x3F, 0x12}));

  const Bytes sum = NetWriteChecksum(170, 0x1122334455667788ULL);
  ASSERT_EQ(NetMessageRead(sum.data(), sum.size(), &m), kNetReadOk);
  EXPECT_EQ(m.frame, 170u);
  EXPECT_EQ(m.checksum, 0x1122334455667788ULL);

  const Bytes bye = NetWriteGoodbye(kGoodbyeDesync, 85);
  ASSERT_EQ(NetMessageRead(bye.data(), bye.size(), &m), kNetReadOk);
  EXPECT_EQ(m.reason, kGoodbyeDesync);
  EXPECT_EQ(m.frame, 85u);
}

TEST(NetMessage, UnknownPadBitsAreMaskedOff) {
  // Only the low six bits survive: 0xFF reads as 0x3F and 0xC3 as 0x03.
  const uint8_t pads[2] = {0xFF, 0xC3};
  const Bytes input = NetWriteInput(0, 0, 0, 0, pads, 2);
  NetMessage m;
  ASSERT_EQ(NetMessageRead(input.data(), input.size(), &m), kNetReadOk);
  EXPECT_EQ(m.pads, (Bytes{0x3F, 0x03}));
}

// Copies the packet and changes one byte, so each bad case is built from a valid one.
Bytes WithByte(Bytes b, size_t at, uint8_t v) {
  b[at] = v;
  return b;
}
// Drops the last n bytes of a copy.
Bytes Cut(Bytes b, size_t n) {
  b.resize(b.size() - n);
  return b;
}
Bytes Plus(Bytes b, uint8_t v) {
  b.push_back(v);
  return b;
}

// Hello's version length is at byte 7 with its text from byte 8, input's pad count is at byte 14,
// and start's state length is at byte 5. The wrapping input starts at 0xFFFFFFFE, so its four pads
// would run past 0xFFFFFFFF.
TEST(NetMessage, MalformedPacketsAreRefused) {
  const uint8_t pads[4] = {1, 2, 3, 4};
  const Bytes hello = NetWriteHello(1, "abc");
  const Bytes input = NetWriteInput(1, 2, 3, 0, pads, 4);
  const Bytes start = NetWriteStart(1, Bytes(10, 5));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown type", {0x7F, 0, 0, 0}},
      {"type only", {kNetInput}},
      {"hello with a bad magic word", WithByte(hello, 1, 'X')},
      {"hello with an empty version", WithByte(Cut(hello, 3), 7, 0)},
      {"hello whose version runs past the packet", WithByte(hello, 7, 30)},
      {"hello with an unprintable version", WithByte(hello, 8, 0x07)},
      {"hello with a trailing byte", Plus(hello, 0)},
      {"input cut short", Cut(input, 1)},
      {"input with no pads", WithByte(Cut(input, 4), 14, 0)},
      {"input claiming more pads than it holds", WithByte(input, 14, 5)},
      {"input claiming more pads than allowed", WithByte(input, 14, 200)},
      {"input whose frames wrap", NetWriteInput(0, 0, 0xFFFFFFFE, 0, pads, 4)},
      {"start with a state longer than the packet", WithByte(start, 5, 11)},
      {"start with no state", NetWriteStart(1, Bytes{}) },
      {"checksum cut short", Cut(NetWriteChecksum(1, 2), 1)},
      {"goodbye with an unknown reason", WithByte(NetWriteGoodbye(kGoodbyeLeaving, 0), 1, 9)},
      {"refuse with an unknown reason", WithByte(NetWriteRefuse(kRefuseBusy, 1, "v"), 1, 0)},
  };
  for (const auto& c : cases) {
    NetMessage m;
    // Each case must read as malformed rather than oversized; all are far below
    // kNetMaxPacketBytes.
    EXPECT_EQ(NetMessageRead(c.bytes.data(), c.bytes.size(), &m), kNetReadMalformed) << c.what;
  }
}

TEST(NetMessage, OversizedPacketsAreRefusedBeforeReading) {
  // Builds a packet one byte over the cap. It is refused on size alone, before its zero body is
  // parsed.
  Bytes big(kNetMaxPacketBytes + 1, 0);
  big[0] = kNetStart;
  NetMessage m;
  EXPECT_EQ(NetMessageRead(big.data(), big.size(), &m), kNetReadOversized);
  const Bytes state(kNetMaxStateBytes + 1, 1);
  const Bytes start = NetWriteStart(1, state);
  // A state one byte over its cap must not read as ok. It may be refused as either oversized or
  // malformed.
  EXPECT_NE(NetMessageRead(start.data(), start.size(), &m), kNetReadOk);
}

}  // namespace
