// The contestants: placement, round reset, taking, the stack rule, scoring and
// shooting.
#include <cstring>

#include "game/game.h"
#include "sound/sound.h"

// Row beats column by 3: red beats green, green beats blue, blue beats red.
const int32_t beatsTable[4][4] = {
    {0, 0, 0, 0},
    {0, 0, 0, 3},
    {0, 3, 0, 0},
    {0, 0, 3, 0},
};

namespace {

constexpr int kSlotY = 168;

// Slot x of stack ball n (1..3); both stacks grow toward the right.
int SlotX(const Player& player, int n) {
  return (player.side == 0 ? 72 : 168) + 16 * n;
}

void PlaceOne(Player& player, int bodyX, int reachX, int charaColumn, int shotSrcX) {
  player.body.x = bodyX;
  player.body.y = 88;
  player.body.w = 32;
  player.body.h = 32;
  player.reach.x = reachX;
  player.reach.y = 88 + 16;
  player.reach.w = 16;
  player.reach.h = 16;
  player.charaColumn = charaColumn;
  player.shotSrcX = shotSrcX;
  player.anim.sequences = charaSequences;
  player.wins = 0;
  BoxUpdate(player.body);
  BoxUpdate(player.reach);
}

}  // namespace

void PlayerPlace() {
  // The left reach area stands 16 pixels clear of its body; the right one touches it.
  PlaceOne(players[0], 80, 80 + 48, 0, 0);
  PlaceOne(players[1], 208, 208 - 16, 3, 48);
}

void PlayerRoundReset(Player& player) {
  AnimStart(player.anim, 0);
  player.fired = 0;
  player.advantage = 0;
  player.cpuWait = 0;
  player.score = 0;
  player.stackCount = 0;
  player.stackColour = 0;
  player.shotSrcY = 48;
  std::memset(player.stack, 0, sizeof player.stack);
}

void PlayerTake(Player& player) {
  if (player.anim.sequence == 1) return;
  if (player.fired) return;
  // The take is played even when nothing is in reach, and locks the contestant.
  AnimStart(player.anim, 1);
  for (Ball& ball : ringBalls) {
    if (ball.colour != 0 && BoxOverlap(player.reach, ball.box)) {
      StackPush(player, ball);
      DSPlayBufferGroup(sndHit, 0);
      return;
    }
  }
}

void StackPush(Player& player, Ball& ball) {
  Ball* stack = player.stack;
  if (ball.colour == player.stackColour) {
    if (player.stackCount == 3) {
      // A fourth ball of the colour drops the oldest; the others slide left.
      stack[0] = stack[1];
      stack[0].targetX = SlotX(player, 1);
      stack[1] = stack[2];
      stack[1].targetX = SlotX(player, 2);
      stack[2] = ball;
    } else {
      stack[player.stackCount] = ball;
      player.stackCount += 1;
    }
  } else {
    std::memset(player.stack, 0, sizeof player.stack);
    stack[0] = ball;
    player.stackCount = 1;
  }
  ball.colour = 0;
  player.reachBall = -1;
  StackScore();
  Ball& newest = stack[player.stackCount - 1];
  newest.targetX = SlotX(player, player.stackCount);
  newest.targetY = kSlotY;
}

void StackScore() {
  for (Player& player : players) {
    player.score = 0;
    for (int i = 0; i < player.stackCount; ++i) player.score += player.stack[i].number;
    player.stackColour = player.stack[0].colour;
  }
  int c0 = players[0].stackColour;
  int c1 = players[1].stackColour;
  players[0].score += beatsTable[c0][c1];
  players[0].advantage = beatsTable[c0][c1] > 0;
  players[1].score += beatsTable[c1][c0];
  players[1].advantage = beatsTable[c1][c0] > 0;
}

void PlayerShoot(Player& player) {
  if (player.stackCount < 3) return;
  if (player.anim.sequence == 1) return;
  // Firing again is allowed; it only repeats the sound.
  player.fired = 1;
  player.shotSrcY = 48 * (player.stackColour + 1);
  if (timeLeft > 5) timeLeft = 5;
  DSPlayBufferGroup(sndOK, 0);
}
