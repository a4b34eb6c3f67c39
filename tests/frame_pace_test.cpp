// Frame pacing on the virtual clock: every read of the counter advances it 1 ms.
#include <gtest/gtest.h>

#include "hosts/headless/headless.h"
#include "shell/shell.h"

namespace {

// Calls FramePace(85) until it grants a frame; returns the calls it took.
int CallsUntilGranted() {
  int calls = 1;
  while (!FramePace(85)) ++calls;
  return calls;
}

TEST(FramePace, FirstCallGrantsAndThenEleven) {
  headless::Reset(5000);
  framePace = FramePaceState{false, 0};
  EXPECT_TRUE(FramePace(85));
  EXPECT_EQ(framePace.nextTick, 5001u + 11u);  // granted at the second read
  // Reads at 5002 .. 5011 are early; the one that returns 5012 is granted.
  EXPECT_EQ(CallsUntilGranted(), 11);
  EXPECT_EQ(framePace.nextTick, 5012u + 11u);
  EXPECT_EQ(CallsUntilGranted(), 11);
}

TEST(FramePace, RateZeroAlwaysGrantsAndLeavesTheDeadline) {
  headless::Reset(100);
  framePace = FramePaceState{true, 900};
  EXPECT_TRUE(FramePace(0));
  EXPECT_TRUE(FramePace(0));
  EXPECT_EQ(framePace.nextTick, 900u);
}

TEST(FramePace, KeepsPacingAcrossTheCounterWrap) {
  headless::Reset(0xFFFFFFF0u);
  framePace = FramePaceState{false, 0};
  EXPECT_TRUE(FramePace(85));
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(CallsUntilGranted(), 11) << frame;
  EXPECT_LT(headless::Now(), 0x100u);  // the counter wrapped on the way
}

}  // namespace
