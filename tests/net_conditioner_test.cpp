// The network conditioner: delay, jitter, loss, duplication and reordering by
// the sender's clock, the same for the same seed.
#include <gtest/gtest.h>

#include <vector>

#include "session/net_conditioner.h"

namespace {

// Records the millisecond a packet came out and its id, which is the packet's only byte.
struct Arrival {
  uint32_t ms;
  uint8_t id;
  bool operator==(const Arrival&) const = default;
};

// Sends one packet a frame (11 ms) for `count` frames and collects what comes
// out, millisecond by millisecond.
std::vector<Arrival> Conditioned(const NetConditions& k, uint64_t seed, int count, bool reliable = false) {
  NetConditioner c;
  NetConditionerStart(&c, k, seed);
  std::vector<Arrival> out;
  // Runs 1000 ms past the last send, so every packet still held at that point has time to come
  // out.
  for (uint32_t ms = 0; ms < static_cast<uint32_t>(count) * 11 + 1000; ++ms) {
    if (ms % 11 == 0 && ms / 11 < static_cast<uint32_t>(count)) {
      // Each packet's only byte is its frame number, so arrival order can be checked against send
      // order.
      NetConditionerSend(&c, ms, 0, 1, reliable, {static_cast<uint8_t>(ms / 11)});
    }
    NetHeldPacket p;
    while (NetConditionerTakeDue(&c, ms, &p)) out.push_back({ms, p.bytes[0]});
  }
  return out;
}

TEST(NetConditioner, DelayHoldsEveryPacketExactlyThatLong) {
  NetConditions k;
  k.delayMs = 60;
  const auto out = Conditioned(k, 1, 10);
  ASSERT_EQ(out.size(), 10u);
  // Packet i, sent at 11 * i ms, must arrive at exactly 60 + 11 * i; for i = 3, that is 93 ms.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], (Arrival{uint32_t(60 + 11 * i), uint8_t(i)}));
}

TEST(NetConditioner, JitterStaysWithinItsBoundsAndCanReorder) {
  NetConditions k;
  k.delayMs = 60;
  k.jitterMs = 20;
  const auto out = Conditioned(k, 7, 200);
  ASSERT_EQ(out.size(), 200u);
  bool reordered = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t sent = 11u * out[i].id;
    // Delay 60 with jitter 20 allows arrivals 40 to 80 ms after sending. With sends 11 ms apart
    // and a 40 ms spread, a later packet can overtake an earlier one.
    EXPECT_GE(out[i].ms, sent + 40);
    EXPECT_LE(out[i].ms, sent + 80);
    if (i > 0 && out[i].id < out[i - 1].id) reordered = true;
  }
  EXPECT_TRUE(reordered);
}

TEST(NetConditioner, LossDuplicationAndReorderingHappenAtAboutTheirRates) {
  NetConditions k;
  k.lossPercent = 5;
  k.duplicatePercent = 10;
  k.reorderPercent = 10;
  NetConditioner c;
  NetConditionerStart(&c, k, 99);
  // Sends 4000 packets at one per ms. The 200 is 5% lost, and each 380 is 10% of the 3800 expected
  // to survive loss.
  for (uint32_t i = 0; i < 4000; ++i) NetConditionerSend(&c, i, 0, 1, false, {1});
  EXPECT_NEAR(c.lost, 200, 60);
  EXPECT_NEAR(c.duplicated, 380, 80);
  EXPECT_NEAR(c.reordered, 380, 80);
  // Nothing is taken here, so every survivor and every duplicate is still held: sent minus lost
  // plus duplicated.
  EXPECT_EQ(c.held.size(), 4000 - c.lost + c.duplicated);
}

TEST(NetConditioner, ReliablePacketsAreNeverLostAndKeepTheirOrder) {
  NetConditions k;
  k.delayMs = 30;
  k.jitterMs = 25;
  k.lossPercent = 50;
  k.duplicatePercent = 50;
  k.reorderPercent = 50;
  // Even with half lost, duplicated and reordered, every reliable packet arrives exactly once and
  // in send order.
  const auto out = Conditioned(k, 3, 100, true);
  ASSERT_EQ(out.size(), 100u);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].id, i);
}

TEST(NetConditioner, TheSameSeedConditionsTheSameWay) {
  NetConditions k;
  k.delayMs = 60;
  k.jitterMs = 20;
  k.lossPercent = 5;
  k.reorderPercent = 5;
  // The same seed must give identical arrivals, and seeds 5 and 6 must differ somewhere in 300
  // packets.
  EXPECT_EQ(Conditioned(k, 5, 300), Conditioned(k, 5, 300));
  EXPECT_NE(Conditioned(k, 5, 300), Conditioned(k, 6, 300));
}

}  // namespace
