/*
 * Sets up GameTest: SetUp zeroes the match and title globals, makes a display, gives each game
 * sheet a plain surface of fixed size (keyed sheets with colour key 0), starts sound and builds
 * the sound groups so plays are logged, then drains that log. TearDown releases sheets, display
 * and sounds, drains the log and zeroes the globals again. The helpers paint and read the back
 * sheet's surface directly and build a round's sides and ring without loading sheets.
 */
#include "support/game_fixture.h"

#include <cstring>

#include "display/display.h"
#include "input/input.h"
#include "platform/display.h"
#include "hosts/headless/sound_log.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

plat::Display* display;

struct SheetSize {
  Sheet* sheet;
  int w, h;
  bool keyed;
};

// ASSERT_EQ here returns only from MakeSheet, so a failed surface leaves the sheet as it was while
// SetUp goes on.
void MakeSheet(Sheet& sheet, int w, int h, bool keyed) {
  plat::Surface* s = nullptr;
  ASSERT_EQ(display->CreateSurface(w, h, true, &s), plat::kOk);
  if (keyed) s->SetColourKey(0);
  sheet.surface = s;
  sheet.width = w;
  sheet.height = h;
}

void ResetGlobals() {
  matchPhase = matchState = stateFrames = ringAngle = timeLeft = winner = 0;
  redeal = 0;
  duelStep = duelFrames = resultStep = bannerShift = 0;
  std::memset(ringBalls, 0, sizeof ringBalls);
  std::memset(players, 0, sizeof players);
  std::memset(pads, 0, sizeof pads);
  titlePhase = titleState = 0;
  titleCursor = {};
  nPlayMode = 1;
  bPalAnim = 0;
}

}  // namespace

void GameTest::SetUp() {
  ResetGlobals();
  ASSERT_EQ(plat::Display::Create(&display), plat::kOk);
  MakeSheet(sheetBack, 320, 240, false);
  MakeSheet(sheetFont, 128, 256, true);
  MakeSheet(sheetBg, 160, 160, false);
  MakeSheet(sheetChara, 128, 192, true);
  MakeSheet(sheetAccessory, 96, 240, true);
  MakeSheet(sheetTitle, 160, 160, false);
  MakeSheet(sheetLabels, 80, 160, true);
  MakeSheet(sheetDigits, 208, 40, true);
  // The sound groups, so that plays are written down (the game folder holds the waves).
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  ASSERT_NE(DSCreateBufferGroup(sndGroups, soundTable), 0);
  // Drains plays logged during set-up so each test sees only its own.
  TakeSounds();
}

void GameTest::TearDown() {
  for (Sheet& sheet : sheets) DDReleaseSheet(sheet);
  DDReleaseSheet(sheetBack);
  if (display) display->Release();
  display = nullptr;
  DSReleaseAll();
  TakeSounds();
  ResetGlobals();
}

void GameTest::Paint(Sheet& sheet, int colour) { Paint(sheet, 0, 0, sheet.width, sheet.height, colour); }

void GameTest::Paint(Sheet& sheet, int x, int y, int w, int h, int colour) {
  sheet.surface->Fill(plat::Rect{x, y, x + w, y + h}, static_cast<uint8_t>(colour));
}

int GameTest::Back(int x, int y) { return sheetBack.surface->At(x, y); }

bool GameTest::BackIs(int x, int y, int w, int h, int colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (Back(i, j) != colour) return false;
    }
  }
  return true;
}

void GameTest::ClearBack() { Paint(sheetBack, 0); }

std::vector<std::string> GameTest::TakeSounds() {
  std::vector<std::string> names;
  // A logged play reads "name:..."; the text before the first colon is kept, or the whole line if
  // it has none.
  for (const std::string& play : HeadlessTakeSoundPlays()) names.push_back(play.substr(0, play.find(':')));
  return names;
}

void GameTest::StartRound(int mode) {
  nPlayMode = mode;
  players[0].side = 0;
  // Mode 2 puts the second player on side 2, any other mode on side 1.
  players[1].side = mode == 2 ? 2 : 1;
  PlayerPlace();
  timeLeft = 30;
  PlayerRoundReset(players[0]);
  PlayerRoundReset(players[1]);
}

void GameTest::SetRing(const int (&balls)[8][2]) {
  for (int i = 0; i < 8; ++i) {
    ringBalls[i] = {};
    ringBalls[i].colour = balls[i][0];
    ringBalls[i].number = balls[i][1];
    // Eight balls 45 degrees apart fill the circle before RingUpdate runs on them.
    ringBalls[i].angle = 45 * i;
    ringBalls[i].box.w = ringBalls[i].box.h = 16;
  }
  RingUpdate();
}
