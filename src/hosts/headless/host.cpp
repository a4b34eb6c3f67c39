// The headless host's side of the platform: virtual time, the window's events,
// the accepted modes, the last picture, and the held input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "hosts/headless/headless.h"
#include "platform/host.h"
#include "platform/window.h"

namespace headless {
namespace {
struct State {
  uint32_t startMs = 1000;
  uint32_t now = 1000;
  uint32_t refresh = 60;
  std::vector<std::pair<int, int>> modes{{320, 240}, {640, 480}};
  int joystickCount = 0;
  std::set<int> keys;
  std::vector<plat::JoyInfo> joys;
  int frames = 0;
  int lastPrepared = -1;
  int width = 0, height = 0;
  std::vector<uint8_t> picture;
  plat::PaletteEntry palette[256] = {};
  Hooks hooks;
  bool reactivationPending = false;
  uint32_t reactivateAt = 0;
};
State state;
constexpr uint32_t kCentre = 32767;
}  // namespace

void Reset(uint32_t startMs) {
  state = State{};
  state.startMs = startMs;
  state.now = startMs;
}

uint32_t Now() { return state.now; }
void SetNow(uint32_t ms) { state.now = ms; }
uint32_t StartMs() { return state.startMs; }
void SetRefresh(uint32_t hz) { state.refresh = hz; }
void SetModes(const std::vector<std::pair<int, int>>& modes) { state.modes = modes; }

void SetJoystickCount(int count) {
  state.joystickCount = count < 0 ? 0 : count;
  state.joys.assign(state.joystickCount, plat::JoyInfo{kCentre, kCentre, 0});
}

void ReleaseAllInput() {
  state.keys.clear();
  for (auto& j : state.joys) j = plat::JoyInfo{kCentre, kCentre, 0};
}

void SetKeyHeld(int virtualKey, bool held) {
  if (held) {
    state.keys.insert(virtualKey);
  } else {
    state.keys.erase(virtualKey);
  }
}

bool KeyIsHeld(int virtualKey) { return state.keys.count(virtualKey) != 0; }

void SetJoystick(int id, uint32_t x, uint32_t y, uint32_t buttons) {
  if (id < 0 || id >= state.joystickCount) return;
  state.joys[id] = plat::JoyInfo{x, y, buttons};
}

int PresentedFrames() { return state.frames; }
int PictureWidth() { return state.width; }
int PictureHeight() { return state.height; }
const std::vector<uint8_t>& Picture() { return state.picture; }
const plat::PaletteEntry* PicturePalette() { return state.palette; }
void SetHooks(const Hooks& hooks) { state.hooks = hooks; }

void Deactivate(uint32_t ms) {
  state.reactivationPending = true;
  state.reactivateAt = state.now + ms;
  plat::PostMessage(nullptr, plat::kMsgActivateApp, 0, 0);
}

}  // namespace headless

namespace host {

using headless::state;

uint32_t TimeGetTime() { return state.now++; }
int32_t ClockMs() { return static_cast<int32_t>(state.now - state.startMs); }
// Frames are counted where pictures are prepared; nothing to note here.
void FrameBegins(uint32_t) {}

bool CreateWindow(const char*, int, int) { return true; }

// The window is up: say where it is and that it is active, as a desktop would.
void ShowDisplay(int, int) {
  plat::PostMessage(nullptr, plat::kMsgMove, 0, 0);
  plat::PostMessage(nullptr, plat::kMsgActivateApp, 1, 0);
}

// The runner always writes the whole picture: it keeps the choice only to
// tell it back, so the options screen reads the same as in the game.
namespace {
DisplayChoice displayChosen{true, false};
}  // namespace
void ChooseDisplay(const DisplayChoice& choice) { displayChosen = choice; }
DisplayChoice DisplayChosen() { return displayChosen; }

void SetCursorVisible(bool) {}

void PumpEvents() {
  if (state.lastPrepared == state.frames) return;
  state.lastPrepared = state.frames;
  if (state.hooks.beforeFrame) state.hooks.beforeFrame(state.frames);
}

void WaitEvents() {
  if (state.reactivationPending) {
    state.reactivationPending = false;
    state.now = state.reactivateAt;
    plat::PostMessage(nullptr, plat::kMsgActivateApp, 1, 0);
    return;
  }
  // Nothing can ever arrive: a headless run would hang here.
  std::fprintf(stderr, "torvane-headless: waiting for a message that never comes\n");
  std::exit(3);
}

void ShowMessageBox(const char*, const char*) {}

bool ModeAccepted(int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 8) return false;
  for (const auto& m : state.modes) {
    if (m.first == width && m.second == height) return true;
  }
  return false;
}

uint32_t RefreshRate() { return state.refresh; }

void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette) {
  state.width = width;
  state.height = height;
  state.picture.resize(static_cast<size_t>(width) * height);
  if (pitch == width) {
    std::memcpy(state.picture.data(), pixels, state.picture.size());
  } else {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
      std::copy(row, row + width, state.picture.begin() + static_cast<size_t>(y) * width);
    }
  }
  std::copy(palette, palette + 256, state.palette);
  const int frame = state.frames++;
  if (state.hooks.afterPresent) state.hooks.afterPresent(frame);
}

// The runner shows the front layer only in the pictures it writes, and only
// when asked; nothing is shown between frames.
void FrontChanged() {}
plat::Rect ShownArea() { return plat::Rect{0, 0, 320, 240}; }

bool KeyHeld(int virtualKey) { return headless::KeyIsHeld(virtualKey); }

bool JoyPoll(int id, plat::JoyInfo* out) {
  if (id < 0 || id >= state.joystickCount) return false;
  *out = state.joys[id];
  return true;
}

}  // namespace host
