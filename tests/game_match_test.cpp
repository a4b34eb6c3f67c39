// Match flow pieces called directly: the round timer, loading and unloading.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display.h"
#include "game/game.h"
#include "hosts/headless/headless.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace {

using Sounds = std::vector<std::string>;
using MatchTest = GameTest;

TEST_F(MatchTest, TimerDropsOncePerSecondFromItsFirstArming) {
  headless::Reset(1000);
  nextSecondArmed = 0;
  timeLeft = 7;
  headless::SetNow(1000 + 500);
  TimerTick();  // arms the deadline at 1500 and does not drop yet
  EXPECT_EQ(nextSecond, 1500);
  EXPECT_EQ(timeLeft, 7);
  headless::SetNow(1000 + 1499);
  TimerTick();
  EXPECT_EQ(timeLeft, 7);
  headless::SetNow(1000 + 1500);
  TimerTick();
  EXPECT_EQ(timeLeft, 6);
  EXPECT_EQ(nextSecond, 2500);
  EXPECT_EQ(TakeSounds(), Sounds{});
  headless::SetNow(1000 + 2600);
  TimerTick();
  EXPECT_EQ(timeLeft, 5);
  EXPECT_EQ(nextSecond, 3600);
  EXPECT_EQ(TakeSounds(), Sounds{"sndCountdown"});
  // Never armed again: a much later round drops at once.
  headless::SetNow(1000 + 90000);
  timeLeft = 30;
  TimerTick();
  EXPECT_EQ(timeLeft, 29);
  timeLeft = 0;
  headless::SetNow(1000 + 99000);
  TimerTick();
  EXPECT_EQ(timeLeft, 0);
  EXPECT_EQ(nextSecond, 91000);
}

// After 2^31 ms of uptime the clock wraps to negative values; the countdown
// must go on dropping once a second across the wrap, exactly as before it.
TEST_F(MatchTest, TimerKeepsDroppingAcrossTheClockWrap) {
  const uint32_t start = 1000;
  headless::Reset(start);
  nextSecondArmed = 1;
  timeLeft = 30;
  const uint32_t wrap = 0x80000000u;
  struct Step {
    uint32_t clock;  // what ClockMs returns, as unsigned
    int32_t timeLeft;
  };
  const Step steps[] = {
      {wrap - 2500, 29},                     // long past the old deadline: drops at once
      {wrap - 1501, 29}, {wrap - 1500, 28},  // deadline wrap-1500
      {wrap - 501, 28},  {wrap - 500, 27},   // deadline wrap-500
      {wrap - 1, 27},    {wrap + 499, 27},  {wrap + 500, 26},  // deadline past 2^31
      {wrap + 1499, 26}, {wrap + 1500, 25},
  };
  nextSecond = 0;
  for (const Step& step : steps) {
    const int32_t before = timeLeft;
    headless::SetNow(start + step.clock);
    TimerTick();
    EXPECT_EQ(timeLeft, step.timeLeft) << "clock " << step.clock;
    if (timeLeft != before) {
      EXPECT_EQ(static_cast<uint32_t>(nextSecond), step.clock + 1000) << "clock " << step.clock;
    }
  }
}

// Runs in a folder that holds only some of the match's pictures.
class MatchLoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (Sheet& s : sheets) DDReleaseSheet(s);
    char tmpl[] = "/tmp/torvane-load-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directory(dir_ + "/bmp");
    old_ = std::filesystem::current_path();
    for (const char* name : {"背景.bmp", "キャラ.bmp"}) {
      std::filesystem::copy_file(old_ / "bmp" / name, dir_ + "/bmp/" + name);
    }
    std::filesystem::current_path(dir_);
    headless::Reset();
    ASSERT_EQ(plat::Display::Create(&lpDD), plat::kOk);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    for (Sheet& s : sheets) DDReleaseSheet(s);
    if (lpDD) lpDD->Release();
    lpDD = nullptr;
    GameTest::TearDown();
  }
  std::string dir_;
  std::filesystem::path old_;
};

TEST_F(MatchLoadTest, StopsAtTheFirstSheetThatFails) {
  nPlayMode = 1;
  size_t traces = TraceAll().size();
  EXPECT_FALSE(MatchFrame());
  EXPECT_NE(sheetBg.surface, nullptr);
  EXPECT_NE(sheetChara.surface, nullptr);
  EXPECT_EQ(sheetAccessory.surface, nullptr);
  EXPECT_EQ(sheetLabels.surface, nullptr);
  EXPECT_EQ(sheetDigits.surface, nullptr);
  EXPECT_EQ(matchPhase, 0);
  ASSERT_GT(TraceAll().size(), traces);
  EXPECT_EQ(TraceAll().back(), "LOADIMAGE_ERR");
}

TEST_F(MatchTest, UnloadReleasesTheMatchSheetsOnly) {
  nPlayMode = 2;
  matchPhase = -1;
  EXPECT_TRUE(MatchFrame());
  for (Sheet* s : {&sheetBg, &sheetChara, &sheetAccessory, &sheetLabels, &sheetDigits}) {
    EXPECT_EQ(s->surface, nullptr);
  }
  EXPECT_NE(sheetFont.surface, nullptr);
  EXPECT_NE(sheetTitle.surface, nullptr);
  EXPECT_EQ(matchPhase, 0);
  EXPECT_EQ(nPlayMode, 0u);
  EXPECT_TRUE(BackIs(0, 0, 320, 240, 0));
}

TEST_F(MatchTest, RoundStartDealsAnewOnlyAfterTheFirstRound) {
  StartRound(1);
  const int ring[8][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
  SetRing(ring);
  ringAngle = 40;
  timeLeft = 3;
  winner = 2;
  matchState = 1;
  MatchRoundStart();
  EXPECT_EQ(redeal, 1);
  EXPECT_EQ(ringAngle, 40);
  EXPECT_EQ(winner, 2);
  EXPECT_EQ(matchState, 2);
  srand(5);
  matchState = 1;
  MatchRoundStart();
  EXPECT_EQ(ringAngle, 0);
  EXPECT_EQ(timeLeft, 30);
  EXPECT_EQ(winner, 0);
  srand(5);
  EXPECT_EQ(ringBalls[0].colour, rand() % 3 + 1);
}

}  // namespace
