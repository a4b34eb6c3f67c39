// Keyboard and joystick polling.
#pragma once
#include <cstdint>

namespace plat {

// Joystick ids the platform can poll: 0 .. kMaxJoysticks - 1. Any other id never answers.
constexpr int kMaxJoysticks = 16;

// True while the key with this Windows virtual-key code is held, or when it was
// pressed and released since the host last pumped its events. Unknown codes: false.
bool KeyHeld(int virtualKey);

struct JoyInfo {
  uint32_t xPos;     // 0..65535, low is left
  uint32_t yPos;     // 0..65535, low is up
  uint32_t buttons;  // bit n-1 set while button n is held
};

// kOk when joystick `id` answered and `out` holds its position, an error otherwise.
int JoyGetPos(int id, JoyInfo* out);

}  // namespace plat
