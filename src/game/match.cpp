// Match flow: the mode's three phases, the state table and the round timer.
#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "input/input.h"
#include "shell/frame_input.h"
#include "shell/shell.h"
#include "sound/sound.h"

int32_t matchPhase;
int32_t matchState;
int32_t stateFrames;
int32_t ringAngle;
int32_t timeLeft;
int32_t winner;
uint8_t redeal;
int32_t nextSecond;
uint8_t nextSecondArmed;
int32_t duelStep;
int32_t duelFrames;
int32_t resultStep;
int32_t bannerShift;
Ball ringBalls[8];
Player players[2];

const MatchHandler matchHandlers[7] = {
    MatchFadeIn, MatchRoundStart, MatchReady, MatchPlay, MatchDuel, MatchResult, MatchFadeOut,
};

// Rows of the sheet table the match loads, in loading (and releasing) order.
static const int kMatchSheetRows[5] = {1, 2, 3, 5, 6};

bool MatchFrame() {
  switch (matchPhase) {
    case 0:
      if (!MatchLoad()) return false;
      MatchTick();
      break;
    case 1:
      MatchTick();
      break;
    case -1:
      MatchUnload();
      break;
    default:
      break;
  }
  return true;
}

bool MatchLoad() {
  for (int row : kMatchSheetRows) {
    const SheetSpec& entry = sheetTable[row];
    int code = DDLoadSheet(sheets[row], entry.fileName, entry.colourKey, 8, entry.systemMemory);
    if (!DDCheckLoadError(code)) return false;
  }
  MatchReset();
  players[0].side = 0;
  players[1].side = nPlayMode == 2 ? 2 : 1;
  PlayerPlace();
  bPalAnim = 1;
  matchPhase = 1;
  return true;
}

void MatchReset() {
  matchState = 0;
  ringAngle = 0;
  stateFrames = 0;
  timeLeft = 30;
  redeal = 0;
  RingDeal();
}

void MatchTick() {
  PadRepeat(&pads[0]);
  PadEdge(&pads[0]);
  // The second pad belongs to the match only when a second player plays.
  if (nPlayMode == 2) {
    PadRepeat(&pads[1]);
    PadEdge(&pads[1]);
  }
  matchHandlers[matchState]();
}

void MatchUnload() {
  for (int row : kMatchSheetRows) DDReleaseSheet(sheets[row]);
  matchPhase = 0;
  nPlayMode = 0;
}

namespace {
// One second past the clock's current value. Unsigned arithmetic wraps where
// the signed sum would overflow after 24.8 days of uptime.
int32_t OneSecondFromNow() {
  return static_cast<int32_t>(static_cast<uint32_t>(FrameClock()) + 1000u);
}
// Deadline reached, judged by the wrapping difference (as the frame pacing
// does), so the countdown keeps running when the clock passes 2^31.
bool SecondPassed() {
  const uint32_t now = static_cast<uint32_t>(FrameClock());
  return static_cast<int32_t>(now - static_cast<uint32_t>(nextSecond)) >= 0;
}
}  // namespace

// The deadline is armed once per run and never reset, so only the first round
// after start-up shows its full thirty; later rounds find it long passed.
void TimerTick() {
  if (!nextSecondArmed) {
    nextSecond = OneSecondFromNow();
    nextSecondArmed = 1;
  }
  if (timeLeft <= 0) return;
  if (!SecondPassed()) return;
  timeLeft -= 1;
  nextSecond = OneSecondFromNow();
  if (timeLeft <= 5) DSPlayBufferGroup(sndCountdown, 0);
}

void MatchFadeIn() {
  if (PalFadeIn(palWork, 0, 15, 0, 0, 0, 2.0, palBase)) {
    matchState = 1;
    bPalAnim = 0;
  }
  DrawFadeInScene();
}

void MatchRoundStart() {
  if (redeal) {
    winner = 0;
    ringAngle = 0;
    stateFrames = 0;
    timeLeft = 30;
    RingDeal();
  } else {
    // The first round plays the ring the load has just dealt.
    redeal = 1;
  }
  PlayerRoundReset(players[0]);
  PlayerRoundReset(players[1]);
  matchState = 2;
  DrawRoundStartScene();
}

void MatchReady() {
  stateFrames += 1;
  if (stateFrames >= 100) {
    stateFrames = 0;
    matchState = 3;
  }
  DrawReadyScene();
}

// Acts on a human contestant's newly pressed buttons; taking wins over shooting.
static void PlayerAct(Player& player, const PadState& pad) {
  if (pad.buttons & 1) {
    PlayerTake(player);
  } else if (pad.buttons & 2) {
    PlayerShoot(player);
  }
}

void MatchPlay() {
  TimerTick();
  RingTurn();
  PlayerAct(players[0], pads[0]);
  if (nPlayMode == 2) {
    PlayerAct(players[1], pads[1]);
  } else {
    CpuTake(players[1], players[0]);
    CpuShoot(players[1], players[0]);
  }
  if ((players[0].fired && players[1].fired) || timeLeft <= 0) matchState = 4;
  DrawPlayScene();
  if (stateFrames <= 100) {
    DrawStartCaption();
    stateFrames += 1;
  }
}

void MatchFadeOut() {
  if (PalFadeOut(palWork, 0, 15, 0, 0, 0, 2.0, palBase)) {
    bPalAnim = 0;
    matchPhase = -1;
  }
  DrawFadeOutScene();
}
