// A browser gamepad's reading as the game's joystick: plain code, tested
// without a browser.
#pragma once
#include "platform/input.h"

namespace web {

constexpr int kPadAxes = 8;
constexpr int kPadButtons = 32;

// What the Gamepad API says of one pad: axes in -1..1, buttons pressed or
// not with their analogue values in 0..1.
struct PadReading {
  bool standard;  // the API's "standard" mapping
  int axes;
  double axis[kPadAxes];
  int buttons;
  bool pressed[kPadButtons];
  double value[kPadButtons];
};

// Pads in the standard layout answer as the desktop game's controllers do:
//   X: left stick or D-pad left/right; Y: left stick or D-pad up/down. A stick
//   pushed past half-way, or the D-pad, gives the end of the range (0 or
//   65535); otherwise the axis reads centred (32767).
//   Buttons: 1 A (south), 2 B (east), 3 X (west), 4 Y (north), 5 left
//   shoulder, 6 right shoulder, 7 back, 8 start, 9 D-pad left, 10 D-pad right,
//   11 D-pad up, 12 D-pad down, 13 guide, 14 left stick press, 15 right stick
//   press, 16 misc, 17 left trigger, 18 right trigger (triggers past half-way).
// Other pads: X and Y from axes 0 and 1 over their whole range; button n is
// the pad's button n - 1.
plat::JoyInfo JoyOfPad(const PadReading& pad);

}  // namespace web
