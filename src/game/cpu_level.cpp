// The CPU's level: how far the gentler opponents fall short of the arcade
// one. They see a ball only some frames after it comes into reach, now and
// then grab a ball without judging it, choose their balls without looking at
// the player's stack (so they build no counter to a shot), and shoot a good
// stack at once or hold a weak one to the last seconds, without waiting to
// see whether the player could still beat it. The arcade level is the CPU as
// it always was. The level is a plain record of the game; whoever offers
// the choice sets it before a match.
#include "game/game.h"

int32_t cpuLevel = kCpuArcade;

namespace {

struct CpuLevelRule {
  int32_t reaction;      // frames a ball is in reach before the CPU sees it (of 11)
  int32_t wrongPercent;  // chance that it grabs a ball in reach without judging it
  bool waitsForShot;     // holds a full stack back while the player could still beat it
  bool readsYourStack;   // chooses balls against the player's stack colour and score
  int32_t shootAtSum;    // a full stack whose numbers add up to this is shot at once
                         // (10: never; three numbers add up to 9 at most)
};

const CpuLevelRule levelRules[kCpuLevels] = {
    {0, 0, true, true, 6},     // arcade: as it always was
    {6, 20, false, false, 8},    // normal
    {10, 60, false, false, 10},  // easy: a weak stack waits for the last seconds
};

const CpuLevelRule& Rule() {
  return levelRules[cpuLevel >= 0 && cpuLevel < kCpuLevels ? cpuLevel : kCpuArcade];
}

// The CPU's reach window opens at 355 degrees and closes after 5.
constexpr int kWindowOpens = 355;

int FramesInReach(const Ball& ball) {
  const int a = (ball.angle + ringAngle) % 360;
  return (a - kWindowOpens + 360) % 360;
}

// The CPU's dice, from what stays the same while one ball passes through its
// reach: no draw from the game's generator, so the ring deals the same balls
// at every level and the arcade CPU stays as it was.
uint32_t Dice(const Player& cpu, int index) {
  const Ball& ball = ringBalls[index];
  uint32_t h = 2166136261u;
  const int32_t seen[] = {(ringAngle - FramesInReach(ball) + 360) % 360, index, ball.colour,
                          ball.number, players[0].wins, players[1].wins, cpu.stackCount,
                          cpu.stackColour};
  for (int32_t v : seen) {
    h ^= static_cast<uint32_t>(v);
    h *= 16777619u;
    h ^= h >> 13;
  }
  return h;
}

}  // namespace

bool CpuNoticesReach(const Player& cpu) {
  return FramesInReach(ringBalls[cpu.reachBall]) >= Rule().reaction;
}

bool CpuReachesWrongly(const Player& cpu) {
  const int32_t percent = Rule().wrongPercent;
  return percent > 0 && static_cast<int32_t>(Dice(cpu, cpu.reachBall) % 100) < percent;
}

bool CpuWaitsForShot() { return Rule().waitsForShot; }
bool CpuReadsYourStack() { return Rule().readsYourStack; }
int32_t CpuShootAtSum() { return Rule().shootAtSum; }

const char* CpuLevelName(int32_t level) {
  static const char* const names[kCpuLevels] = {"arcade", "normal", "easy"};
  return level >= 0 && level < kCpuLevels ? names[level] : nullptr;
}

int32_t CpuLevelByName(const std::string& name) {
  for (int32_t level = 0; level < kCpuLevels; ++level) {
    if (name == CpuLevelName(level)) return level;
  }
  return -1;
}
