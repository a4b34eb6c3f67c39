// The options screen, F2 on the title: up and down choose a row, left and
// right (or Z) change it, X or F2 closes it; CONTROLS opens the key page. The CPU's level and the marks
// reach the game's records when it closes, before any match begins; the
// volume is heard at once. Closing keeps the choices in user_data/options.ini.
#include <algorithm>
#include <string>

#include "front/front.h"
#include "game/game.h"
#include "platform/host.h"
#include "shell/options.h"

namespace {

constexpr int kGold = 12, kGrey = 8, kWhite = 7;
constexpr int kLeft = 80, kTop = 40, kSize = 160;
constexpr int kX = kLeft + 4;

enum Row {
  kRowCpu, kRowMarks, kRowVolume, kRowMute, kRowDisplay, kRowPicture, kRowControls, kRowCount
};
const char* const kRowNames[kRowCount] = {"CPU",     "MARKS",   "VOLUME",  "MUTE (M)",
                                          "DISPLAY", "PICTURE", "CONTROLS"};

int LineY(int line) { return kTop + 4 + line * kFrontLineHeight; }

std::string Upper(const char* text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return s;
}

std::string Value(int row) {
  const GameOptions& o = gameOptions;
  switch (row) {
    case kRowCpu: return Upper(CpuLevelName(o.cpuLevel));
    case kRowMarks: return o.marks ? "ON" : "OFF";
    case kRowVolume: return std::to_string(o.volume) + "%";
    case kRowDisplay: return host::DisplayChosen().fullScreen ? "FULL" : "WINDOW";
    case kRowPicture: return host::DisplayChosen().wholePicture ? "WHOLE" : "FIELD";
    case kRowControls: return ">";
    default: return o.muted ? "ON" : "OFF";
  }
}

// One step of a row's value, `step` -1 or +1; the level and the switches wrap.
void Change(int row, int step) {
  GameOptions& o = gameOptions;
  if (row == kRowControls) return;  // a page of its own, opened with Z or right
  // The display changes at once, as its keys do (Alt+Enter, F3).
  if (row == kRowDisplay) {
    OptionsSwitchFullScreen();
    return;
  }
  if (row == kRowPicture) {
    OptionsSwitchPicture();
    return;
  }
  switch (row) {
    case kRowCpu: o.cpuLevel = (o.cpuLevel + step + kCpuLevels) % kCpuLevels; break;
    case kRowMarks: o.marks = !o.marks; break;
    case kRowVolume: o.volume = std::min(100, std::max(0, o.volume + 10 * step)); break;
    default: o.muted = !o.muted; break;
  }
  OptionsApplySound();
}

void Close() {
  front.optionsRow = -1;
  // Only here, on the title and offline, do the game's records change.
  OptionsApply();
  OptionsSave();
  // The key that closed it must not reach the title as its choice.
  front.waitRelease = true;
}

}  // namespace

void FrontOptionsOpen() { front.optionsRow = 0; }

void FrontOptionsPress(uint32_t pressed) {
  int& row = front.optionsRow;
  if (FrontControlsShown()) {
    FrontControlsPress(pressed);
  } else if (row == kRowControls && (pressed & (kKeyRight | kKeyConfirm))) {
    FrontControlsOpen();
  } else if (pressed & (kKeyOptions | kKeyBack)) {
    Close();
  } else if (pressed & kKeyUp) {
    row = (row + kRowCount - 1) % kRowCount;
  } else if (pressed & kKeyDown) {
    row = (row + 1) % kRowCount;
  } else if (pressed & kKeyLeft) {
    Change(row, -1);
  } else if (pressed & (kKeyRight | kKeyConfirm)) {
    Change(row, +1);
  }
}

void FrontDrawOptions() {
  if (FrontControlsShown()) {
    FrontDrawControls();
    return;
  }
  FrontPanel(kLeft, kTop, kSize, kSize);
  FrontText(kX, LineY(0), "OPTIONS", kGold);
  for (int r = 0; r < kRowCount; ++r) {
    const int y = LineY(2 + r);
    const bool chosen = r == front.optionsRow;
    FrontText(kX, y, chosen ? ">" : " ", kGold);
    FrontText(kX + 10, y, kRowNames[r], chosen ? kGold : kWhite);
    const std::string value = Value(r);
    FrontText(kLeft + kSize - 4 - FrontTextWidth(value), y, value, chosen ? kGold : kWhite);
  }
  // The three colours as the match will show them.
  for (int colour = 1; colour <= 3; ++colour) {
    FrontCopyArt(kX + 28 * colour, LineY(9) + 1, 16, 16, sheetAccessory, 16 * colour,
                 gameOptions.marks ? kMarkedBallsY : 0);
  }
  FrontText(kX, LineY(11), "ARROWS OR Z CHANGE", kGrey);
  FrontText(kX, LineY(12), "X OR F2 CLOSE", kGrey);
}
