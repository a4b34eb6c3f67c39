// Animation sequences: timings that follow from counting before comparing,
// and the hold, loop and jump codes.
#include <gtest/gtest.h>

#include <vector>

#include "draw/draw.h"

namespace {

// Returns the values of count calls to AnimAdvance, in order.
std::vector<int> Advances(AnimState& state, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(AnimAdvance(state));
  return out;
}

// A zeroed state on the given table with the sequence already started, before any advance.
AnimState Started(const AnimFrame* const* sequences, int sequence) {
  AnimState state{};
  state.sequences = sequences;
  AnimStart(state, sequence);
  return state;
}

// Expected values as runs of (value, how many advances in a row).
std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
  // Expands runs, for example {{2, 9}, {3, 20}} into nine 2s followed by twenty 3s.
  std::vector<int> out;
  for (auto [value, n] : runs) out.insert(out.end(), n, value);
  return out;
}

// Index 3 ends the table with a null. Standing shows value 1 for the largest int duration and then
// loops. Take and wind-up each end on ANIM_END.
TEST(AnimSequences, CharaTableShape) {
  EXPECT_EQ(charaSequences[3], nullptr);
  const AnimFrame stand[] = {{1, 2147483647, 1}, {ANIM_LOOP, 0, 1}};
  const AnimFrame take[] = {{2, 10, 0}, {3, 20, 0}, {ANIM_END, 0, 1}};
  const AnimFrame windUp[] = {{4, 30, 0}, {5, 60, 0}, {ANIM_END, 0, 1}};
  const AnimFrame* want[] = {stand, take, windUp};
  const int lengths[] = {2, 3, 3};
  for (int s = 0; s < 3; ++s) {
    for (int e = 0; e < lengths[s]; ++e) {
      SCOPED_TRACE(testing::Message() << "sequence " << s << " entry " << e);
      EXPECT_EQ(charaSequences[s][e].value, want[s][e].value);
      EXPECT_EQ(charaSequences[s][e].duration, want[s][e].duration);
      EXPECT_EQ(charaSequences[s][e].flag, want[s][e].flag);
    }
  }
}

TEST(AnimSequences, TakeAndWindUpTimings) {
  struct Case {
    int sequence;
    std::vector<int> values;
  };
  // Take from a fresh start: advances 1 to 9 return 2. The tenth reaches duration 10 and already
  // returns 3, so 3 shows 20 times in all. Then ANIM_END comes.
  const Case cases[] = {
      // The first entry of a fresh start shows one advance short of its duration.
      {1, Runs({{2, 9}, {3, 20}, {ANIM_END, 1}})},
      {2, Runs({{4, 29}, {5, 60}, {ANIM_END, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    AnimState state = Started(charaSequences, c.sequence);
    EXPECT_EQ(Advances(state, static_cast<int>(c.values.size())), c.values);
    EXPECT_EQ(AnimCurrent(state), ANIM_END);
  }
}

TEST(AnimSequences, StandingLoopsBackAtTheCounterLimit) {
  AnimState state = Started(charaSequences, 0);
  EXPECT_EQ(AnimAdvance(state), 1);
  // The next advance counts to 2147483646, one below the duration of 2147483647. The one after
  // reaches the duration exactly, so the tick never has to pass the int maximum.
  state.tick = 2147483645;
  EXPECT_EQ(AnimAdvance(state), 1);  // tick 2147483646: still on entry 0
  EXPECT_EQ(state.step, 0);
  EXPECT_EQ(AnimAdvance(state), 1);  // reaches the duration, loops to entry 0
  EXPECT_EQ(state.step, 0);
  EXPECT_EQ(state.tick, 0);
}

TEST(AnimSequences, ControlCodes) {
  // ANIM_HOLD keeps returning the entry before it, here 7 for all 12 advances.
  const AnimFrame hold[] = {{7, 3, 0}, {ANIM_HOLD, 0, 0}};
  const AnimFrame loop[] = {{7, 3, 0}, {8, 2, 0}, {ANIM_LOOP, 0, 0}};
  const AnimFrame jump[] = {{5, 2, 0}, {ANIM_JUMP, 2, 0}};
  const AnimFrame target[] = {{9, 4, 0}, {ANIM_HOLD, 0, 0}};
  const AnimFrame* const table[] = {hold, loop, jump, nullptr};
  const AnimFrame* const jumpTable[] = {jump, hold, target, nullptr};

  AnimState held = Started(table, 0);
  EXPECT_EQ(Advances(held, 12), Runs({{7, 12}}));

  AnimState looped = Started(table, 1);
  // Starting gives two 7s. After that each entry shows its full duration, 8 twice and then 7 three
  // times after the loop.
  EXPECT_EQ(Advances(looped, 12), (std::vector<int>{7, 7, 8, 8, 7, 7, 7, 8, 8, 7, 7, 7}));

  // The advance that steps onto the jump already returns the target's first value.
  AnimState jumped = Started(jumpTable, 0);
  // The jump entry's duration field, 2, picks sequence 2 of jumpTable. Value 5 shows once, which
  // is duration 2 minus the start's one.
  EXPECT_EQ(Advances(jumped, 6), Runs({{5, 1}, {9, 5}}));
  EXPECT_EQ(jumped.sequence, 2);
  EXPECT_EQ(jumped.step, 0);
}

TEST(AnimSequences, StartTakesEffectAtOnce) {
  AnimState state = Started(charaSequences, 1);
  Advances(state, 15);
  // Restarting fifteen advances into take resets step and tick but keeps the table. Wind-up's
  // first entry, 4, then shows 29 times, 30 less one as for any fresh start.
  AnimStart(state, 2);
  EXPECT_EQ(AnimCurrent(state), 4);
  EXPECT_EQ(state.step, 0);
  EXPECT_EQ(state.tick, 0);
  EXPECT_EQ(state.sequences, charaSequences);
  EXPECT_EQ(Advances(state, 29), Runs({{4, 29}}));
  EXPECT_EQ(AnimAdvance(state), 5);
}

}  // namespace
