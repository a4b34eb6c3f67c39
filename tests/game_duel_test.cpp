// The duel's timetable and outcomes, and the result screen.
#include <vector>

#include "display/display.h"
#include "game/game.h"
#include "input/input.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace {

using Sounds = std::vector<std::string>;

class DuelTest : public GameTest {
 protected:
  // Sets both contestants up to have fired (or not) with the given scores.
  void Prepare(int mode, bool fired0, int score0, int colour0, bool fired1, int score1,
               int colour1) {
    StartRound(mode);
    Setup(players[0], fired0, score0, colour0);
    Setup(players[1], fired1, score1, colour1);
    // State 4 is the duel, the only state RunDuel runs in. The background painted 1 tells a drawn
    // frame from a blank one, and TakeSounds drops the sounds queued so far.
    matchState = 4;
    duelStep = 0;
    Paint(sheetBg, 1);
    TakeSounds();
  }

  static void Setup(Player& p, bool fired, int score, int colour) {
    p.stackCount = 3;
    p.stackColour = colour;
    for (Ball& b : p.stack) {
      b.colour = colour;
      b.number = 1;
      b.box.w = b.box.h = 16;
    }
    p.score = score;
    p.fired = fired;
    // A fired shot is read from row 48 * (colour + 1), so colour 3 reads from row 192. An unfired
    // shot keeps row 48.
    if (fired) p.shotSrcY = 48 * (colour + 1);
  }

  // Runs duel frames until the state changes; returns how many ran.
  int RunDuel(std::vector<int>* meet = nullptr, int* hitLeft = nullptr, int* hitRight = nullptr) {
    int frames = 0;
    int travel = 0;
    while (matchState == 4 && frames < 400) {
      // This is sampled before the call, so travel is 1 on the first frame that starts in step 2.
      // A shot entering shotState 1 with timer 1 is recorded as travel * 10 + index, so 90 is the
      // left shot at travel 9.
      bool travelling = duelStep == 2;
      MatchDuel();
      ++frames;
      if (!travelling) continue;
      ++travel;
      if (meet) {
        for (int i = 0; i < 2; ++i) {
          if (players[i].shotState == 1 && players[i].shotTimer == 1) meet->push_back(travel * 10 + i);
        }
      }
      if (hitLeft && players[0].bodyState == 1 && players[0].bodyTimer == 1) *hitLeft = travel;
      if (hitRight && players[1].bodyState == 1 && players[1].bodyTimer == 1) *hitRight = travel;
    }
    return frames;
  }
};

// Every duel takes 291 frames: 91 before the shots travel and 200 of travel. Among fired shots the
// higher score wins, and an unfired shot loses even with more points. A tie or no shots gives
// winner 3 and no win. A loser is hit at travel 25 on the left and at 40 on the right.
TEST_F(DuelTest, Outcomes) {
  struct Case {
    bool fired0;
    int score0;
    bool fired1;
    int score1;
    int winner;
    std::vector<int> meet;  // travel frame * 10 + index of the shot that shatters
    int hitLeft, hitRight;
    int wins0, wins1;
  } cases[] = {
      {true, 9, true, 12, 1, {90}, 25, 0, 0, 1},
      {true, 12, true, 9, 0, {91}, 0, 40, 1, 0},
      {true, 9, true, 9, 3, {90, 91}, 0, 0, 0, 0},
      {true, 5, false, 12, 0, {91}, 0, 40, 1, 0},
      {false, 12, true, 5, 1, {90}, 25, 0, 0, 1},
      {false, 0, false, 0, 3, {90, 91}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Prepare(1, c.fired0, c.score0, 1, c.fired1, c.score1, 2);
    std::vector<int> meet;
    int hitLeft = 0, hitRight = 0;
    EXPECT_EQ(RunDuel(&meet, &hitLeft, &hitRight), 291);
    EXPECT_EQ(winner, c.winner);
    EXPECT_EQ(meet, c.meet);
    EXPECT_EQ(hitLeft, c.hitLeft);
    EXPECT_EQ(hitRight, c.hitRight);
    EXPECT_EQ(players[0].wins, c.wins0);
    EXPECT_EQ(players[1].wins, c.wins1);
    EXPECT_EQ(matchState, 1);
    EXPECT_EQ(duelStep, 0);
  }
}

// In mode 2, a win by the right player reports winner 2, not 1, and still counts in
// players[1].wins.
TEST_F(DuelTest, SecondPlayerWinsAsSideTwo) {
  Prepare(2, true, 3, 1, true, 4, 1);
  RunDuel();
  EXPECT_EQ(winner, 2);
  EXPECT_EQ(players[1].wins, 1);
}

TEST_F(DuelTest, ShotsMeetAtTheTimetablePositions) {
  Prepare(1, true, 9, 1, true, 9, 1);
  for (int i = 0; i < 91; ++i) MatchDuel();
  ASSERT_EQ(duelStep, 2);
  for (int i = 0; i < 9; ++i) MatchDuel();
  EXPECT_EQ(players[0].shotX, 115);
  EXPECT_EQ(players[1].shotX, 157);
  EXPECT_EQ(players[0].shotY, 80);
  EXPECT_EQ(players[1].shotY, 80);
  MatchDuel();  // both stopped
  EXPECT_EQ(players[0].shotX, 115);
  EXPECT_EQ(players[1].shotX, 157);
}

// Frame 91, the change-over, draws nothing, not even the background. It enters step 2 and resets
// the body animation.
TEST_F(DuelTest, ChangeOverFrameDrawsNothing) {
  Prepare(1, true, 9, 1, true, 12, 2);
  for (int frame = 1; frame <= 92; ++frame) {
    ClearBack();
    MatchDuel();
    bool blank = BackIs(0, 0, 320, 240, 0);
    if (frame == 91) {
      EXPECT_TRUE(blank);
      EXPECT_EQ(duelStep, 2);
      EXPECT_EQ(players[0].anim.sequence, 0);
    } else {
      EXPECT_FALSE(blank) << frame;
      EXPECT_EQ(duelStep, frame < 91 ? 1 : 2) << frame;
    }
  }
}

// The entry frame plays one shot sound per fired shot, left first: colour 1 sounds red, 2 blue and
// 3 green.
TEST_F(DuelTest, EntryPlaysTheFiredShotsLeftFirst) {
  struct Case {
    bool fired0;
    int colour0;
    bool fired1;
    int colour1;
    Sounds sounds;
  } cases[] = {
      {true, 1, true, 3, {"sndShotRed", "sndShotGreen"}},
      {true, 2, false, 1, {"sndShotBlue"}},
      {false, 2, true, 1, {"sndShotRed"}},
      {false, 2, false, 1, {}},
  };
  for (const Case& c : cases) {
    Prepare(1, c.fired0, 6, c.colour0, c.fired1, 3, c.colour1);
    MatchDuel();
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

// A hit that gives the winner a third win plays sndLastScream and leads to the result state 5; any
// other hit plays sndScream and leads to state 1. The travel frames before the hit are silent.
TEST_F(DuelTest, ThirdWinHitPlaysTheLastScream) {
  struct Case {
    int wins0, wins1;
    bool leftWins;
    const char* scream;
    int stateAfter;
  } cases[] = {
      {0, 2, false, "sndLastScream", 5}, {2, 0, true, "sndLastScream", 5},
      {2, 1, false, "sndScream", 1},     {1, 2, true, "sndScream", 1},
  };
  for (const Case& c : cases) {
    Prepare(1, c.leftWins, 9, 1, !c.leftWins, 9, 1);
    players[0].wins = c.wins0;
    players[1].wins = c.wins1;
    for (int i = 0; i < 91; ++i) MatchDuel();
    TakeSounds();
    int hitFrame = c.leftWins ? 40 : 25;
    for (int i = 1; i < hitFrame; ++i) MatchDuel();
    EXPECT_EQ(TakeSounds(), Sounds{});
    MatchDuel();
    EXPECT_EQ(TakeSounds(), Sounds{c.scream});
    RunDuel();
    EXPECT_EQ(matchState, c.stateAfter);
  }
}

// On the first travel frame, the unfired left shot is drawn 48 x 48 from row 48 at (91, 80). The
// green right shot is drawn from (48, 192) at (181, 80).
TEST_F(DuelTest, UnfiredShotComesFromRowFortyEight) {
  Prepare(1, false, 0, 1, true, 9, 3);
  Paint(sheetAccessory, 0, 48, 96, 48, 12);    // unfired shots
  Paint(sheetAccessory, 48, 192, 48, 48, 13);  // a green shot flying left
  for (int i = 0; i < 92; ++i) MatchDuel();    // the first travel frame
  EXPECT_EQ(players[0].shotSrcY, 48);
  EXPECT_EQ(Back(91 + 24, 80 + 24), 12);
  EXPECT_EQ(Back(181 + 24, 80 + 24), 13);
}

TEST_F(DuelTest, WinnerShotFliesOffAndTheScreenStaysClean) {
  Prepare(1, true, 12, 1, true, 9, 2);
  RunDuel();
  // The shot moves three pixels for each of the 200 travel frames. The loser's shot and body end
  // in state 2.
  EXPECT_EQ(players[0].shotX, 88 + 3 * 200);
  EXPECT_EQ(players[1].shotState, 2);
  EXPECT_EQ(players[1].bodyState, 2);
  EXPECT_EQ(players[0].bodyState, 0);
}

class ResultTest : public GameTest {
 protected:
  void Enter(int mode, int who) {
    StartRound(mode);
    matchState = 5;
    resultStep = 0;
    bPalAnim = 0;
    winner = who;
    // The banner for who is the 80 x 32 label at row 32 * (who + 2).
    Paint(sheetLabels, 0, 32 * (who + 2), 80, 32, 14);
  }
};

TEST_F(ResultTest, BannerSettlesFromShiftEighty) {
  Enter(1, 1);
  MatchResult();
  // The shift starts at 80 and drops one per frame, reaching 0 at the eightieth frame, where the
  // banner sits whole at (120, 40).
  EXPECT_EQ(bannerShift, 79);
  for (int i = 2; i <= 80; ++i) MatchResult();
  EXPECT_EQ(bannerShift, 0);
  EXPECT_TRUE(BackIs(120, 40, 80, 32, 14));
  MatchResult();
  EXPECT_EQ(bannerShift, 0);
  EXPECT_EQ(matchState, 5);
}

TEST_F(ResultTest, LeftOnItsFirstFrameWithShiftZero) {
  struct Case {
    int mode, who;
    uint16_t buttons0, buttons1;
    bool leaves;
  } cases[] = {
      {1, 0, 1, 0, true},   {1, 1, 2, 0, false}, {2, 2, 0, 1, true},
      {2, 0, 1, 1, true},   {2, 2, 2, 2, false},
      // One player: a first-button bit left in the unread second pad is stale.
      {1, 1, 0, 1, false},
  };
  // Only bit 1 dismisses the result. In mode 1 only pad 0 is read, and in mode 2 either pad
  // counts. Leaving sets state 6, snaps the shift to 0 so the whole banner is drawn, starts the
  // palette animation and resets resultStep.
  for (const Case& c : cases) {
    Enter(c.mode, c.who);
    ClearBack();
    pads[0].buttons = c.buttons0;
    pads[1].buttons = c.buttons1;
    MatchResult();
    EXPECT_EQ(matchState, c.leaves ? 6 : 5) << c.mode << c.buttons0 << c.buttons1;
    EXPECT_EQ(bannerShift, c.leaves ? 0 : 79);
    EXPECT_EQ(bPalAnim, c.leaves ? 1 : 0);
    EXPECT_EQ(resultStep, c.leaves ? 0 : 1);
    EXPECT_EQ(BackIs(120, 40, 80, 32, 14), c.leaves);
  }
}

TEST_F(ResultTest, StaleSecondPadNeverDismissesOnePlayerResult) {
  Enter(1, 1);
  pads[1].buttons = 1;
  pads[1].buttonLatch = 1;
  // Two hundred ticks with pad 1 held and latched leave the one-player result waiting.
  for (int i = 0; i < 200; ++i) MatchTick();
  EXPECT_EQ(matchState, 5);
  EXPECT_EQ(pads[1].buttons, 1);  // nobody filters it with one player
  pads[0].buttons = 1;
  MatchTick();
  EXPECT_EQ(matchState, 6);
}

}  // namespace
