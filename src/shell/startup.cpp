// Start-up and shut-down.
#include <cerrno>
#include <cstdlib>

#include "display/display.h"
#include "draw/draw.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "sound/sound.h"

uint32_t bLowRefresh = 0;
DisplayMode displayModes[2] = {{320, 240, 8}, {640, 480, 8}};

namespace {
constexpr uint32_t kFlipRefresh = 82;

// Flip only where the display refreshes fast enough to carry 85 frames a second.
void DecideLowRefresh() {
  if (sheetPrimary.width != 320) {
    bLowRefresh = 1;
    return;
  }
  uint32_t frequency = 0;
  lpDD->GetMonitorFrequency(&frequency);
  bLowRefresh = frequency < kFlipRefresh ? 1 : 0;
}

bool LoadFontAndPalette() {
  const SheetSpec& font = sheetTable[0];
  if (!DDCheckLoadError(DDLoadSheet(sheetFont, font.fileName, font.colourKey, 8, font.systemMemory))) {
    return false;
  }
  if (lpDDPalette) {
    if (!DDLoadPaletteFromFile(palBase, "bmp\\背景.bmp", 0)) {
      DebugTrace("DDLoadPaletteFromFile失敗");
      return false;
    }
    palWork = palBase;
  }
  return true;
}

bool OpenSound(plat::Window* hWnd) {
  if (!DS_Init(hWnd, 22050, 8, 1)) {
    DebugTrace("DS_Init失敗！");
    return false;
  }
  if (DSCreateBufferGroup(sndGroups, soundTable) == 0) {
    DebugTrace("DSCreateBufferGroup失敗！");
    return false;
  }
  return true;
}
}  // namespace

bool GameInit(plat::Window* hWnd) {
  plat::TimeBeginPeriod(1);
  ShellFrameDriver().seed(plat::TimeGetTime());
  Setting setting{0};
  if (!ReadSetting(&setting)) {
    setting.nScreenType = 0;
    plat::SetLastFileError("");  // the setting file is optional
  }
  setting.nScreenType = ShellFrameDriver().displaySetting(setting.nScreenType);
  OptionsLoad();
  OptionsApply();
  OptionsApplyDisplay();
  if (setting.nScreenType != 0) displayModes[0].width = 319;
  if (!DDSetScreen(hWnd, displayModes, 0, 1)) return false;
  if (!LoadFontAndPalette()) return false;
  DecideLowRefresh();
  if (!OpenSound(hWnd)) return false;
  PadInitButtons(&pads[0]);
  PadInitButtons(&pads[1]);
  if (!KeyConfigRead("user_data\\CustomKey.dat", &keyConfig)) {
    // A key file that is there but cannot be read would otherwise leave the
    // user wondering why their keys do nothing.
    if (errno != ENOENT) {
      DebugTrace("%s; the built-in keys are used", plat::LastFileError().c_str());
    }
    KeyConfigDefault(&keyConfig);
    plat::SetLastFileError("");  // the key file is optional
  }
  return true;
}

void GameExit(plat::Window*) {
  ShellFrameDriver().exit();
  plat::TimeEndPeriod(1);
  DSReleaseAll();
  DDReleaseAll();
}
