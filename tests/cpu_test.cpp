// The CPU opponent's decisions, from hand-made positions. A take shows as the
// take animation started, the ball gone from the ring and cpuWait back at 0;
// holding back leaves all three alone but may count cpuWait up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "hosts/headless/sound_log.h"
#include "sound/sound.h"

namespace {

using Names = std::vector<std::string>;

int ColourCode(char c) {
  switch (c) {
    case 'R': return 1;
    case 'B': return 2;
    case 'G': return 3;
    default: return 0;
  }
}

void SetBox(Box& box, int x, int y, int w, int h) {
  box.x = x;
  box.y = y;
  box.w = w;
  box.h = h;
  box.topRight = {x + w - 1, y};
  box.bottomLeft = {x, y + h - 1};
  box.bottomRight = {x + w - 1, y + h - 1};
  box.centre = {x + ((w - 1) >> 1), y + ((h - 1) >> 1)};
}

// "R2 G3 -- ..." gives ring balls 0 to 7 (colour letter, number; "--" empty).
// The ball in reach sits in front of the CPU; the others lie well away.
void SetRing(const char* layout, int reach) {
  for (int i = 0; i < 8; ++i) {
    Ball& b = ringBalls[i];
    b = Ball{};
    b.colour = ColourCode(layout[3 * i]);
    b.number = b.colour ? layout[3 * i + 1] - '0' : 1;
    b.angle = 45 * i;
    SetBox(b.box, i == reach ? 189 : 0, i == reach ? 97 : 0, 16, 16);
  }
  players[1].reachBall = reach;
}

// "R123" is a red stack of 1, 2, 3; "" an empty stack.
void SetStack(Player& p, const std::string& layout, int score, bool advantage) {
  for (Ball& b : p.stack) b = Ball{};
  p.stackCount = layout.empty() ? 0 : static_cast<int>(layout.size()) - 1;
  p.stackColour = layout.empty() ? 0 : ColourCode(layout[0]);
  for (int i = 0; i < p.stackCount; ++i) {
    p.stack[i].colour = p.stackColour;
    p.stack[i].number = layout[1 + i] - '0';
    SetBox(p.stack[i].box, 0, 0, 16, 16);
  }
  p.score = score;
  p.advantage = advantage;
}

class Cpu : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessSetAudioOutput(true);
    std::memset(static_cast<void*>(sndGroups), 0, sizeof sndGroups);
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    ASSERT_NE(DSCreateBufferGroup(sndGroups, soundTable), 0);
    ResetRecords();
  }

  // Both contestants placed, nothing taken, 20 seconds left, nothing heard.
  static void ResetRecords() {
    std::memset(static_cast<void*>(ringBalls), 0, sizeof ringBalls);
    std::memset(static_cast<void*>(players), 0, sizeof players);
    for (int i = 0; i < 2; ++i) {
      players[i].anim.sequences = charaSequences;
      AnimStart(players[i].anim, 0);
      players[i].reachBall = -1;
      players[i].shotSrcY = 48;
    }
    players[0].side = 0;
    players[1].side = 1;
    players[0].charaColumn = 0;
    players[1].charaColumn = 3;
    players[1].shotSrcX = 48;
    SetBox(players[0].body, 80, 88, 32, 32);
    SetBox(players[0].reach, 128, 104, 16, 16);
    SetBox(players[1].body, 208, 88, 32, 32);
    SetBox(players[1].reach, 192, 104, 16, 16);
    timeLeft = 20;
    HeadlessTakeSoundPlays();
  }

  // Groups heard since the last call, by name.
  static std::vector<std::string> Heard() {
    std::vector<std::string> names;
    for (const std::string& play : HeadlessTakeSoundPlays()) {
      names.push_back(play.substr(0, play.find(':')));
    }
    return names;
  }

  // The match records are shared with every other test in this process.
  void TearDown() override {
    std::memset(static_cast<void*>(ringBalls), 0, sizeof ringBalls);
    std::memset(static_cast<void*>(players), 0, sizeof players);
    timeLeft = 0;
    DSReleaseAll();
  }

  Player& cpu = players[1];
  Player& opponent = players[0];
};

struct Side {
  std::string stack;
  int score;
  bool advantage;
};

struct TakeCase {
  const char* name;
  const char* ring;
  int reach;
  Side own;
  Side opp;
  bool oppFired;
  int time;
  int waitBefore;
  bool takes;
  int waitAfter;
};

// Ball 3 is in reach in every case; balls 2, 1 and 0 are the next to arrive.
const TakeCase kTakeCases[] = {
    // 2 + (3 + 1) + (2 x 1 + 6) + 7 = 21.
    {"worked example scores 21", "R1 G2 R3 R2 B1 B1 B1 B1", 3, {"R12", 6, true}, {"G11", 2, false},
     false, 20, 0, true, 0},
    // 1 - 8 / 2 - 7 = -10 on a full ring with red on it: held, counted.
    {"blue 1 scores -10", "R1 G2 R3 B1 B1 B1 B1 B1", 3, {"R12", 6, true}, {"G11", 2, false},
     false, 20, 0, false, 1},
    {"cpuWait 99 counts to 100", "R1 G2 R3 B1 B1 B1 B1 B1", 3, {"R12", 6, true},
     {"G11", 2, false}, false, 20, 99, false, 100},
    {"cpuWait 100 forces the take", "R1 G2 R3 B1 B1 B1 B1 B1", 3, {"R12", 6, true},
     {"G11", 2, false}, false, 20, 100, true, 0},
    {"an empty slot holds without counting", "R1 G2 R3 B1 B1 -- B1 B1", 3, {"R12", 6, true},
     {"G11", 2, false}, false, 20, 7, false, 7},
    // 3 + (3 + 2) - 7 / 2: truncated, 3 comes off, leaving exactly 5.
    {"stack term 7 on another colour subtracts 3", "G1 R2 R3 R3 B1 B1 B1 B1", 3,
     {"B23", 5, false}, {"", 0, false}, false, 20, 0, true, 0},
    // 1 - 8 / 2 + trunc(7.5) = 4: one short of a take.
    {"2.5 x 3 adds 7", "G1 G1 G1 R1 G1 G1 G1 G1", 3, {"G33", 6, false}, {"G1", 1, false}, false,
     20, 0, false, 1},
    // 1 + 9 + (1 + 1) + trunc(-7.5) = 5: exactly a take.
    {"2.5 x -3 subtracts 7", "B3 B3 B3 B1 G1 G1 G1 G1", 3, {"B1", 1, false}, {"G1", 4, true},
     false, 20, 0, true, 0},
    {"full stack, first entry 1 below the ball", "G1 G1 G1 R3 G1 G1 G1 G1", 3, {"R123", 9, true},
     {"G1", 1, false}, false, 20, 0, true, 0},
    {"full stack, first entry 2 below the ball", "G1 G1 G1 R3 G1 G1 G1 G1", 3, {"R233", 11, true},
     {"G1", 1, false}, false, 20, 0, true, 0},
    {"full stack, first entry 3 not below the ball", "G1 G1 G1 R3 G1 G1 G1 G1", 3,
     {"R333", 12, true}, {"G1", 1, false}, false, 20, 0, false, 1},
    {"full stack refusal forced at 100", "G1 G1 G1 R3 G1 G1 G1 G1", 3, {"R333", 12, true},
     {"G1", 1, false}, false, 20, 100, true, 0},
    {"full stack, other colour, behind", "G1 G1 G1 B1 G1 G1 G1 G1", 3, {"R111", 3, false},
     {"B333", 12, true}, false, 20, 0, true, 0},
    // Level: the score of the earlier steps stands. 1 - 6 / 2 - 7 = -9.
    {"full stack, other colour, level, low score", "B1 B1 B1 G1 B1 B1 B1 B1", 3,
     {"R111", 3, false}, {"R111", 3, false}, false, 20, 0, false, 1},
    // 1 - 6 / 2 + 7 = 5.
    {"full stack, other colour, level, score 5", "G1 G1 G1 B1 G1 G1 G1 G1", 3,
     {"R111", 3, false}, {"R111", 3, false}, false, 20, 0, true, 0},
    // 1 - 0 - 7 = -6, but nothing argues for waiting.
    {"empty stack on a full ring takes anything", "R1 G2 R3 B1 B1 B1 B1 B1", 3, {"", 0, false},
     {"G11", 2, false}, false, 20, 0, true, 0},
    {"empty stack with an empty slot waits", "R1 G2 R3 B1 -- B1 B1 B1", 3, {"", 0, false},
     {"G11", 2, false}, false, 20, 0, false, 0},
    // 1 + 6 + (2 + 2) - 7 = 4 at 6 seconds; the count doubles at 5: 6.
    {"6 seconds: stack count single", "B3 B3 G1 B1 G1 G1 G1 G1", 3, {"B11", 2, false},
     {"G1", 4, true}, false, 6, 0, false, 1},
    {"5 seconds: stack count double", "B3 B3 G1 B1 G1 G1 G1 G1", 3, {"B11", 2, false},
     {"G1", 4, true}, false, 5, 0, true, 0},
    {"5 seconds, opponent fired: single", "B3 B3 G1 B1 G1 G1 G1 G1", 3, {"B11", 2, false},
     {"G1", 4, true}, true, 5, 0, false, 1},
    {"nothing in reach", "R3 R3 R3 R3 R3 R3 R3 R3", -1, {"", 0, false}, {"", 0, false}, false,
     20, 100, false, 100},
};

TEST_F(Cpu, TakeDecisions) {
  for (const TakeCase& c : kTakeCases) {
    SCOPED_TRACE(c.name);
    ResetRecords();
    SetRing(c.ring, c.reach);
    SetStack(cpu, c.own.stack, c.own.score, c.own.advantage);
    SetStack(opponent, c.opp.stack, c.opp.score, c.opp.advantage);
    opponent.fired = c.oppFired;
    timeLeft = c.time;
    cpu.cpuWait = c.waitBefore;

    CpuTake(cpu, opponent);

    EXPECT_EQ(cpu.anim.sequence, c.takes ? 1 : 0);
    EXPECT_EQ(cpu.cpuWait, c.waitAfter);
    if (c.reach >= 0) {
      EXPECT_EQ(ringBalls[c.reach].colour == 0, c.takes);
    }
    // A take sounds twice: once from the take itself, once from the CPU.
    EXPECT_EQ(Heard(), (c.takes ? Names{"sndHit", "sndHit"} : Names{}));
  }
}

TEST_F(Cpu, ATakeThatCatchesNothingStillSoundsOnce) {
  SetRing("R1 G2 R3 R2 B1 B1 B1 B1", 3);
  SetBox(ringBalls[3].box, 0, 0, 16, 16);  // out of the reach box after all
  SetStack(cpu, "", 0, false);
  cpu.cpuWait = 100;
  CpuTake(cpu, opponent);
  EXPECT_EQ(cpu.anim.sequence, 1);
  EXPECT_EQ(cpu.cpuWait, 0);
  EXPECT_EQ(ringBalls[3].colour, 1);
  EXPECT_EQ(Heard(), Names{"sndHit"});
}

TEST_F(Cpu, HoldingBackOnAFullRingCountsEveryFrame) {
  SetRing("R1 G2 R3 B1 B1 B1 B1 B1", 3);
  SetStack(cpu, "R12", 6, true);
  SetStack(opponent, "G11", 2, false);
  for (int frame = 1; frame <= 5; ++frame) {
    CpuTake(cpu, opponent);
    EXPECT_EQ(cpu.cpuWait, frame);
    EXPECT_EQ(cpu.anim.sequence, 0);
  }
}

TEST_F(Cpu, AFiredCpuNeitherTakesNorCounts) {
  SetRing("R1 G2 R3 R3 B1 B1 B1 B1", 3);
  SetStack(cpu, "R333", 12, true);
  SetStack(opponent, "G11", 2, false);
  cpu.fired = true;
  cpu.cpuWait = 100;
  CpuTake(cpu, opponent);
  EXPECT_EQ(cpu.anim.sequence, 0);
  EXPECT_EQ(cpu.cpuWait, 100);
  EXPECT_EQ(ringBalls[3].colour, 1);
}

struct ShootCase {
  const char* name;
  const char* ring;
  Side own;
  Side opp;
  bool firedBefore;
  int time;
  bool shoots;
};

const ShootCase kShootCases[] = {
    {"9 without bonus, nothing better to come", "R1 R1 R1 G1 G1 G1 B1 B1", {"R333", 9, false},
     {"", 0, false}, false, 20, true},
    // Blue beats red: a reachable blue 9 counts as 12.
    {"a blue 9 on the ring waits", "B3 B3 B3 G1 G1 G1 R1 R1", {"R333", 9, false},
     {"", 0, false}, false, 20, false},
    {"a green 9 on the ring counts 6", "G3 G3 G3 B1 B1 B1 R1 R1", {"R333", 9, false},
     {"", 0, false}, false, 20, true},
    {"a red 9 ties, not above", "R3 R3 R3 G1 G1 G1 B1 B1", {"R333", 9, false}, {"", 0, false},
     false, 20, true},
    {"empty slots count as balls to come", "R3 R3 R2 -- -- G1 B1 B1", {"R333", 9, false},
     {"", 0, false}, false, 20, false},
    {"the opponent's stack counts too", "B3 G1 G1 G1 R1 R1 G1 G1", {"R333", 9, false},
     {"B33", 9, true}, false, 20, false},
    {"level with the opponent", "G1 G1 G1 G1 G1 G1 G1 G1", {"R333", 9, false},
     {"R333", 9, false}, false, 20, true},
    {"sum 5 waits at 4 seconds", "G1 G1 G1 G1 G1 G1 G1 G1", {"R113", 5, false}, {"", 0, false},
     false, 4, false},
    {"sum 5 shoots at 3 seconds", "G1 G1 G1 G1 G1 G1 G1 G1", {"R113", 5, false}, {"", 0, false},
     false, 3, true},
    {"the bonus is not part of the sum", "B1 B1 B1 B1 B1 B1 B1 B1", {"R113", 8, true},
     {"G1", 1, false}, false, 4, false},
    {"sum 6 shoots", "G1 G1 G1 G1 G1 G1 G1 G1", {"R123", 6, false}, {"", 0, false}, false, 20,
     true},
    {"behind never shoots", "G1 G1 G1 G1 G1 G1 G1 G1", {"R333", 9, false}, {"B333", 12, true},
     false, 1, false},
    {"12 shoots at once", "B3 B3 B3 -- -- -- G1 G1", {"R333", 12, true}, {"G1", 1, false}, false,
     20, true},
    {"two balls never shoot", "G1 G1 G1 G1 G1 G1 G1 G1", {"R33", 6, false}, {"", 0, false}, false,
     1, false},
    {"a threat is ignored at 3 seconds", "B3 B3 B3 G1 G1 G1 R1 R1", {"R333", 9, false},
     {"", 0, false}, false, 3, true},
};

TEST_F(Cpu, ShootDecisions) {
  for (const ShootCase& c : kShootCases) {
    SCOPED_TRACE(c.name);
    ResetRecords();
    SetRing(c.ring, -1);
    SetStack(cpu, c.own.stack, c.own.score, c.own.advantage);
    SetStack(opponent, c.opp.stack, c.opp.score, c.opp.advantage);
    timeLeft = c.time;

    CpuShoot(cpu, opponent);

    EXPECT_EQ(cpu.fired != 0, c.shoots);
    EXPECT_EQ(Heard(), (c.shoots ? Names{"sndOK"} : Names{}));
    EXPECT_EQ(timeLeft, c.shoots ? std::min(c.time, 5) : c.time);
  }
}

TEST_F(Cpu, AFiredCpuDoesNotShootAgain) {
  SetRing("G1 G1 G1 G1 G1 G1 G1 G1", -1);
  SetStack(cpu, "R333", 12, true);
  SetStack(opponent, "G1", 1, false);
  cpu.fired = true;
  CpuShoot(cpu, opponent);
  EXPECT_EQ(timeLeft, 20);  // a shot would have cut the round to 5 seconds
}

TEST_F(Cpu, RingCounts) {
  SetRing("R3 B2 -- R1 R3 G2 R2 --", -1);
  ringBalls[2].number = 3;  // an emptied place keeps its old number
  EXPECT_EQ(CpuCountColour(0), 2);
  EXPECT_EQ(CpuCountColour(1), 4);
  EXPECT_EQ(CpuCountColour(2), 1);
  EXPECT_EQ(CpuBestSum(1, 3), 8);
  EXPECT_EQ(CpuBestSum(1, 8), 9);
  EXPECT_EQ(CpuBestSum(3, 3), 2);
  EXPECT_EQ(CpuBestSum(0, 3), 4);  // empty places count their old numbers
  SetStack(opponent, "B33", 6, false);
  EXPECT_EQ(CpuOppBest(opponent, 2), 8);
  EXPECT_EQ(CpuOppBest(opponent, 1), 8);
  SetStack(opponent, "R333", 9, false);
  EXPECT_EQ(CpuOppBest(opponent, 1), 9);
  EXPECT_EQ(CpuOppBest(opponent, 3), 2);
}

// The gentler levels: they see a ball late, and shoot on their own plan
// rather than waiting while the player could still beat them.
TEST_F(Cpu, GentleLevelsSeeTheBallInReachLate) {
  const struct {
    int32_t level;
    int framesInReach;  // of the 11 a ball spends in the CPU's reach
    bool takes;
  } cases[] = {
      {kCpuArcade, 0, true}, {kCpuNormal, 5, false}, {kCpuNormal, 6, true},
      {kCpuEasy, 9, false},  {kCpuEasy, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(CpuLevelName(c.level)) + " after " + std::to_string(c.framesInReach));
    ResetRecords();
    // An empty stack and a full ring: nothing holds the CPU back once it sees.
    SetRing("R1 G2 R3 B1 B1 B1 B1 B1", 0);
    ringAngle = (355 + c.framesInReach) % 360;
    cpuLevel = c.level;
    CpuTake(cpu, opponent);
    EXPECT_EQ(cpu.anim.sequence, c.takes ? 1 : 0);
  }
  cpuLevel = kCpuArcade;
  ringAngle = 0;
}

TEST_F(Cpu, GentleLevelsShootWithoutWaitingForYourShot) {
  const struct {
    int32_t level;
    const char* stack;
    int score;
    int time;
    bool shoots;
  } cases[] = {
      // A blue 9 could still come: the arcade CPU waits, the gentler ones do not.
      {kCpuArcade, "R333", 9, 20, false}, {kCpuNormal, "R333", 9, 20, true},
      {kCpuNormal, "R332", 8, 20, true},  {kCpuNormal, "R123", 6, 20, false},
      {kCpuNormal, "R123", 6, 3, true},   {kCpuEasy, "R333", 9, 20, false},
      {kCpuEasy, "R333", 9, 4, false},    {kCpuEasy, "R113", 5, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(CpuLevelName(c.level)) + " " + c.stack + " at " +
                 std::to_string(c.time));
    ResetRecords();
    SetRing("B3 B3 B3 G1 G1 G1 R1 R1", -1);
    SetStack(cpu, c.stack, c.score, false);
    timeLeft = c.time;
    cpuLevel = c.level;
    CpuShoot(cpu, opponent);
    EXPECT_EQ(cpu.fired != 0, c.shoots);
  }
  cpuLevel = kCpuArcade;
}

TEST(CpuTables, AdvantageIsBeatsMinusBeaten) {
  const int32_t want[4][4] = {{0, 0, 0, 0}, {0, 0, -3, 3}, {0, 3, 0, -3}, {0, -3, 3, 0}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(advantageTable[r][c], want[r][c]) << r << "," << c;
  }
}

}  // namespace
