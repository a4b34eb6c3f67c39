// The ball ring: geometry, reach windows, refills and dealing.
#include <cstdlib>

#include "game/game.h"
#include "support/game_fixture.h"

namespace {

using RingTest = GameTest;

Box MakeBox(int x, int y, int w, int h) {
  Box b{};
  b.x = x;
  b.y = y;
  b.w = w;
  b.h = h;
  BoxUpdate(b);
  return b;
}

const int kFullRing[8][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}, {3, 1}, {1, 3}, {2, 1}};

// Corners are inclusive, x + w - 1 and y + h - 1. The centre is the midpoint of the inclusive
// corners, rounded down: (10 + 25) / 2 = 17.
TEST(BoxTest, PointsFollowTheSize) {
  Box b = MakeBox(10, 20, 16, 9);
  EXPECT_EQ(b.topRight.x, 25);
  EXPECT_EQ(b.topRight.y, 20);
  EXPECT_EQ(b.bottomLeft.x, 10);
  EXPECT_EQ(b.bottomLeft.y, 28);
  EXPECT_EQ(b.bottomRight.x, 25);
  EXPECT_EQ(b.bottomRight.y, 28);
  EXPECT_EQ(b.centre.x, 17);
  EXPECT_EQ(b.centre.y, 24);
}

// Boxes share edge pixels when the offset is 15 or less: 0..15 and 15..30 overlap on column 15. An
// offset of 16 puts them side by side without overlapping.
TEST(BoxTest, TouchingEdgesOverlap) {
  struct Case {
    int x, y;
    bool overlap;
  } cases[] = {{15, 15, true}, {16, 0, false}, {0, 16, false}, {-15, -15, true}, {-16, 0, false},
               {0, -16, false}, {15, -15, true}};
  Box a = MakeBox(0, 0, 16, 16);
  for (const Case& c : cases) {
    Box b = MakeBox(c.x, c.y, 16, 16);
    EXPECT_EQ(BoxOverlap(a, b), c.overlap) << c.x << "," << c.y;
    EXPECT_EQ(BoxOverlap(b, a), c.overlap) << c.x << "," << c.y;
  }
}

// Angle 0 is the rightmost point and angles grow clockwise on screen: 90 gives the largest y, 133.
TEST_F(RingTest, PositionsAtTheDealAnglesAndReachEdges) {
  struct Case {
    int angle, x, y;
  } cases[] = {{0, 189, 97},   {45, 178, 122}, {90, 153, 133}, {135, 129, 122}, {180, 118, 97},
               {225, 129, 73}, {270, 153, 62}, {315, 178, 73}, {175, 118, 100}, {185, 118, 95},
               {355, 189, 95}, {5, 189, 100}};
  SetRing(kFullRing);
  for (const Case& c : cases) {
    ringAngle = c.angle;  // ball 0 sits at the ring's own angle
    RingUpdate();
    EXPECT_EQ(ringBalls[0].box.x, c.x) << c.angle;
    EXPECT_EQ(ringBalls[0].box.y, c.y) << c.angle;
    EXPECT_EQ(ringBalls[0].box.topRight.x, c.x + 15) << c.angle;
  }
}

// The left player's window is 175 to 185 degrees, inclusive. The right player's window is 355 to 5
// degrees, wrapping through 0.
TEST_F(RingTest, ReachWindowEdges) {
  struct Case {
    int angle, left, right;
  } cases[] = {{174, -1, -1}, {175, 0, -1}, {180, 0, -1}, {185, 0, -1}, {186, -1, -1},
               {354, -1, -1}, {355, -1, 0}, {359, -1, 0}, {0, -1, 0},   {5, -1, 0},
               {6, -1, -1}};
  // The other balls are empty, so only ball 2 can be in reach.
  const int onlyBallTwo[8][2] = {{0, 0}, {0, 0}, {2, 3}};
  SetRing(onlyBallTwo);
  for (const Case& c : cases) {
    // Rotate so that ball 2 (at 90) stands at the angle under test.
    ringAngle = (c.angle - 90 + 360) % 360;
    RingUpdate();
    int expectLeft = c.left == 0 ? 2 : -1;
    int expectRight = c.right == 0 ? 2 : -1;
    EXPECT_EQ(players[0].reachBall, expectLeft) << c.angle;
    EXPECT_EQ(players[1].reachBall, expectRight) << c.angle;
  }
}

TEST_F(RingTest, EachBallReachesEachSide) {
  SetRing(kFullRing);
  for (int i = 0; i < 8; ++i) {
    // Ball i sits at ringAngle + 45i. So 180 - 45i brings it to 180 for the left player and 360 -
    // 45i brings it to 0 for the right player. For i = 3 these are 45 and 315.
    ringAngle = (180 - 45 * i + 360) % 360;
    RingUpdate();
    EXPECT_EQ(players[0].reachBall, i);
    ringAngle = (360 - 45 * i) % 360;
    RingUpdate();
    EXPECT_EQ(players[1].reachBall, i);
  }
}

TEST_F(RingTest, EmptyBallSetsNoReachAndKeepsItsBox) {
  SetRing(kFullRing);
  ringAngle = 180;  // ball 0 at 180
  RingUpdate();
  ringBalls[0].colour = 0;
  Box before = ringBalls[0].box;
  // The turn still advances the ring, but an empty ball is neither moved nor offered for reach.
  RingTurn();
  EXPECT_EQ(players[0].reachBall, -1);
  EXPECT_EQ(ringBalls[0].box.x, before.x);
  EXPECT_EQ(ringBalls[0].box.y, before.y);
}

TEST_F(RingTest, RefillAfterExactlyHundredFrames) {
  SetRing(kFullRing);
  ASSERT_EQ(ringBalls[5].box.x, 129);  // at 225 degrees
  // respawn counts turns from 1 while the slot is empty. The hundredth turn refills it and resets
  // the count.
  ringBalls[5].colour = 0;  // taken in this frame, after its RingUpdate
  for (int frame = 1; frame <= 99; ++frame) {
    RingTurn();
    ASSERT_EQ(ringBalls[5].colour, 0) << frame;
    ASSERT_EQ(ringBalls[5].respawn, frame);
    ASSERT_EQ(ringBalls[5].box.x, 129);
  }
  RingTurn();
  EXPECT_NE(ringBalls[5].colour, 0);
  EXPECT_GE(ringBalls[5].number, 1);
  EXPECT_LE(ringBalls[5].number, 3);
  EXPECT_EQ(ringBalls[5].respawn, 0);
  // The new ball is placed in the frame it appears, not left at its old place.
  EXPECT_EQ(ringAngle, 100);
  EXPECT_NE(ringBalls[5].box.x, 129);
  EXPECT_NE(ringBalls[5].box.y, 73);
}

// Each turn adds one degree, which also matches ringAngle reaching 100 after a hundred turns.
TEST_F(RingTest, TurnWrapsAt360) {
  SetRing(kFullRing);
  ringAngle = 359;
  RingTurn();
  EXPECT_EQ(ringAngle, 0);
}

// Each ball draws its colour and then its number, ball 0 first. Replaying the same seed predicts
// every value.
TEST_F(RingTest, DealDrawsColourBeforeNumber) {
  srand(1234);
  int expect[8][2];
  for (auto& e : expect) {
    e[0] = rand() % 3 + 1;
    e[1] = rand() % 3 + 1;
  }
  srand(1234);
  ringAngle = 0;
  RingDeal();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ringBalls[i].colour, expect[i][0]) << i;
    EXPECT_EQ(ringBalls[i].number, expect[i][1]) << i;
    EXPECT_EQ(ringBalls[i].angle, 45 * i);
    EXPECT_EQ(ringBalls[i].respawn, 0);
  }
  EXPECT_EQ(ringBalls[0].box.x, 189);
  // Dealing also updates reach: ball 0 at 0 degrees goes to the right player and ball 4 at 180 to
  // the left.
  EXPECT_EQ(players[1].reachBall, 0);
  EXPECT_EQ(players[0].reachBall, 4);
}

TEST_F(RingTest, RefillDrawsColourBeforeNumber) {
  srand(99);
  int colour = rand() % 3 + 1;
  int number = rand() % 3 + 1;
  srand(99);
  Ball ball{};
  ball.respawn = 100;
  BallNew(ball);
  EXPECT_EQ(ball.colour, colour);
  EXPECT_EQ(ball.number, number);
  // A refill also clears the respawn count.
  EXPECT_EQ(ball.respawn, 0);
}

}  // namespace
