// The duel that ends each round: decide, wind up, fly the shots, count the win.
#include "game/game.h"
#include "sound/sound.h"

namespace {

constexpr int kTravelFrames = 200;
constexpr int kShotSpeed = 3;

// Returns the winning side's value, or 3 when nobody wins: if both fired, the higher score wins
// and equal scores give 3; if only one fired, that one wins whatever the scores; if neither fired,
// 3.
int DecideRound() {
  Player& left = players[0];
  Player& right = players[1];
  if (left.fired && right.fired) {
    if (left.score > right.score) return left.side;
    if (right.score > left.score) return right.side;
    return 3;
  }
  if (left.fired) return left.side;
  if (right.fired) return right.side;
  return 3;
}

// The winner is fixed here, before any shot flies, so ShotMeet and ShotHit only play out this
// decision.
void DuelEnter() {
  winner = DecideRound();
  AnimStart(players[0].anim, 2);
  AnimStart(players[1].anim, 2);
  // Each shot starts over its own character.
  players[0].shotX = players[0].body.x + 8;
  players[0].shotY = players[0].body.y - 8;
  players[1].shotX = players[1].body.x - 24;
  players[1].shotY = players[1].body.y - 8;
  for (Player& player : players) {
    player.bodyTimer = 0;
    player.shotTimer = 0;
    player.bodyState = 0;
    player.shotState = 0;
  }
  duelFrames = 0;
  for (Player& player : players) {
    // Only a contestant who fired gets a sound, chosen by the colour of its stack.
    if (player.fired) DSPlayBufferGroup(sndGroups[2 + player.stackColour], 0);
  }
  duelStep = 1;
}

void DuelCountWin() {
  // Sides 1 (CPU) and 2 (second player) both credit the right contestant; 3 credits nobody.
  if (winner == 0) {
    players[0].wins += 1;
  } else if (winner == 1 || winner == 2) {
    players[1].wins += 1;
  }
  // Three wins end the match through the result state 5; otherwise play goes back to round start.
  if (players[0].wins >= 3 || players[1].wins >= 3) {
    matchState = 5;
  } else {
    matchState = 1;
  }
  // Resetting the step makes the next duel run DuelEnter again.
  duelStep = 0;
}

void DuelTravel() {
  // A shot stops moving once it starts shattering.
  if (players[0].shotState == 0) players[0].shotX += kShotSpeed;
  if (players[1].shotState == 0) players[1].shotX -= kShotSpeed;
  ShotMeet();
  ShotHit();
  duelFrames += 1;
  // After 200 frames of 3 pixels, the round is counted but the scene is still drawn this frame.
  if (duelFrames == kTravelFrames) DuelCountWin();
  DrawTravelScene();
}

}  // namespace

void MatchDuel() {
  switch (duelStep) {
    case 0:
      DuelEnter();
      [[fallthrough]];
    case 1:
      if (AnimCurrent(players[0].anim) == ANIM_END) {
        // The change-over frame draws nothing.
        duelStep = 2;
        AnimStart(players[0].anim, 0);
        AnimStart(players[1].anim, 0);
        // Returning skips drawing, so this frame shows nothing new.
        return;
      }
      DrawWindUpScene();
      break;
    case 2:
      DuelTravel();
      break;
    default:
      break;
  }
}

void ShotMeet() {
  Player& left = players[0];
  Player& right = players[1];
  if (left.shotState != 0 || right.shotState != 0) return;
  // Shots are 48 wide, so they meet once the left shot's right edge reaches the right shot's x;
  // the winner's shot survives, and on a draw both shatter.
  if (left.shotX + 47 < right.shotX) return;
  if (winner == 0) {
    right.shotState = 1;
  } else if (winner == 1 || winner == 2) {
    left.shotState = 1;
  } else {
    left.shotState = 1;
    right.shotState = 1;
  }
}

// The left character is hit when the right shot's leading edge reaches it; the
// right character only when the left shot's trailing edge does.
void ShotHit() {
  Player& left = players[0];
  Player& right = players[1];
  if (left.body.topRight.x >= right.shotX && left.bodyState == 0) {
    left.bodyState = 1;
    // The louder scream plays when the shooter already holds two wins.
    DSPlayBufferGroup(right.wins == 2 ? sndLastScream : sndScream, 0);
  }
  if (right.body.x <= left.shotX && right.bodyState == 0) {
    right.bodyState = 1;
    DSPlayBufferGroup(left.wins == 2 ? sndLastScream : sndScream, 0);
  }
}
