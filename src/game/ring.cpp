// The ball ring: eight balls circling the centre, refilled after being taken.
#include <cmath>
#include <cstdlib>

#include "game/game.h"

namespace {

constexpr int kCentreX = 153;
constexpr int kCentreY = 97;
constexpr int kRadius = 36;
constexpr int kRespawnFrames = 100;

int RandomOneToThree() { return rand() % 3 + 1; }

// Places a ball on the circle. The truncation toward zero makes the ring lean
// right: its left-most ball sits at 118, its right-most at 189.
void BallPlace(Ball& ball, int angle) {
  double r = angle * 0.017453292519943278;
  ball.box.x = kCentreX + static_cast<int32_t>(kRadius * std::cos(r) + 0.5);
  ball.box.y = kCentreY + static_cast<int32_t>(kRadius * std::sin(r) + 0.5);
  BoxUpdate(ball.box);
}

}  // namespace

void BoxUpdate(Box& box) {
  box.topRight = {box.x + box.w - 1, box.y};
  box.bottomLeft = {box.x, box.y + box.h - 1};
  box.bottomRight = {box.x + box.w - 1, box.y + box.h - 1};
  box.centre = {box.x + ((box.w - 1) >> 1), box.y + ((box.h - 1) >> 1)};
}

bool BoxOverlap(const Box& a, const Box& b) {
  if (a.x > b.topRight.x) return false;
  if (a.topRight.x < b.x) return false;
  if (a.y > b.bottomLeft.y) return false;
  return a.bottomLeft.y >= b.y;
}

void RingDeal() {
  for (int i = 0; i < 8; ++i) {
    Ball& ball = ringBalls[i];
    ball.colour = RandomOneToThree();
    ball.number = RandomOneToThree();
    ball.angle = 45 * i;
    ball.box.w = 16;
    ball.box.h = 16;
    ball.respawn = 0;
  }
  RingUpdate();
}

void RingTurn() {
  ringAngle += 1;
  if (ringAngle == 360) ringAngle = 0;
  RingUpdate();
}

void RingUpdate() {
  players[0].reachBall = -1;
  players[1].reachBall = -1;
  for (int i = 0; i < 8; ++i) {
    Ball& ball = ringBalls[i];
    if (ball.colour == 0) {
      ball.respawn += 1;
      // An empty place keeps its old box until it is refilled.
      if (ball.respawn < kRespawnFrames) continue;
      BallNew(ball);
    }
    int a = ball.angle + ringAngle;
    if (a >= 360) a -= 360;
    if (a >= 175 && a <= 185) {
      players[0].reachBall = i;
    } else if ((a >= 0 && a <= 5) || (a >= 355 && a <= 360)) {
      players[1].reachBall = i;
    }
    BallPlace(ball, a);
  }
}

void BallNew(Ball& ball) {
  ball.colour = RandomOneToThree();
  ball.respawn = 0;
  ball.number = RandomOneToThree();
}
