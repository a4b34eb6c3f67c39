// Match drawing: the flight of stacked balls and where sprites land.
#include <utility>
#include <vector>

#include "game/game.h"
#include "support/game_fixture.h"

namespace {

using DrawTest = GameTest;

// Each call moves at most 3 pixels along the longer axis (y here: 71 against 30) and returns false
// until the point stands on the target. The whole flight takes 24 calls.
TEST(LineStepTest, BallTakenAtTheLeftFliesToTheFirstSlot) {
  int32_t x = 118, y = 97;
  const std::pair<int, int> expect[] = {{116, 100}, {114, 103}, {112, 106}, {111, 109}, {110, 112}};
  for (auto [ex, ey] : expect) {
    EXPECT_FALSE(LineStep(x, y, 88, 168, 3));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
  }
  // Five calls have run. The loop adds each further false one, and the + 1 below counts the call
  // that returns true.
  int frames = 5;
  while (!LineStep(x, y, 88, 168, 3)) ++frames;
  EXPECT_EQ(frames + 1, 24);
  EXPECT_EQ(x, 88);
  EXPECT_EQ(y, 168);
}

// Toward (2, 1), a full step of 3 passes the target on both axes. The first call stops at (3, 2)
// and returns false, and the next lands exactly on the target.
TEST(LineStepTest, MinorAxisOvershootsAndStepsBack) {
  int32_t x = 0, y = 0;
  EXPECT_FALSE(LineStep(x, y, 2, 1, 3));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 2);
  EXPECT_TRUE(LineStep(x, y, 2, 1, 3));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
}

TEST(LineStepTest, Diagonal) {
  int32_t x = 10, y = 10;
  EXPECT_FALSE(LineStep(x, y, 0, 0, 3));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
}

// The number is the 8 x 8 digit at x = number * 8 of the digit sheet. It is drawn at (+3, +4) of a
// ring ball's box and at (+3, +3) of a stacked ball's. The accessory sheet is painted 0 so only
// the digit shows.
TEST_F(DrawTest, RingBallNumberAtFourStackedAtThree) {
  Paint(sheetDigits, 0);
  Paint(sheetDigits, 16, 0, 8, 8, 5);  // the number 2
  Paint(sheetAccessory, 0, 0, 64, 16, 0);
  Ball ball{};
  ball.colour = 1;
  ball.number = 2;
  ball.box = {};
  ball.box.x = 100;
  ball.box.y = 50;
  ball.box.w = ball.box.h = 16;
  BoxUpdate(ball.box);

  ringBalls[3] = ball;
  DrawRing();
  EXPECT_TRUE(BackIs(103, 54, 8, 8, 5));
  EXPECT_TRUE(BackIs(100, 53, 16, 1, 0));
  EXPECT_TRUE(BackIs(103, 62, 8, 1, 0));

  ClearBack();
  ringBalls[3] = {};
  players[1].stack[0] = ball;
  // The target equals the box position, so drawing the stack leaves the ball in place.
  players[1].stack[0].targetX = 100;
  players[1].stack[0].targetY = 50;
  players[1].stackCount = 1;
  DrawStacks();
  EXPECT_TRUE(BackIs(103, 53, 8, 8, 5));
  EXPECT_TRUE(BackIs(103, 61, 8, 1, 0));
}

// Colour 0 marks an empty place: nothing is drawn, though the number is set and the accessory
// sheet is painted 4.
TEST_F(DrawTest, EmptyRingPlaceIsNotDrawn) {
  Paint(sheetAccessory, 0, 0, 64, 16, 4);
  ringBalls[0].colour = 0;
  ringBalls[0].number = 1;
  ringBalls[0].box.x = 50;
  ringBalls[0].box.y = 50;
  ringBalls[0].box.w = ringBalls[0].box.h = 16;
  DrawRing();
  EXPECT_TRUE(BackIs(0, 0, 320, 240, 0));
}

// The digit rectangle is (score * 16, 8 + 16 * bonus). Score 12 with bonus 1 reads from (192, 24),
// and score 0 without bonus reads from (0, 8).
TEST_F(DrawTest, ScoreRectangles) {
  struct Case {
    int score, bonus, sx, sy;
  } cases[] = {{12, 1, 192, 24}, {0, 0, 0, 8}, {9, 0, 144, 8}, {4, 1, 64, 24}};
  for (const Case& c : cases) {
    Paint(sheetDigits, 3);
    Paint(sheetDigits, c.sx, c.sy, 16, 16, 7);
    ClearBack();
    players[0].score = players[1].score = c.score;
    players[0].advantage = players[1].advantage = c.bonus;
    DrawScores();
    EXPECT_TRUE(BackIs(140, 168, 16, 16, 7)) << c.score;
    EXPECT_TRUE(BackIs(164, 168, 16, 16, 7)) << c.score;
  }
}

TEST_F(DrawTest, ScoreLabels) {
  Paint(sheetAccessory, 32, 16, 24, 16, 6);
  Paint(sheetAccessory, 56, 16, 24, 16, 9);
  DrawScores();
  EXPECT_TRUE(BackIs(136, 152, 24, 16, 6));
  EXPECT_TRUE(BackIs(160, 152, 24, 16, 9));
}

// The icon is taken at x = 16 * side on row 16 and repeated 16 pixels apart, once per win. Two
// wins fill 32 pixels and leave the next 16 clear.
TEST_F(DrawTest, WinIconsBySide) {
  Paint(sheetAccessory, 0, 16, 16, 16, 2);
  Paint(sheetAccessory, 16, 16, 16, 16, 8);
  players[0].side = 0;
  players[0].wins = 2;
  players[1].side = 1;
  players[1].wins = 3;
  DrawWins(players[0], 80, 40);
  DrawWins(players[1], 192, 40);
  EXPECT_TRUE(BackIs(80, 40, 32, 16, 2));
  EXPECT_TRUE(BackIs(112, 40, 16, 16, 0));
  EXPECT_TRUE(BackIs(192, 40, 48, 16, 8));
}

// Digit d is the 8 x 16 glyph at (8 * d, 48). The timer centres on x = 161, so one digit starts at
// 157, and two start at 153 and 161.
TEST_F(DrawTest, TimerCentresOneOrTwoDigits) {
  Paint(sheetFont, 0);
  Paint(sheetFont, 8 * 9, 48, 8, 16, 11);  // "9"
  Paint(sheetFont, 8 * 1, 48, 8, 16, 12);  // "1"
  Paint(sheetFont, 8 * 0, 48, 8, 16, 13);  // "0"
  timeLeft = 9;
  DrawTimer();
  EXPECT_TRUE(BackIs(157, 100, 8, 16, 11));
  ClearBack();
  timeLeft = 10;
  DrawTimer();
  EXPECT_TRUE(BackIs(153, 100, 8, 16, 12));
  EXPECT_TRUE(BackIs(161, 100, 8, 16, 13));
}

// Each row of the character sheet in a colour of its own (row f in 10 + f), so
// a picture tells which frame was drawn.
TEST_F(DrawTest, BodyAtTheEndMarkerStandsAndRestarts) {
  StartRound(1);
  Paint(sheetChara, 0);
  for (int row = 1; row <= 5; ++row) Paint(sheetChara, 0, 32 * row, 128, 32, 10 + row);
  AnimStart(players[0].anim, 1);
  struct Frame {
    int take;      // frames of the take drawn so far, this one included
    int colour;    // what the body's 32 x 32 shows
    int sequence;  // the sequence after the draw
  };
  const Frame frames[] = {
      {1, 12, 1},   // first frame of the take: frame 2
      {29, 13, 1},  // the frame before the end marker: frame 3
      {30, 11, 0},  // the frame that sees the end marker: standing, and restarted
      {31, 11, 0},  // the frame after: standing
  };
  int drawn = 0;
  for (const Frame& f : frames) {
    // Each DrawBody advances the animation. Clearing before each draw leaves only the last draw of
    // the group to check.
    while (drawn < f.take) {
      ClearBack();
      DrawBody(players[0]);
      ++drawn;
    }
    EXPECT_TRUE(BackIs(80, 88, 32, 32, f.colour)) << "take frame " << f.take;
    EXPECT_EQ(players[0].anim.sequence, f.sequence) << "take frame " << f.take;
  }
}

TEST_F(DrawTest, FiredMarkUnderTheBody) {
  StartRound(1);
  Paint(sheetAccessory, 16, 32, 32, 16, 10);
  DrawFiredMark(players[1]);
  EXPECT_TRUE(BackIs(208, 152, 32, 16, 10));
}

// One DrawStacks is one LineStep of 3: (118, 97) becomes (116, 100), the first step of the flight
// test above, and topRight follows as x + 15.
TEST_F(DrawTest, StackedBallsFlyThreeStepsPerDraw) {
  StartRound(1);
  Ball ball{};
  ball.colour = 1;
  ball.number = 1;
  ball.box.x = 118;
  ball.box.y = 97;
  ball.box.w = ball.box.h = 16;
  BoxUpdate(ball.box);
  StackPush(players[0], ball);
  DrawStacks();
  EXPECT_EQ(players[0].stack[0].box.x, 116);
  EXPECT_EQ(players[0].stack[0].box.y, 100);
  EXPECT_EQ(players[0].stack[0].box.topRight.x, 131);
}

}  // namespace
