// The fixed mapping: one joystick (X/Y, two buttons) and/or the arrows, Z and X.
#include "input/input.h"
#include "platform/types.h"

namespace {

constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_Z = 90;
constexpr int VK_X = 88;

constexpr uint32_t kAxisLowEnd = 10000;   // at or below: pushed left / up
constexpr uint32_t kAxisHighEnd = 55535;  // at or above: pushed right / down

constexpr int kSourceJoystick = 1;
constexpr int kSourceKeyboard = 2;

// Returns whether the joystick gave a direction; `gaveButton` tells about the buttons.
bool ReadJoystick(PadState* pad, const plat::JoyInfo& joy, bool* gaveButton) {
  pad->dirNumber = 5;
  pad->dir = 0;
  if (joy.xPos <= kAxisLowEnd) {
    pad->dirNumber = 4;
    pad->dir = 1;
  } else if (joy.xPos >= kAxisHighEnd) {
    pad->dirNumber = 6;
    pad->dir = 2;
  }
  if (joy.yPos <= kAxisLowEnd) {
    pad->dirNumber -= 3;
    pad->dir |= 4;
  } else if (joy.yPos >= kAxisHighEnd) {
    pad->dirNumber += 3;
    pad->dir |= 8;
  }
  pad->buttons = 0;
  if (joy.buttons & pad->joyButton1) pad->buttons = 1;
  if (joy.buttons & pad->joyButton2) pad->buttons |= 2;
  *gaveButton = pad->buttons != 0;
  return pad->dirNumber != 5;
}

// The four arrows are tested one after the other: opposite keys set both bits
// and cancel in the direction number.
void ReadArrowKeys(PadState* pad) {
  pad->dirNumber = 5;
  pad->dir = 0;
  if (plat::KeyHeld(VK_LEFT)) {
    pad->dirNumber -= 1;
    pad->dir |= 1;
  }
  if (plat::KeyHeld(VK_RIGHT)) {
    pad->dirNumber += 1;
    pad->dir |= 2;
  }
  if (plat::KeyHeld(VK_UP)) {
    pad->dirNumber -= 3;
    pad->dir |= 4;
  }
  if (plat::KeyHeld(VK_DOWN)) {
    pad->dirNumber += 3;
    pad->dir |= 8;
  }
}

void ReadButtonKeys(PadState* pad) {
  pad->buttons = 0;
  if (plat::KeyHeld(VK_Z)) pad->buttons |= 1;
  if (plat::KeyHeld(VK_X)) pad->buttons |= 2;
}

}  // namespace

void PadInitButtons(PadState* pad) {
  pad->joyButton1 = 1;
  pad->joyButton2 = 2;
}

int PadCountJoysticks() {
  plat::JoyInfo joy;
  for (int id = 0; id < 2; ++id) {
    if (plat::JoyGetPos(id, &joy) != plat::kOk) return id;
  }
  return 2;
}

int PadAxisTest(const plat::JoyInfo& answer, uint16_t code) {
  switch (code) {
    case AXIS_X_LOW: return answer.xPos <= kAxisLowEnd ? 1 : 0;
    case AXIS_X_HIGH: return answer.xPos >= kAxisHighEnd ? 1 : 0;
    case AXIS_Y_LOW: return answer.yPos <= kAxisLowEnd ? 1 : 0;
    case AXIS_Y_HIGH: return answer.yPos >= kAxisHighEnd ? 1 : 0;
    default: return 0;
  }
}

// A joystick direction wins over the arrows and a joystick button over Z and X,
// each decided on its own. A joystick that does not answer writes nothing, so a
// pad read from it alone keeps what it held.
int PadReadFixed(PadState* pad, int joystickId, int sources) {
  if (keyConfig.useConfig != 0) return 0;
  plat::JoyInfo joy;
  bool answered = plat::JoyGetPos(joystickId, &joy) == plat::kOk;
  bool gaveDirection = false;
  bool gaveButton = false;
  if (answered && (sources & kSourceJoystick)) gaveDirection = ReadJoystick(pad, joy, &gaveButton);
  if (sources & kSourceKeyboard) {
    if (!gaveDirection) ReadArrowKeys(pad);
    if (!gaveButton) ReadButtonKeys(pad);
  }
  return 1;
}
