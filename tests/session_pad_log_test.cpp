// The session's pads by frame forget the frames nothing needs again, so a
// long session holds the same few bytes at its millionth frame as at its
// thousandth, and every frame still held reads back as it was written.
#include <gtest/gtest.h>

#include "session/pad_log.h"

namespace {

uint8_t PadOf(uint32_t f) { return static_cast<uint8_t>((f * 7) & 0x3F); }

TEST(PadLog, HoldsOnlyWhatIsStillNeededHoweverLongTheSession) {
  // Frames still needed trail the newest by up to this many (the unconfirmed
  // and unacknowledged ones).
  const uint32_t lags[] = {0, 8, 64, 500};
  for (uint32_t lag : lags) {
    SCOPED_TRACE(lag);
    PadLog log{};
    size_t mostHeld = 0;
    for (uint32_t f = 0; f < 1000000; ++f) {
      PadLogPush(&log, PadOf(f));
      PadLogForget(&log, f >= lag ? f - lag : 0);
      mostHeld = std::max(mostHeld, PadLogHeldBytes(log));
      if (f % 99991 == 0) {
        const uint32_t oldest = f >= lag ? f - lag : 0;
        ASSERT_LE(log.base, oldest);
        for (uint32_t g = oldest; g <= f; ++g) ASSERT_EQ(PadLogAt(log, g), PadOf(g)) << g;
      }
    }
    EXPECT_EQ(PadLogEnd(log), 1000000u);
    EXPECT_LE(mostHeld, 4096u + 2 * lag);
  }
}

TEST(PadLog, KeepsTheLastPadAsTheGuessForTheFramesPastIt) {
  PadLog log{};
  for (uint32_t f = 0; f < 5000; ++f) PadLogPush(&log, PadOf(f));
  PadLogForget(&log, 100000);
  ASSERT_EQ(PadLogEnd(log), 5000u);
  EXPECT_EQ(log.base, 4999u);
  EXPECT_EQ(PadLogAt(log, 4999), PadOf(4999));
  // A frame set past the end extends the log up to it.
  PadLogSet(&log, 5003, 0x21);
  EXPECT_EQ(PadLogEnd(log), 5004u);
  EXPECT_EQ(PadLogAt(log, 5003), 0x21);
}

}  // namespace
