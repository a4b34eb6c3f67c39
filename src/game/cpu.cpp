// The CPU opponent: decides each play frame from what it sees whether to take
// the ball in reach and whether to shoot. No random numbers: the same state
// always gives the same decision.
#include <algorithm>
#include <functional>

#include "game/game.h"
#include "sound/sound.h"

// +3 where the row colour beats the column colour, -3 where it is beaten.
const int32_t advantageTable[4][4] = {
    {0, 0, 0, 0},
    {0, 0, -3, 3},
    {0, 3, 0, -3},
    {0, -3, 3, 0},
};

namespace {

// Sum of the k largest of n values.
int SumLargest(int* values, int n, int k) {
  std::sort(values, values + n, std::greater<int>());
  int sum = 0;
  for (int i = 0; i < k && i < n; ++i) sum += values[i];
  return sum;
}

int NumberIfColour(const Ball& ball, int colour) {
  return ball.colour == colour ? ball.number : 0;
}

// The take score of the ball in reach: look-ahead, stack term, colour term,
// and the full-stack override.
int TakeScore(const Player& cpu, const Player& opponent, const Ball& ball) {
  const int reach = cpu.reachBall;
  const int c = ball.colour;
  const int n = ball.number;
  // Near the end the stack is worth more, unless the opponent has already
  // fired and the round is decided by what stands now.
  const int stackWeight = (timeLeft <= 5 && !opponent.fired) ? 2 : 1;

  int score = n;
  // The ring turns toward our window: the next three to arrive are reach-3..reach-1.
  for (int back = 3; back >= 1; --back) {
    const Ball& next = ringBalls[(reach - back + 8) % 8];
    if (next.colour == c) score += next.number;
  }

  const int t = cpu.stackCount * stackWeight + cpu.score;
  if (c == cpu.stackColour) {
    score += t;
  } else {
    score -= t / 2;
  }
  if (CpuReadsYourStack()) score += static_cast<int>(2.5 * advantageTable[c][opponent.stackColour]);

  if (cpu.stackCount == 3) {
    if (c == cpu.stackColour) {
      score = cpu.stack[0].number >= n ? 0 : 100;
    } else if (cpu.score < opponent.score && CpuReadsYourStack()) {
      score = 100;
    }
  }
  return score;
}

bool ReasonToHoldBack(const Player& cpu, const Player& opponent) {
  if (cpu.score >= opponent.score && cpu.stackCount >= 3) return true;
  if (CpuCountColour(0) > 0) return true;
  if (CpuBestSum(cpu.stackColour, 3) > 0) return true;
  return false;
}

}  // namespace

void CpuTake(Player& cpu, Player& opponent) {
  if (cpu.reachBall == -1 || cpu.fired) return;
  if (!CpuNoticesReach(cpu)) return;
  const Ball& ball = ringBalls[cpu.reachBall];
  const int score = TakeScore(cpu, opponent, ball);

  if (!CpuReachesWrongly(cpu) && ReasonToHoldBack(cpu, opponent) && score < 5 &&
      cpu.cpuWait < 100) {
    // Only frames on a full ring count toward the forced take.
    if (CpuCountColour(0) == 0) cpu.cpuWait += 1;
    return;
  }
  PlayerTake(cpu);
  DSPlayBufferGroup(sndHit, 0);
  cpu.cpuWait = 0;
}

void CpuShoot(Player& cpu, Player& opponent) {
  if (cpu.fired || cpu.stackCount < 3 || cpu.score < opponent.score) return;
  if (!CpuWaitsForShot()) {
    // Its own plan, whatever the player might still build.
    if (timeLeft <= 3 || cpu.score - 3 * cpu.advantage >= CpuShootAtSum()) PlayerShoot(cpu);
    return;
  }
  if (timeLeft > 3 && cpu.score < 12) {
    const int empty = CpuCountColour(0);
    for (int i = 1; i <= 3; ++i) {
      const int threat = CpuOppBest(opponent, i) + empty - advantageTable[cpu.stackColour][i];
      if (threat > cpu.score) return;
    }
    if (cpu.score - 3 * cpu.advantage < 6) return;
  }
  PlayerShoot(cpu);
}

int CpuCountColour(int colour) {
  int count = 0;
  for (const Ball& ball : ringBalls) {
    if (ball.colour == colour) ++count;
  }
  return count;
}

int CpuBestSum(int colour, int k) {
  int values[8];
  for (int i = 0; i < 8; ++i) values[i] = NumberIfColour(ringBalls[i], colour);
  return SumLargest(values, 8, k);
}

int CpuOppBest(const Player& opponent, int colour) {
  int values[11];
  for (int i = 0; i < 3; ++i) values[i] = NumberIfColour(opponent.stack[i], colour);
  for (int i = 0; i < 8; ++i) values[3 + i] = NumberIfColour(ringBalls[i], colour);
  return SumLargest(values, 11, 3);
}
