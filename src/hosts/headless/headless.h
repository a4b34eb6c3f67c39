// The headless host: a virtual clock, scripted keys and joysticks, the last
// picture shown, and hooks for the runner. Tests drive it directly too.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/types.h"

namespace headless {

// Back to a fresh host: clock at startMs, 60 Hz, both modes, no joysticks, no
// keys, no frames, no hooks.
void Reset(uint32_t startMs = 1000);

// The virtual millisecond counter; reading it through the platform advances it.
uint32_t Now();
void SetNow(uint32_t ms);
uint32_t StartMs();

void SetRefresh(uint32_t hz);
void SetModes(const std::vector<std::pair<int, int>>& modes);

// Input as the scripts hold it.
void SetJoystickCount(int count);
void ReleaseAllInput();
void SetKeyHeld(int virtualKey, bool held);
bool KeyIsHeld(int virtualKey);
void SetJoystick(int id, uint32_t x, uint32_t y, uint32_t buttons);

// Frames presented so far, and the last picture with its palette.
int PresentedFrames();
int PictureWidth();
int PictureHeight();
const std::vector<uint8_t>& Picture();  // width x height bytes, top row first
const plat::PaletteEntry* PicturePalette();

// Writes the last picture as an 8-bit indexed BMP; with `withFront`, the
// front layer over it, as the real game shows it.
bool WritePictureBmp(const char* path, bool withFront = false);
// Writes w x h packed 8-bit pixels with a 256-entry palette as a BMP.
bool WriteIndexedBmp(const char* path, int w, int h, const uint8_t* pixels,
                     const plat::PaletteEntry* palette);

// Where the game draws: the union of the non-zero pixels of every picture
// presented, in the game's 320 x 240 pixels (--drawn).
void DrawnAreaTake();
bool DrawnAreaWrite(const char* path);

struct Hooks {
  // Before the frame with this index runs (once per index): apply its input.
  std::function<void(int frame)> beforeFrame;
  // After a frame was presented; `frame` is its index.
  std::function<void(int frame)> afterPresent;
};
void SetHooks(const Hooks& hooks);

// Deactivates now and reactivates once a wait has moved the clock on by `ms`.
void Deactivate(uint32_t ms);

}  // namespace headless
