// One frame: pace, restore, read the pads, clear, run the mode, upload the
// fading palette entries, present. The steps after the pacing also run on
// their own, unseen and unheard, when a session runs frames again.
#include <cstdlib>

#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "input/input.h"
#include "platform/clock.h"
#include "shell/frame_input.h"
#include "shell/shell.h"
#include "sound/sound.h"

FramePaceState framePace = {false, 0};

namespace {

bool LiveStep() { return GameStep(true); }
bool NeverUnfocused() { return false; }
// The C library's generator, as the game's design seeds it; a session seeds
// its own copyable state instead.
void LibrarySeed(uint32_t ms) { std::srand(ms); }
int32_t SettingAsRead(int32_t fromFile) { return fromFile; }
void NothingAtExit() {}

// Until a host chooses, frames run live and unrecorded.
FrameDriver frameDriver = {LibrarySeed, SettingAsRead, LiveStep, NeverUnfocused, NothingAtExit};

bool RunMode() {
  if (nPlayMode == 0) return TitleFrame();
  if (nPlayMode == 1 || nPlayMode == 2) return MatchFrame();
  return true;
}

void Present() {
  if (sheetPrimary.width != 320) {
    DDBltStretch(sheetPrimary, 0, 0, sheetPrimary.width, sheetPrimary.height, sheetBack, 0, 0, 320,
                 240, 0);
  } else if (bLowRefresh == 1) {
    DDBltClip(sheetPrimary, 0, 0, 320, 240, sheetBack, 0, 0, 0);
  } else {
    sheetPrimary.surface->Flip(true);
  }
}
}  // namespace

bool FramePace(int fps) {
  if (!framePace.started) {
    framePace.started = true;
    framePace.nextTick = plat::TimeGetTime();
  }
  const uint32_t now = plat::TimeGetTime();
  if (fps == 0) return true;
  // A wrapping difference keeps the pacing right across the counter's wrap.
  if (static_cast<int32_t>(now - framePace.nextTick) < 0) return false;
  framePace.nextTick = now + 1000 / fps;
  return true;
}

bool GameFrame() {
  while (!FramePace(kFramesPerSecond)) {
  }
  plat::FrameBegins(framePace.nextTick);
  return frameDriver.frame();
}

void ShellSetFrameDriver(const FrameDriver& driver) { frameDriver = driver; }
const FrameDriver& ShellFrameDriver() { return frameDriver; }

void GamePresent() { Present(); }

bool GameStep(bool show) {
  if (!DDRestoreLost()) return false;
  InputFrameBegin();
  FrameReadPads();
  DDFillRect(sheetBack, 0, 0, 320, 240, 0);
  if (!RunMode()) return false;
  if (bPalAnim && lpDDPalette) lpDDPalette->SetEntries(0, 16, palWork.entry);
  if (show) Present();
  return true;
}

bool GameStepUnseen() {
  bSoundHeld = 1;
  const bool ok = GameStep(false);
  bSoundHeld = 0;
  return ok;
}
