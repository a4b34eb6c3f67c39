// The front's turn: its keys, whether the game's frame runs, and the layer.
#include "front/front.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/front_layer.h"
#include "platform/host.h"
#include "platform/input.h"
#include "session/session.h"
#include "shell/shell.h"

// Fields in FrontState order; with features 0, FrontFrame only runs the game until FrontEnable.
// Page and options row start at -1, meaning closed.
FrontState front = {0, 0, 0, false, -1, false, false, 0, 0, false, false, -1};

namespace {

// Windows virtual-key codes: letters are their uppercase ASCII values, F1 is 112, and the arrows
// are 37-40.
constexpr int kVkP = 80, kVkF = 70, kVkZ = 90, kVkX = 88, kVkF1 = 112, kVkF2 = 113;
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
constexpr uint32_t kPadB = 1u << 1;
// A stick counts as pushed within 10000 of either end, as the game's pads do.
constexpr uint32_t kStickLow = 10000, kStickHigh = 55535;
// Controller buttons as the key file counts them, as bits of the buttons word.
constexpr uint32_t kPadA = 1u << 0, kPadBack = 1u << 6, kPadStart = 1u << 7;
// Controllers 0-3 are asked each poll; any that does not answer is skipped.
constexpr int kPadsAsked = 4;

// Keyboard and every answering controller are OR'd into one word, so any of them drives the front.
uint32_t KeysHeld() {
  uint32_t held = 0;
  if (plat::KeyHeld(kVkP)) held |= kKeyPause;
  if (plat::KeyHeld(kVkF1)) held |= kKeyHelp;
  if (plat::KeyHeld(kVkZ)) held |= kKeyConfirm;
  if (plat::KeyHeld(kVkF)) held |= kKeyFast;
  if (plat::KeyHeld(kVkF2)) held |= kKeyOptions;
  if (plat::KeyHeld(kVkX)) held |= kKeyBack;
  if (plat::KeyHeld(kVkUp)) held |= kKeyUp;
  if (plat::KeyHeld(kVkDown)) held |= kKeyDown;
  if (plat::KeyHeld(kVkLeft)) held |= kKeyLeft;
  if (plat::KeyHeld(kVkRight)) held |= kKeyRight;
  for (int id = 0; id < kPadsAsked; ++id) {
    plat::JoyInfo joy;
    if (plat::JoyGetPos(id, &joy) != plat::kOk) continue;
    if (joy.buttons & kPadStart) held |= kKeyPause;
    if (joy.buttons & kPadBack) held |= kKeyHelp;
    if (joy.buttons & kPadA) held |= kKeyConfirm;
    if (joy.buttons & kPadB) held |= kKeyBack;
    if (joy.xPos <= kStickLow) held |= kKeyLeft;
    if (joy.xPos >= kStickHigh) held |= kKeyRight;
    if (joy.yPos <= kStickLow) held |= kKeyUp;
    if (joy.yPos >= kStickHigh) held |= kKeyDown;
  }
  return held;
}

// Pressed holds only the edges: if held was Z (4) and is now Z|P (5), pressed is 1. It needs
// exactly one call per turn, before Act.
void Poll() {
  const uint32_t held = KeysHeld();
  front.pressed = held & ~front.held;
  front.held = held;
}

// Offline only: online the other player plays on, so the game never stops.
void OnPausePress() {
  // Online, a press only starts the hint countdown. Unpausing sets waitRelease, so the game stays
  // held until P is up.
  if (FrontOnline()) {
    front.noPauseFrames = kFrontHintFrames;
  } else if (front.paused) {
    front.paused = false;
    front.waitRelease = true;
  } else if (FrontInMatch() || FrontReplaying()) {
    front.paused = true;
  }
}

void OnPagePress(uint32_t pressed) {
  if (pressed & kKeyHelp) {
    front.page = -1;
  } else if (pressed & kKeyConfirm) {
    // Wraps to -1 after the last page: with 2 pages, 0 goes to 1 and 1 closes.
    front.page = front.page + 1 < kFrontPageCount ? front.page + 1 : -1;
  }
  // A page closed with Z must not reach the title as its choice.
  if (front.page < 0) front.waitRelease = true;
}

// The order sets priority: an open page, then the options screen, takes every key that turn.
// Options and help open only on the title choice, offline and unpaused.
void Act() {
  const uint32_t pressed = front.pressed;
  if (front.page >= 0) {
    OnPagePress(pressed);
    return;
  }
  if (front.optionsRow >= 0) {
    FrontOptionsPress(pressed);
    return;
  }
  // Offline only: the level and the marks are the host's choice online.
  if ((pressed & kKeyOptions) && !front.paused && FrontOnTitleChoice() && !FrontOnline()) {
    FrontOptionsOpen();
    return;
  }
  if (pressed & kKeyPause) OnPausePress();
  if ((pressed & kKeyHelp) && !front.paused && FrontOnTitleChoice() && !FrontOnline()) {
    front.page = 0;
  }
  // Arrows and F do not count, so holding them does not keep the game waiting.
  if (front.waitRelease &&
      (front.held & (kKeyPause | kKeyConfirm | kKeyHelp | kKeyOptions | kKeyBack)) == 0) {
    front.waitRelease = false;
  }
}

bool Holds() {
  return front.paused || front.page >= 0 || front.optionsRow >= 0 || front.waitRelease;
}

// The layer is cleared each turn and at most one screen is drawn. The labels show while the game
// runs and while only waiting for a key to come up.
void Draw(bool holds) {
  FrontClear();
  if (front.page >= 0) {
    FrontDrawPage(front.page);
  } else if (front.optionsRow >= 0) {
    FrontDrawOptions();
  } else if (front.paused) {
    FrontDrawPause();
  } else if (!holds || front.waitRelease) {
    FrontDrawLabels();
  }
  plat::SetFrontInUse(front.used);
}

bool ReplayOver() { return SessionReplayOutcome().finished; }

// TORVANE_FRONT_LOG=FILE: a line each time what the screen shows changes
// ("title", "match", "paused", "page 1", "inactive"...), for the end-to-end
// tests to wait on rather than guess a time.
const char* ScreenName() {
  // The static buffer is overwritten by the next call; LogScreen copies the text into a string at
  // once.
  static char page[16];
  if (front.inactive) return "inactive";
  if (front.page >= 0) {
    std::snprintf(page, sizeof page, "page %d", front.page + 1);
    return page;
  }
  if (front.paused) return "paused";
  if (front.optionsRow >= 0) return FrontControlsShown() ? "controls" : "options";
  // The hint is named only once the banner has stood 170 frames.
  if (FrontResultWaits() && front.resultFrames >= kFrontHintFrames) return "banner hint";
  if (FrontOnTitleChoice()) return "title";
  return FrontInMatch() ? "match" : "other";
}

void LogScreen() {
  // The variable is read once, on the first call. Because last starts empty and no name is empty,
  // the first call always writes; each line opens and closes the file in append mode.
  static const char* path = std::getenv("TORVANE_FRONT_LOG");
  static std::string last;
  if (!path || !*path) return;
  const std::string now = ScreenName();
  if (now == last) return;
  last = now;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", now.c_str());
    std::fclose(f);
  }
}

}  // namespace

// Resets every field to its start value, keeping only the requested features.
void FrontEnable(uint32_t features) {
  front = FrontState{features, 0, 0, false, -1, false, false, 0, 0, false, false, -1};
  plat::SetFrontInUse(false);
}

// With no features, nothing is polled, drawn or logged. Labels alone skip the keys and never hold,
// so the game runs one frame. Clearing inactive lets FrontIdle draw again on the next loss of
// focus; while held, it returns true without a game frame so the host keeps going.
bool FrontFrame(bool (*gameFrame)()) {
  if (front.features == 0) return gameFrame();
  const bool hold = (front.features & kFrontHold) != 0;
  if (hold) {
    Poll();
    Act();
  }
  front.inactive = false;
  const bool holds = hold && Holds();
  Draw(holds);
  LogScreen();
  if (holds) {
    host::FrontChanged();
    return true;
  }
  const bool fast = hold && FrontReplaying() && (front.held & kKeyFast);
  for (int i = 0; i < (fast ? kFrontFastFrames : 1); ++i) {
    // From the second fast frame on, it stops once the replay has finished rather than running
    // past its end; a false from the game ends the turn at once.
    if (i > 0 && ReplayOver()) break;
    if (!gameFrame()) return false;
  }
  return true;
}

namespace {
// Only one wrapped driver exists; a second FrontDriver call replaces it. FrontDrivenFrame is a
// plain function pointer and cannot capture, so it reads this variable.
FrameDriver inner;
bool FrontDrivenFrame() { return FrontFrame(inner.frame); }
}  // namespace

FrameDriver FrontDriver(const FrameDriver& driver) {
  inner = driver;
  // The same driver, with only its frame function replaced.
  return {driver.seed, driver.displaySetting, FrontDrivenFrame, driver.playsUnfocused, driver.exit};
}

void FrontIdle() {
  // Acts only with kFrontHold, offline, while the window is inactive, and once per loss of focus,
  // since inactive blocks repeats until FrontFrame clears it.
  if (!(front.features & kFrontHold) || front.inactive || bActive || FrontOnline()) return;
  front.inactive = true;
  FrontClear();
  FrontDrawInactive();
  plat::SetFrontInUse(front.used);
  LogScreen();
  host::FrontChanged();
}
