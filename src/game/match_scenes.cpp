// The scene of each match state, drawn in full every frame in this order.
// players[0] is always drawn before players[1].
#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"

namespace {

constexpr int kKeyed = 1;

void DrawBodies() {
  DrawBody(players[0]);
  DrawBody(players[1]);
}

void DrawBodiesFx() {
  DrawBodyFx(players[0]);
  DrawBodyFx(players[1]);
}

void DrawShots() {
  DrawShot(players[0]);
  DrawShot(players[1]);
}

void DrawBothWins() {
  DrawWins(players[0], 80, 40);
  DrawWins(players[1], 192, 40);
}

// Stacks, scores and win icons close every scene from the duel on.
void DrawDuelTail() {
  DrawStacks();
  DrawScores();
  DrawBothWins();
}

}  // namespace

void DrawRoundCaption() { DDBltClip(sheetBack, 120, 40, 80, 32, sheetLabels, 0, 0, kKeyed); }

void DrawStartCaption() { DDBltClip(sheetBack, 120, 40, 80, 32, sheetLabels, 0, 32, kKeyed); }

void DrawBanner() {
  DDBltJitter(sheetBack, 120, 40, 80, 32, 2, bannerShift, sheetLabels, 0, 32 * (winner + 2),
              kKeyed);
}

void DrawFadeInScene() {
  DrawBackground();
  DrawBodies();
  DrawRing();
}

void DrawRoundStartScene() {
  DrawBackground();
  DrawBodies();
  DrawRing();
  DrawScores();
}

void DrawReadyScene() {
  DrawBackground();
  DrawBodies();
  DrawRing();
  DrawScores();
  DrawRoundCaption();
  DrawBothWins();
}

void DrawPlayScene() {
  DrawBackground();
  DrawBodies();
  for (Player& player : players) {
    if (player.fired) DrawFiredMark(player);
  }
  DrawRing();
  DrawStacks();
  DrawScores();
  DrawTimer();
  DrawBothWins();
}

void DrawWindUpScene() {
  DrawBackground();
  DrawBodiesFx();
  DrawDuelTail();
}

void DrawTravelScene() {
  DrawBackground();
  DrawBodiesFx();
  DrawShots();
  DrawDuelTail();
}

void DrawResultScene() { DrawTravelScene(); }

void DrawFadeOutScene() { DrawTravelScene(); }
