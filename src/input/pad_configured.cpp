// The configured mapping: every direction and button bound by the key file.
#include "input/input.h"
#include "platform/types.h"

namespace {

// Each joystick the read may consult, polled once per call.
struct JoyPoll {
  int count;
  bool answered[plat::kMaxJoysticks];
  plat::JoyInfo info[plat::kMaxJoysticks];
};

// The file's joystick count, made safe: negative counts as none, and no more
// than the platform can poll.
int JoysticksToPoll(int32_t joystickCount) {
  if (joystickCount < 0) return 0;
  if (joystickCount > plat::kMaxJoysticks) return plat::kMaxJoysticks;
  return joystickCount;
}

// Button bindings read: bindingCount - 4, never past the six bindings.
int ButtonBindingsRead(int32_t bindingCount) {
  if (bindingCount > 6) bindingCount = 6;
  return bindingCount > 4 ? bindingCount - 4 : 0;
}

// The buttons word is tested with every code, axis codes included: an axis
// half also answers to the joystick button with the same bit (9 to 12).
bool BindingHeld(const KeyBinding& binding, const JoyPoll& polls) {
  if (binding.device == DEVICE_KEYBOARD) return plat::KeyHeld(binding.code);
  if (binding.device < 0 || binding.device >= polls.count) return false;
  if (!polls.answered[binding.device]) return false;
  const plat::JoyInfo& joy = polls.info[binding.device];
  return PadAxisTest(joy, binding.code) != 0 || (joy.buttons & binding.code) != 0;
}

void ReadPad(PadState* pad, const KeyPlayerConfig& player, const JoyPoll& polls) {
  pad->dirNumber = 5;
  pad->dir = 0;
  pad->buttons = 0;
  // Left wins over right and up over down: the second of a pair is not asked.
  if (BindingHeld(player.bindings[0], polls)) {
    pad->dirNumber -= 1;
    pad->dir |= 1;
  } else if (BindingHeld(player.bindings[1], polls)) {
    pad->dirNumber += 1;
    pad->dir |= 2;
  }
  if (BindingHeld(player.bindings[2], polls)) {
    pad->dirNumber -= 3;
    pad->dir |= 4;
  } else if (BindingHeld(player.bindings[3], polls)) {
    pad->dirNumber += 3;
    pad->dir |= 8;
  }
  int buttonCount = ButtonBindingsRead(player.bindingCount);
  for (int j = 0; j < buttonCount; ++j) {
    if (BindingHeld(player.bindings[4 + j], polls)) pad->buttons |= static_cast<uint16_t>(1 << j);
  }
}

}  // namespace

int PadReadConfigured(PadState* pad, int count) {
  if (keyConfig.useConfig == 0) return 0;
  JoyPoll polls;
  polls.count = JoysticksToPoll(keyConfig.joystickCount);
  for (int id = 0; id < polls.count; ++id) {
    polls.answered[id] = plat::JoyGetPos(id, &polls.info[id]) == plat::kOk;
  }
  // There are two players' bindings; a larger count must not read past them.
  for (int k = 0; k < count && k < 2; ++k) ReadPad(&pad[k], keyConfig.player[k], polls);
  return 1;
}
