// The game state as one value: the generator's numbers and its saved state,
// save and load of every record, the first differing record, and the refusal
// of states the game could never be in.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "input/input.h"
#include "session/random.h"
#include "session/state.h"
#include "shell/shell.h"

namespace {

// The C library's additive generator on a buffer of the test's own: the
// numbers the game drew before it kept its generator state itself.
std::vector<int> LibraryNumbers(uint32_t seed, int count) {
  // A 128-byte buffer gives the C library's additive generator its table of 31 words, the table
  // whose bounds RefusesAPositionOutsideTheTable probes.
  char buffer[128] = {};
  // Zeroed before initstate_r, which expects a fresh random_data.
  random_data data{};
  initstate_r(seed, buffer, sizeof buffer, &data);
  std::vector<int> numbers;
  for (int i = 0; i < count; ++i) {
    int32_t n = 0;
    // random_r writes through an int32_t, so each number lands in the vector as a plain int.
    random_r(&data, &n);
    numbers.push_back(n);
  }
  return numbers;
}

std::vector<int> GameNumbers(int count) {
  std::vector<int> numbers;
  // rand() draws from whatever state RandomSeed or RandomLoad last left, so these numbers show
  // which generator state is current.
  for (int i = 0; i < count; ++i) numbers.push_back(rand());
  return numbers;
}

TEST(Random, GivesTheLibrarysNumbersForEverySeed) {
  // The seeds include 0, the top bit alone and all ones, the edges of seeding, and each must give
  // the library's sequence number for number.
  for (uint32_t seed : {0u, 1u, 1000u, 1011u, 123456789u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    RandomSeed(seed);
    EXPECT_EQ(GameNumbers(400), LibraryNumbers(seed, 400));
  }
}

TEST(Random, ALoadedStateRepeatsItsNumbers) {
  RandomSeed(77);
  // Drawing 45 numbers first moves the position off the table's start, so the load must bring back
  // the position as well as the table.
  GameNumbers(45);  // a position part-way through the table
  uint8_t saved[kRandomStateSize];
  RandomSave(saved);
  const std::vector<int> first = GameNumbers(100);
  // Reseeding with another value means the matching numbers can only come from the loaded state.
  RandomSeed(5);
  ASSERT_TRUE(RandomLoad(saved));
  EXPECT_EQ(GameNumbers(100), first);
}

TEST(Random, RefusesAPositionOutsideTheTable) {
  RandomSeed(9);
  uint8_t saved[kRandomStateSize];
  RandomSave(saved);
  // expected is drawn right after a good load, so each refused load below must leave the generator
  // exactly where that good load put it.
  const std::vector<int> expected = [&] {
    RandomLoad(saved);
    return GameNumbers(10);
  }();
  // Another generator type, and positions past the 31 words.
  for (uint32_t position : {0u, 4u, 5u * 31 + 3, 5u * 200 + 3, 0xFFFFFFFFu}) {
    SCOPED_TRACE(position);
    uint8_t bad[kRandomStateSize];
    std::memcpy(bad, saved, sizeof bad);
    // Overwrites the saved state's first four bytes with the tested value and keeps the rest as
    // saved.
    std::memcpy(bad, &position, sizeof position);
    // A good load before each case restarts the generator at the same point, so any change from
    // the refused load would show in the next ten numbers.
    RandomLoad(saved);
    EXPECT_FALSE(RandomLoad(bad));
    EXPECT_EQ(GameNumbers(10), expected);
  }
}

class StateTest : public ::testing::Test {
 protected:
  // Sets the globals as at a match's first frame, so every test saves from the same, valid
  // starting state.
  void SetUp() override {
    nPlayMode = 1;
    matchPhase = 0;
    titlePhase = 0;
    std::memset(players, 0, sizeof players);
    std::memset(ringBalls, 0, sizeof ringBalls);
    // Counters other tests may have left anywhere: at rest, as a match loads.
    fadeOutAngle = 90.0;
    fadeInAngle = 0.0;
    // The chained assignment sets all seven counters to zero.
    stateFrames = ringAngle = timeLeft = winner = duelStep = duelFrames = resultStep = 0;
    bannerShift = 0;
    RandomSeed(3);
  }
  void TearDown() override {
    nPlayMode = 0;
    matchPhase = 0;
  }
};

TEST_F(StateTest, LoadBringsEveryRecordBack) {
  // A pointer record: it is set before the save and cleared after, so the check below shows that
  // load restores pointers as well as plain numbers.
  players[0].anim.sequences = charaSequences;
  ringAngle = 40;
  pads[1].repeatH = 7;
  palWork.entry[3].peRed = 9;
  GameState saved;
  SaveState(&saved);
  // The saved value's size must equal StateSize.
  EXPECT_EQ(saved.size(), StateSize());
  // Drawn after the save, so LoadState must rewind the generator for rand() to give this number
  // again at the end.
  const int next = rand();
  ringAngle = 41;
  pads[1].repeatH = 8;
  palWork.entry[3].peRed = 10;
  players[0].anim.sequences = nullptr;
  ASSERT_TRUE(LoadState(saved));
  EXPECT_EQ(ringAngle, 40);
  EXPECT_EQ(pads[1].repeatH, 7);
  EXPECT_EQ(palWork.entry[3].peRed, 9);
  EXPECT_EQ(players[0].anim.sequences, charaSequences);
  GameState again;
  SaveState(&again);
  // Saving right after a load gives the same bytes, so save and load are exact inverses for this
  // state.
  EXPECT_EQ(again, saved);
  EXPECT_EQ(rand(), next);
}

TEST_F(StateTest, NamesTheFirstRecordThatDiffers) {
  GameState a, b;
  SaveState(&a);
  // Identical states give the empty string, the answer for no difference.
  EXPECT_EQ(StateFirstDifference(a, a), "");
  struct Case {
    void (*change)();
    const char* record;
  } cases[] = {
      {[] { timeLeft += 1; }, "timeLeft"},
      {[] { nextSecondArmed ^= 1; }, "nextSecondArmed"},
      {[] { players[1].cpuWait += 1; }, "players"},
      {[] { pads[0].buttonLatch ^= 1; }, "pads"},
      {[] { fadeInAngle += 1.0; }, "fadeInAngle"},
      {[] { rand(); }, "random"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Reloading a before each case means exactly one record differs from a, so that record is the
    // first difference.
    ASSERT_TRUE(LoadState(a));
    c.change();
    SaveState(&b);
    EXPECT_EQ(StateFirstDifference(a, b), c.record);
    // The checksum must tell the states apart too, not just the record comparison.
    EXPECT_NE(StateChecksumOf(a), StateChecksumOf(b));
  }
  // Leaves the globals as a, not as the last case changed them.
  ASSERT_TRUE(LoadState(a));
}

TEST_F(StateTest, RefusesStatesTheGameCouldNeverBeIn) {
  GameState good;
  SaveState(&good);
  struct Case {
    void (*change)();
    const char* record;
  } cases[] = {
      {[] { nPlayMode = 3; }, "nPlayMode"},
      {[] { matchState = 7; }, "matchState"},
      {[] { titlePhase = 2; }, "titlePhase"},
      {[] { ringBalls[2].colour = 4; }, "ringBalls"},
      {[] { players[0].anim.sequence = 3; }, "players"},
      {[] { players[1].anim.step = 1; }, "players"},
      {[] { players[1].stackCount = 4; }, "players"},
      {[] { players[0].stack[2].colour = -1; }, "players"},
      {[] { players[0].reachBall = 8; }, "players"},
      {[] { players[1].wins = 2000000000; }, "players"},
      // Values that would overflow or run wild a frame later.
      {[] { fadeInAngle = std::nan(""); }, "fadeInAngle"},
      {[] { fadeInAngle = HUGE_VAL; }, "fadeInAngle"},
      {[] { fadeInAngle = -HUGE_VAL; }, "fadeInAngle"},
      {[] { fadeInAngle = 90.0; }, "fadeInAngle"},
      {[] { fadeInAngle = 1.0; }, "fadeInAngle"},
      {[] { fadeOutAngle = 0.0; }, "fadeOutAngle"},
      {[] { fadeOutAngle = std::nan(""); }, "fadeOutAngle"},
      {[] { players[1].anim.tick = INT_MAX; }, "players"},
      {[] { players[1].anim.tick = -1; }, "players"},
      {[] { players[0].anim.sequence = 1, players[0].anim.tick = 10; }, "players"},
      {[] { players[0].bodyTimer = 49; }, "players"},
      {[] { players[1].shotState = 3; }, "players"},
      {[] { players[1].shotX = INT_MAX; }, "players"},
      {[] { players[0].cpuWait = 101; }, "players"},
      {[] { players[0].score = 13; }, "players"},
      {[] { players[0].stack[1].number = 4; }, "players"},
      {[] { stateFrames = 102; }, "stateFrames"},
      {[] { ringAngle = 360; }, "ringAngle"},
      {[] { timeLeft = -1; }, "timeLeft"},
      {[] { winner = 4; }, "winner"},
      {[] { duelFrames = INT_MAX; }, "duelFrames"},
      {[] { bannerShift = 81; }, "bannerShift"},
      {[] { ringBalls[5].respawn = 101; }, "ringBalls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // The bad state is saved from the changed globals, then good is loaded back, so the refused
    // load below can be shown to leave the globals as good.
    ASSERT_TRUE(LoadState(good));
    c.change();
    GameState bad;
    SaveState(&bad);
    ASSERT_TRUE(LoadState(good));
    // StateCheck names the first record out of range; an empty name means the state is accepted.
    EXPECT_EQ(StateCheck(bad), c.record);
    EXPECT_FALSE(LoadState(bad));
    GameState now;
    SaveState(&now);
    // A refused load must change nothing, not even the records before the bad one.
    EXPECT_EQ(now, good);
  }
  // One byte short is refused as a whole, whatever the records hold.
  GameState shortState(good.begin(), good.end() - 1);
  EXPECT_FALSE(LoadState(shortState));
}

TEST_F(StateTest, TakesTheEdgesTheGameReaches) {
  struct Case {
    const char* what;
    void (*change)();
  } cases[] = {
      {"a fade-in's last resting angle", [] { fadeInAngle = 88.0; }},
      {"a fade-out not begun", [] { fadeOutAngle = 90.0; }},
      {"a fade-out's last resting angle", [] { fadeOutAngle = 2.0; }},
      {"standing for as long as the counter lasts", [] { players[0].anim.tick = INT_MAX - 1; }},
      {"a take's first step, one frame from the next",
       [] { players[1].anim.sequence = 1, players[1].anim.tick = 9; }},
      {"a take resting on its end marker", [] { players[1].anim.sequence = 1, players[1].anim.step = 2; }},
      {"the banner's wait counted out", [] { stateFrames = 101; }},
      {"a duel's shots at the end of their flight", [] { duelFrames = 200; }},
      {"a drawn round", [] { winner = 3; }},
      {"a shattering done", [] { players[0].bodyTimer = 48, players[0].bodyState = 2; }},
      {"a place empty for 100 frames", [] { ringBalls[1].colour = 0, ringBalls[1].respawn = 100; }},
      {"three threes and the colour's bonus", [] { players[1].score = 12; }},
  };
  GameState good;
  SaveState(&good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each edge is applied to a fresh good state, so only that edge is tested.
    ASSERT_TRUE(LoadState(good));
    c.change();
    GameState edge;
    SaveState(&edge);
    EXPECT_EQ(StateCheck(edge), "");
    // These values must be accepted, so a range check must not be tightened past them.
    EXPECT_TRUE(LoadState(edge));
  }
  ASSERT_TRUE(LoadState(good));
}

TEST_F(StateTest, AnUnsavedRecordIsLeftAsItIs) {
  ringAngle = 10;
  GameState saved;
  SaveState(&saved);
  ringAngle = 20;
  // Tells LoadState to skip ringAngle; the empty name below turns that off again, so later loads
  // restore every record.
  StateFaultUnsaved("ringAngle");
  ASSERT_TRUE(LoadState(saved));
  StateFaultUnsaved("");
  // The skipped record keeps its current value, 20, not the saved 10.
  EXPECT_EQ(ringAngle, 20);
  // StateHasRecord answers by name regardless of which record is being skipped.
  EXPECT_TRUE(StateHasRecord("ringAngle"));
  EXPECT_FALSE(StateHasRecord("noSuchRecord"));
}

}  // namespace
