// The standard layout's button numbers (the Gamepad API's "standard" mapping)
// put in the order of the desktop game's controller buttons.
#include "hosts/web/gamepad_map.h"

#include <cmath>

namespace web {
namespace {

// The joystick axis spans 0..65535, with 32767 as the centre.
constexpr uint32_t kAxisMin = 0;
constexpr uint32_t kAxisCentre = 32767;
constexpr uint32_t kAxisMax = 65535;
// Stick deflection or trigger value past which a direction or button counts.
constexpr double kHalfWay = 0.5;

enum StandardButton {
  kSouth = 0, kEast = 1, kWest = 2, kNorth = 3, kLeftShoulder = 4, kRightShoulder = 5,
  kLeftTrigger = 6, kRightTrigger = 7, kBack = 8, kStart = 9, kLeftStick = 10,
  kRightStick = 11, kDpadUp = 12, kDpadDown = 13, kDpadLeft = 14, kDpadRight = 15,
  kGuide = 16, kMisc = 17,
};

// Joystick button n + 1 is the standard button kOrder[n].
const int kOrder[] = {kSouth,     kEast,      kWest,        kNorth,    kLeftShoulder,
                      kRightShoulder, kBack,  kStart,       kDpadLeft, kDpadRight,
                      kDpadUp,    kDpadDown,  kGuide,       kLeftStick, kRightStick,
                      kMisc};

// Buttons past what the pad reports read as released, so kMisc stays off on a pad with 17 buttons.
bool Pressed(const PadReading& pad, int button) {
  return button >= 0 && button < pad.buttons && button < kPadButtons && pad.pressed[button];
}

double Value(const PadReading& pad, int button) {
  return button >= 0 && button < pad.buttons && button < kPadButtons ? pad.value[button] : 0.0;
}

double Axis(const PadReading& pad, int axis) {
  // An axis the pad lacks, or a non-finite reading, reads as centre.
  if (axis >= pad.axes || axis >= kPadAxes || !std::isfinite(pad.axis[axis])) return 0.0;
  return pad.axis[axis];
}

uint32_t StandardAxis(const PadReading& pad, int axis, int lowButton, int highButton) {
  const double v = Axis(pad, axis);
  // The low direction is tested first, so it wins when both sides are pressed.
  if (Pressed(pad, lowButton) || v < -kHalfWay) return kAxisMin;
  if (Pressed(pad, highButton) || v > kHalfWay) return kAxisMax;
  return kAxisCentre;
}

// -1..1 over the whole 0..65535 range; the middle reads 32767 as a centred stick does.
uint32_t WholeAxis(const PadReading& pad, int axis) {
  double v = Axis(pad, axis);
  if (v < -1.0) v = -1.0;
  if (v > 1.0) v = 1.0;
  // -1 gives 0, 0 gives floor(32767.5) = 32767, and 1 gives 65535.
  return static_cast<uint32_t>(std::floor((v + 1.0) * 32767.5));
}

plat::JoyInfo StandardPad(const PadReading& pad) {
  plat::JoyInfo out{StandardAxis(pad, 0, kDpadLeft, kDpadRight),
                    StandardAxis(pad, 1, kDpadUp, kDpadDown), 0};
  // Bits 0..15 follow kOrder. After the loop `bit` is 16, so the left trigger takes bit 16 and the
  // right trigger bit 17, which are joystick buttons 17 and 18.
  int bit = 0;
  for (int button : kOrder) {
    if (Pressed(pad, button)) out.buttons |= 1u << bit;
    ++bit;
  }
  if (Value(pad, kLeftTrigger) > kHalfWay) out.buttons |= 1u << bit;
  ++bit;
  if (Value(pad, kRightTrigger) > kHalfWay) out.buttons |= 1u << bit;
  return out;
}

plat::JoyInfo PlainPad(const PadReading& pad) {
  plat::JoyInfo out{WholeAxis(pad, 0), WholeAxis(pad, 1), 0};
  // Pad button i sets bit i, for up to 32 buttons.
  for (int i = 0; i < pad.buttons && i < kPadButtons; ++i) {
    if (pad.pressed[i]) out.buttons |= 1u << i;
  }
  return out;
}

}  // namespace

// Only the API's "standard" mapping gives button numbers that kOrder can name; other pads pass
// through unmapped.
plat::JoyInfo JoyOfPad(const PadReading& pad) {
  return pad.standard ? StandardPad(pad) : PlainPad(pad);
}

}  // namespace web
