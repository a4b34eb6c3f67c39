// Keys and joysticks for the input tests, set through the headless host.
// Joysticks answer from id 0 up, as the host's joystick count gives them.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/headless/headless.h"

namespace input_fake {
inline int joystickCount = 0;
inline plat::JoyInfo joysticks[plat::kMaxJoysticks];
}  // namespace input_fake

// Nothing held, no joystick answering.
inline void InputFakeReset() {
  input_fake::joystickCount = 0;
  headless::SetJoystickCount(0);
  headless::ReleaseAllInput();
}

// Exactly these virtual keys are held.
inline void InputFakeKeys(const std::vector<int>& keys) {
  for (int vk = 0; vk < 256; ++vk) headless::SetKeyHeld(vk, false);
  for (int vk : keys) headless::SetKeyHeld(vk, true);
}

// Joystick `id` answers with this position and buttons word; any joystick below
// it that was not set answers centred.
inline void InputFakeJoystick(int id, uint32_t x, uint32_t y, uint32_t buttons) {
  using namespace input_fake;
  if (id < 0 || id >= plat::kMaxJoysticks) return;
  for (int i = joystickCount < 0 ? 0 : joystickCount; i < id; ++i) joysticks[i] = plat::JoyInfo{32767, 32767, 0};
  joysticks[id] = plat::JoyInfo{x, y, buttons};
  if (id >= joystickCount) joystickCount = id + 1;
  headless::SetJoystickCount(joystickCount);
  for (int i = 0; i < joystickCount; ++i) {
    headless::SetJoystick(i, joysticks[i].xPos, joysticks[i].yPos, joysticks[i].buttons);
  }
}
