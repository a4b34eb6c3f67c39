// Drawing operations of the match. Some of them also move things on: the
// character animations, the flight of stacked balls and the shatters advance
// only while they are drawn.
#include <cstdlib>

#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"

uint8_t colourMarks = 0;

namespace {

constexpr int kKeyed = 1;
constexpr int kShatterFrames = 48;
constexpr int kBallFlightStep = 3;
// The sheet's row of the standing figure, the frame sequence 0 shows.
constexpr int kStandingFrame = 1;

// With colour marks on, the balls and the fired shots come from the sheet's
// marked copies, which carry a shape for each colour.
constexpr int kMarkedShotsOffset = 144;  // a fired shot's row y 96..192 to 240..336
constexpr int kUnfiredShotY = 48;

void DrawBall(const Ball& ball, int numberDy) {
  DDBltClip(sheetBack, ball.box.x, ball.box.y, 16, 16, sheetAccessory, 16 * ball.colour,
            colourMarks ? kMarkedBallsY : 0, kKeyed);
  DDBltClip(sheetBack, ball.box.x + 3, ball.box.y + numberDy, 8, 8, sheetDigits, 8 * ball.number, 0,
            kKeyed);
}

void DrawCharacter(const Player& player, int frame) {
  DDBltClip(sheetBack, player.body.x, player.body.y, player.body.w, player.body.h, sheetChara,
            32 * player.charaColumn, 32 * frame, kKeyed);
}

int ShotSourceY(const Player& player) {
  if (colourMarks && player.shotSrcY > kUnfiredShotY) return player.shotSrcY + kMarkedShotsOffset;
  return player.shotSrcY;
}

}  // namespace

void DrawBackground() { DDBltClip(sheetBack, 80, 40, 160, 160, sheetBg, 0, 0, 0); }

void DrawBody(Player& player) {
  int frame = AnimAdvance(player.anim);
  // The end marker names no row of the sheet (its source lies above it and
  // would draw nothing, a one-frame blink); the take is over, so the figure
  // already stands.
  if (frame == ANIM_END) frame = kStandingFrame;
  DrawCharacter(player, frame);
  // Back to standing once a take has played out.
  if (AnimCurrent(player.anim) == ANIM_END) AnimStart(player.anim, 0);
}

void DrawBodyFx(Player& player) {
  switch (player.bodyState) {
    case 0:
      DrawCharacter(player, AnimAdvance(player.anim));
      break;
    case 1: {
      player.bodyTimer += 1;
      int frame = AnimAdvance(player.anim);
      DDBltShatter(sheetBack, player.body.x, player.body.y, 32, 32, sheetChara,
                   32 * player.charaColumn, 32 * frame, player.bodyTimer, kKeyed);
      if (player.bodyTimer >= kShatterFrames) player.bodyState = 2;
      break;
    }
    default:
      break;
  }
}

void DrawShot(Player& player) {
  switch (player.shotState) {
    case 0:
      DDBltClip(sheetBack, player.shotX, player.shotY, 48, 48, sheetAccessory, player.shotSrcX,
                ShotSourceY(player), kKeyed);
      break;
    case 1:
      player.shotTimer += 1;
      DDBltShatter(sheetBack, player.shotX, player.shotY, 48, 48, sheetAccessory, player.shotSrcX,
                   ShotSourceY(player), player.shotTimer, kKeyed);
      if (player.shotTimer >= kShatterFrames) player.shotState = 2;
      break;
    default:
      break;
  }
}

void DrawFiredMark(Player& player) {
  DDBltClip(sheetBack, player.body.x, player.body.y + 64, 32, 16, sheetAccessory, 16, 32, kKeyed);
}

void DrawRing() {
  for (const Ball& ball : ringBalls) {
    if (ball.colour != 0) DrawBall(ball, 4);
  }
}

void DrawStacks() {
  for (Player& player : players) {
    for (int i = 0; i < player.stackCount; ++i) {
      Ball& ball = player.stack[i];
      if (ball.box.x != ball.targetX || ball.box.y != ball.targetY) {
        LineStep(ball.box.x, ball.box.y, ball.targetX, ball.targetY, kBallFlightStep);
        BoxUpdate(ball.box);
      }
      // A stacked ball's number sits one pixel higher than on the ring.
      DrawBall(ball, 3);
    }
  }
}

void DrawScores() {
  DDBltClip(sheetBack, 136, 152, 24, 16, sheetAccessory, 32, 16, kKeyed);
  DDBltClip(sheetBack, 140, 168, 16, 16, sheetDigits, 16 * players[0].score,
            8 + 16 * players[0].advantage, kKeyed);
  DDBltClip(sheetBack, 160, 152, 24, 16, sheetAccessory, 56, 16, kKeyed);
  DDBltClip(sheetBack, 164, 168, 16, 16, sheetDigits, 16 * players[1].score,
            8 + 16 * players[1].advantage, kKeyed);
}

void DrawTimer() {
  DDPrintf(sheetBack, timeLeft >= 10 ? 153 : 157, 100, 8, 16, sheetFont, "%d", timeLeft);
}

void DrawWins(Player& player, int x, int y) {
  int iconX = player.side == 0 ? 0 : 16;
  for (int i = 0; i < player.wins; ++i) {
    DDBltClip(sheetBack, x + 16 * i, y, 16, 16, sheetAccessory, iconX, 16, kKeyed);
  }
}

// A line walk that starts its error term afresh on every call, so the minor
// axis may overshoot within one call and step back on the next.
bool LineStep(int32_t& x, int32_t& y, int tx, int ty, int n) {
  int dx = tx - x;
  int dy = ty - y;
  int sx = dx >= 0 ? 1 : -1;
  int sy = dy >= 0 ? 1 : -1;
  int ax = std::abs(dx);
  int ay = std::abs(dy);
  if (ax > ay) {
    int e = 2 * ay;
    for (int i = 0; i < n; ++i) {
      e += ay;
      if (e >= ax) {
        y += sy;
        e -= ax;
      }
      x += sx;
      if (x == tx && y == ty) return true;
    }
  } else {
    int e = 2 * ax;
    for (int i = 0; i < n; ++i) {
      e += ax;
      if (e >= ay) {
        x += sx;
        e -= ay;
      }
      y += sy;
      if (x == tx && y == ty) return true;
    }
  }
  return false;
}
