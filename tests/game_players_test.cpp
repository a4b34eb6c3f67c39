// The contestants: the stack rule, scores and bonus, taking and shooting.
#include <cstring>
#include <vector>

#include "game/game.h"
#include "support/game_fixture.h"

namespace {

using PlayersTest = GameTest;
using Sounds = std::vector<std::string>;

// All zero, so every ring ball gets colour 0 and number 0, and no ball can be in either player's
// reach.
const int kEmptyRing[8][2] = {};

// Only the colour and the number matter to the stack rule and to scoring, so the test cases list
// just these two.
struct StackBall {
  int colour, number;
};

// 118,97 is where the ring places a ball standing at 180 degrees, the left player's reach point.
// BoxUpdate is called so the derived corner points agree with x, y, w and h.
Ball MakeBall(StackBall def) {
  Ball b{};
  b.colour = def.colour;
  b.number = def.number;
  b.box.w = b.box.h = 16;
  b.box.x = 118;
  b.box.y = 97;
  BoxUpdate(b.box);
  return b;
}

// Writes the stack directly, bypassing StackPush, and sets the same targets StackPush would give.
// Side 0 starts at x 88, any other side at 184, and each slot is 16 pixels further right: slot 2
// on the right is 184 + 32 = 216. Slots past the given balls are left untouched, so callers clear
// players first.
void SetStack(Player& player, std::vector<StackBall> balls) {
  for (size_t i = 0; i < balls.size(); ++i) {
    player.stack[i] = MakeBall(balls[i]);
    player.stack[i].targetX = (player.side == 0 ? 88 : 184) + 16 * static_cast<int>(i);
    player.stack[i].targetY = 168;
  }
  player.stackCount = static_cast<int>(balls.size());
  player.stackColour = balls.empty() ? 0 : balls[0].colour;
}

TEST_F(PlayersTest, PlaceSetsBodiesReachesAndColumns) {
  StartRound(1);
  EXPECT_EQ(players[0].body.x, 80);
  EXPECT_EQ(players[0].body.y, 88);
  EXPECT_EQ(players[0].reach.x, 128);
  EXPECT_EQ(players[0].reach.y, 104);
  EXPECT_EQ(players[1].body.x, 208);
  EXPECT_EQ(players[1].reach.x, 192);
  EXPECT_EQ(players[1].reach.topRight.x, 207);  // touches its body
  EXPECT_EQ(players[0].charaColumn, 0);
  EXPECT_EQ(players[1].charaColumn, 3);
  EXPECT_EQ(players[0].shotSrcX, 0);
  EXPECT_EQ(players[1].shotSrcX, 48);
  EXPECT_EQ(players[0].shotSrcY, 48);
  EXPECT_EQ(players[0].anim.sequences, charaSequences);
}

// From the cases: any ball starts an empty stack. A ball of the stack's colour is appended. A ball
// of another colour empties the stack and starts it afresh. A fourth ball of the same colour drops
// the oldest ball, shifts the rest left and moves every target along.
TEST_F(PlayersTest, StackRule) {
  struct Case {
    int side;
    std::vector<StackBall> before;
    StackBall ball;
    std::vector<StackBall> after;
    std::vector<int> targetX;
  } cases[] = {
      {0, {}, {2, 3}, {{2, 3}}, {88}},
      {1, {}, {2, 3}, {{2, 3}}, {184}},
      {0, {{1, 1}}, {1, 2}, {{1, 1}, {1, 2}}, {88, 104}},
      {2, {{1, 1}, {1, 2}}, {1, 3}, {{1, 1}, {1, 2}, {1, 3}}, {184, 200, 216}},
      {0, {{1, 3}, {1, 3}, {1, 3}}, {2, 1}, {{2, 1}}, {88}},
      {0, {{1, 1}, {1, 2}, {1, 3}}, {1, 3}, {{1, 2}, {1, 3}, {1, 3}}, {88, 104, 120}},
      {1, {{3, 1}, {3, 2}, {3, 3}}, {3, 1}, {{3, 2}, {3, 3}, {3, 1}}, {184, 200, 216}},
      {0, {{3, 2}}, {1, 1}, {{1, 1}}, {88}},
  };
  for (const Case& c : cases) {
    // Clearing both players keeps stack slots from the previous case from breaking the checks for
    // empty slots below.
    std::memset(players, 0, sizeof players);
    Player& p = players[c.side == 0 ? 0 : 1];
    p.side = c.side;
    SetStack(p, c.before);
    // Starts non-negative so the push is seen resetting it to -1.
    p.reachBall = 4;
    Ball ring = MakeBall(c.ball);
    StackPush(p, ring);
    EXPECT_EQ(ring.colour, 0);
    EXPECT_EQ(p.reachBall, -1);
    ASSERT_EQ(p.stackCount, static_cast<int>(c.after.size()));
    EXPECT_EQ(p.stackColour, c.after[0].colour);
    for (size_t i = 0; i < 3; ++i) {
      if (i < c.after.size()) {
        EXPECT_EQ(p.stack[i].colour, c.after[i].colour) << i;
        EXPECT_EQ(p.stack[i].number, c.after[i].number) << i;
        EXPECT_EQ(p.stack[i].targetX, c.targetX[i]) << i;
        EXPECT_EQ(p.stack[i].targetY, 168) << i;
      } else {
        EXPECT_EQ(p.stack[i].colour, 0) << i;
        EXPECT_EQ(p.stack[i].number, 0) << i;
      }
    }
  }
}

// Only the target is set; the box keeps the taking position, so the ball moves from the ring to
// its column.
TEST_F(PlayersTest, NewestBallFliesFromWhereItWasTaken) {
  StartRound(1);
  Ball ring = MakeBall({1, 2});
  StackPush(players[0], ring);
  EXPECT_EQ(players[0].stack[0].box.x, 118);
  EXPECT_EQ(players[0].stack[0].box.y, 97);
}

// Score is the sum of the stack's numbers, plus 3 when the stack's colour beats the other stack's
// colour. advantage then becomes 1. In the fourth case, colour 3 with 1 + 2 = 3 beats colour 2,
// giving 6 against 3. The bonus does not depend on how many balls each stack holds.
TEST_F(PlayersTest, ScoresAndBonus) {
  struct Case {
    std::vector<StackBall> left, right;
    int leftScore, rightScore, leftBonus, rightBonus;
  } cases[] = {
      {{{1, 3}, {1, 3}, {1, 3}}, {{3, 3}, {3, 3}, {3, 3}}, 12, 9, 1, 0},
      {{{1, 3}, {1, 3}, {1, 3}}, {{2, 3}, {2, 3}, {2, 3}}, 9, 12, 0, 1},
      {{{1, 3}, {1, 3}, {1, 3}}, {{1, 3}, {1, 3}, {1, 3}}, 9, 9, 0, 0},
      {{{3, 1}, {3, 2}}, {{2, 3}}, 6, 3, 1, 0},
      {{}, {{3, 3}, {3, 3}, {3, 3}}, 0, 9, 0, 0},
      {{}, {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::memset(players, 0, sizeof players);
    players[1].side = 1;
    SetStack(players[0], c.left);
    SetStack(players[1], c.right);
    StackScore();
    EXPECT_EQ(players[0].score, c.leftScore);
    EXPECT_EQ(players[1].score, c.rightScore);
    EXPECT_EQ(players[0].advantage, c.leftBonus);
    EXPECT_EQ(players[1].advantage, c.rightBonus);
  }
}

// Rows beat columns: 1 beats 3, 2 beats 1 and 3 beats 2. Row and column 0, an empty stack, never
// score.
TEST_F(PlayersTest, BeatsTableIsACycle) {
  const int expect[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 3}, {0, 3, 0, 0}, {0, 0, 3, 0}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(beatsTable[r][c], expect[r][c]) << r << "," << c;
  }
}

TEST_F(PlayersTest, TakeWithNothingInReachPlaysTheTakeAndBlocksThirtyFrames) {
  StartRound(1);
  SetRing(kEmptyRing);
  PlayerTake(players[0]);
  EXPECT_EQ(players[0].anim.sequence, 1);
  EXPECT_EQ(players[0].stackCount, 0);
  EXPECT_EQ(TakeSounds(), Sounds{});
  // Put a ball in reach: it cannot be taken, nor a shot made, until the take has played out.
  ringBalls[4].colour = 1;
  ringBalls[4].number = 2;
  RingUpdate();
  SetStack(players[0], {});
  // DrawBody advances the take animation one frame, so this loop covers frames 1 to 29. The
  // refused take must leave tick and step alone, not restart the animation.
  for (int frame = 1; frame <= 29; ++frame) {
    DrawBody(players[0]);  // the drawing of the previous frame
    AnimState before = players[0].anim;
    PlayerTake(players[0]);
    ASSERT_EQ(players[0].stackCount, 0) << frame;
    ASSERT_EQ(players[0].anim.tick, before.tick) << frame;
    ASSERT_EQ(players[0].anim.step, before.step) << frame;
  }
  // The thirtieth drawing ends the take animation, back to sequence 0, and only then can a take
  // succeed.
  DrawBody(players[0]);
  EXPECT_EQ(players[0].anim.sequence, 0);
  PlayerTake(players[0]);
  EXPECT_EQ(players[0].stackCount, 1);
  EXPECT_EQ(ringBalls[4].colour, 0);
  EXPECT_EQ(TakeSounds(), Sounds{"sndHit"});
}

// Both balls are in reach at once, and the lower index is taken in both cases.
TEST_F(PlayersTest, TwoBallsInReachTakesTheLowerIndex) {
  struct Case {
    int ringAngle, taken, other;
  } cases[] = {
      {15, 3, 4},   // ball 3 at 150, ball 4 at 195
      {195, 0, 7},  // ball 7 at 150, ball 0 at 195: index, not position, decides
  };
  const int ring[8][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}, {3, 1}, {1, 3}, {2, 1}};
  for (const Case& c : cases) {
    StartRound(1);
    SetRing(ring);
    ringAngle = c.ringAngle;
    RingUpdate();
    PlayerTake(players[0]);
    EXPECT_EQ(ringBalls[c.taken].colour, 0) << c.ringAngle;
    EXPECT_NE(ringBalls[c.other].colour, 0) << c.ringAngle;
    // The taken ball's number, column 1 of the table, becomes stack slot 0.
    EXPECT_EQ(players[0].stack[0].number, ring[c.taken][1]) << c.ringAngle;
  }
}

TEST_F(PlayersTest, TakeRefusedAfterFiring) {
  StartRound(1);
  const int ring[8][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 3}, {3, 1}, {1, 3}, {2, 1}};
  SetRing(ring);
  players[0].fired = 1;
  PlayerTake(players[0]);
  EXPECT_EQ(players[0].anim.sequence, 0);
  // Ball 4 keeps colour 2 from the table, so nothing was taken.
  EXPECT_EQ(ringBalls[4].colour, 2);
}

// From the cases: only a full stack of three fires, and not while sequence 1, the take, is
// playing. A shot cuts timeLeft to 5 when it is above 5 and leaves it unchanged otherwise (2 stays
// 2). shotSrcY becomes 48 times colour plus one: colour 2 gives 144. Without a shot it stays at
// 48.
TEST_F(PlayersTest, Shoot) {
  struct Case {
    int count, colour, timeBefore, sequence;
    bool fires;
    int timeAfter, shotSrcY;
  } cases[] = {
      {2, 1, 20, 0, false, 20, 48},  {3, 1, 20, 0, true, 5, 96},   {3, 2, 6, 0, true, 5, 144},
      {3, 3, 5, 0, true, 5, 192},    {3, 3, 2, 0, true, 2, 192},   {3, 1, 20, 1, false, 20, 48},
  };
  for (const Case& c : cases) {
    StartRound(1);
    std::vector<StackBall> stack(c.count, StackBall{c.colour, 1});
    SetStack(players[0], stack);
    players[0].anim.sequence = c.sequence;
    timeLeft = c.timeBefore;
    // Drains any sounds queued during setup, so the check below sees only the shot.
    TakeSounds();
    PlayerShoot(players[0]);
    EXPECT_EQ(players[0].fired, c.fires ? 1 : 0);
    EXPECT_EQ(timeLeft, c.timeAfter);
    EXPECT_EQ(players[0].shotSrcY, c.shotSrcY);
    // The clamp is silent: only the shot's own sound plays.
    EXPECT_EQ(TakeSounds(), c.fires ? Sounds{"sndOK"} : Sounds{});
  }
}

// fired and shotSrcY are unchanged by the second call.
TEST_F(PlayersTest, ShootingAgainOnlyRepeatsTheSound) {
  StartRound(1);
  SetStack(players[0], {{2, 1}, {2, 2}, {2, 3}});
  PlayerShoot(players[0]);
  TakeSounds();
  PlayerShoot(players[0]);
  EXPECT_EQ(players[0].fired, 1);
  EXPECT_EQ(players[0].shotSrcY, 144);
  EXPECT_EQ(TakeSounds(), Sounds{"sndOK"});
}

}  // namespace
