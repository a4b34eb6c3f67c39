// The browser host's keys and gamepads, as plain tables: each virtual-key
// code answers to the physical keys the desktop game's scancodes name, and
// a standard gamepad reads as the desktop game's controllers do.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hosts/web/gamepad_map.h"
#include "hosts/web/key_codes.h"

namespace {

// Each virtual-key code must give the position of its first physical key, and of a second one or
// -1: 13 gives Enter and NumpadEnter, while 160 gives ShiftLeft only. Every position must lie in 0
// to kKeyPositions-1.
TEST(WebKeys, VirtualKeysAnswerToTheirPhysicalKeys) {
  const struct {
    int vk;
    const char* first;
    const char* second;  // null: one key only
  } cases[] = {
      {'Z', "KeyZ", nullptr},        {'X', "KeyX", nullptr},         {'A', "KeyA", nullptr},
      {'1', "Digit1", nullptr},      {'9', "Digit9", nullptr},       {'0' /* 48 */, "Digit0", nullptr},
      {37, "ArrowLeft", nullptr},    {40, "ArrowDown", nullptr},     {13, "Enter", "NumpadEnter"},
      {16, "ShiftLeft", "ShiftRight"}, {17, "ControlLeft", "ControlRight"},
      {160, "ShiftLeft", nullptr},   {97, "Numpad1", nullptr},       {105, "Numpad9", nullptr},
      {96, "Numpad0", nullptr},      {112, "F1", nullptr},           {123, "F12", nullptr},
      {186, "Semicolon", nullptr},   {222, "Quote", nullptr},        {27, "Escape", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vk);
    int first = -1, second = -1;
    ASSERT_TRUE(web::KeyPositionsOf(c.vk, &first, &second));
    EXPECT_EQ(first, web::KeyPositionOf(c.first));
    EXPECT_GE(first, 0);
    EXPECT_LT(first, web::kKeyPositions);
    EXPECT_EQ(second, c.second ? web::KeyPositionOf(c.second) : -1);
  }
  // Codes missing from the table, including negative and over-255 ones, are refused.
  for (int vk : {0, 1, 200, 255, 300, -5}) {
    int first = 0, second = 0;
    EXPECT_FALSE(web::KeyPositionsOf(vk, &first, &second)) << vk;
  }
}

// Inserting into a set fails on a duplicate, so any two names sharing a position fail the test.
TEST(WebKeys, PositionsAreDistinctAndUnknownNamesAreRefused) {
  const char* names[] = {"KeyA", "KeyZ", "Digit1", "Digit9", "Digit0", "Numpad1", "Numpad9",
                         "Numpad0", "F1", "F12", "ShiftLeft", "ShiftRight", "Quote", "Enter",
                         "NumpadEnter", "ArrowUp"};
  std::set<int> seen;
  for (const char* n : names) EXPECT_TRUE(seen.insert(web::KeyPositionOf(n)).second) << n;
  // Near misses must be refused: wrong case, extra or missing characters, numbers out of range
  // such as F13 and Digit10, a leading zero, and codes with no position.
  for (const char* n : {"", "Key", "KeyAA", "Keya", "Digit10", "F0", "F13", "F1x", "Numpad",
                        "Fn", "IntlRo", "Digit01"}) {
    EXPECT_EQ(web::KeyPositionOf(n), -1) << '"' << n << '"';
  }
  EXPECT_EQ(web::KeyPositionOf(nullptr), -1);
}

// Keys without a key-down message give 0: ShiftLeft, F5 and NumpadEnter, even though Enter gives
// 13.
TEST(WebKeys, KeyDownMessagesAsTheDesktopGameSendsThem) {
  const struct {
    const char* code;
    int vk;
  } cases[] = {{"Escape", 27}, {"Enter", 13}, {"Space", 32}, {"ArrowLeft", 37}, {"ArrowDown", 40},
               {"KeyZ", 'Z'}, {"Digit3", '3'}, {"Digit0", '0'}, {"ShiftLeft", 0}, {"F5", 0},
               {"NumpadEnter", 0}};
  for (const auto& c : cases) EXPECT_EQ(web::KeyDownMessageCode(c.code), c.vk) << c.code;
}

// A standard-mapped pad with 4 axes, 17 buttons and nothing pressed or moved.
web::PadReading StandardPad() {
  web::PadReading pad{};
  pad.standard = true;
  pad.axes = 4;
  pad.buttons = 17;
  return pad;
}

// Centre reads 32767 and the extremes 0 and 65535. The d-pad moves the position and also sets a
// button bit (down gives y 65535 and bit 11). The stick counts only past half-way: 0.4 stays
// centred and 0.6 goes fully right. Triggers set bits 16 and 17 only when pressed deep (0.8, not
// 0.5), and a NaN axis reads as centre.
TEST(WebGamepads, StandardPadsReadAsTheDesktopControllers) {
  struct Case {
    const char* what;
    void (*set)(web::PadReading&);
    uint32_t x, y, buttons;
  };
  const Case cases[] = {
      {"nothing", [](web::PadReading&) {}, 32767, 32767, 0},
      {"south", [](web::PadReading& p) { p.pressed[0] = true; }, 32767, 32767, 1u << 0},
      {"east", [](web::PadReading& p) { p.pressed[1] = true; }, 32767, 32767, 1u << 1},
      {"back", [](web::PadReading& p) { p.pressed[8] = true; }, 32767, 32767, 1u << 6},
      {"start", [](web::PadReading& p) { p.pressed[9] = true; }, 32767, 32767, 1u << 7},
      {"d-pad left", [](web::PadReading& p) { p.pressed[14] = true; }, 0, 32767, 1u << 8},
      {"d-pad down", [](web::PadReading& p) { p.pressed[13] = true; }, 32767, 65535, 1u << 11},
      {"guide", [](web::PadReading& p) { p.pressed[16] = true; }, 32767, 32767, 1u << 12},
      {"stick a little right", [](web::PadReading& p) { p.axis[0] = 0.4; }, 32767, 32767, 0},
      {"stick past half-way right", [](web::PadReading& p) { p.axis[0] = 0.6; }, 65535, 32767, 0},
      {"stick up", [](web::PadReading& p) { p.axis[1] = -0.9; }, 32767, 0, 0},
      {"left trigger half", [](web::PadReading& p) { p.value[6] = 0.5; }, 32767, 32767, 0},
      {"left trigger deep", [](web::PadReading& p) { p.value[6] = 0.8; }, 32767, 32767, 1u << 16},
      {"right trigger deep", [](web::PadReading& p) { p.value[7] = 1.0; }, 32767, 32767, 1u << 17},
      {"not a number", [](web::PadReading& p) { p.axis[0] = 0.0 / 0.0; }, 32767, 32767, 0},
  };
  for (const Case& c : cases) {
    web::PadReading pad = StandardPad();
    c.set(pad);
    const plat::JoyInfo joy = web::JoyOfPad(pad);
    EXPECT_EQ(joy.xPos, c.x) << c.what;
    EXPECT_EQ(joy.yPos, c.y) << c.what;
    EXPECT_EQ(joy.buttons, c.buttons) << c.what;
  }
}

// Other pads map axes linearly with clamping (-1 gives 0, 0 gives 32767, 1 gives 65535; -3 and 2
// clamp to the ends), and button i sets bit i.
TEST(WebGamepads, OtherPadsGiveTheirAxesWholeAndButtonsInOrder) {
  web::PadReading pad{};
  pad.axes = 2;
  pad.buttons = 20;
  const struct {
    double axis;
    uint32_t reads;
  } axes[] = {{-1.0, 0}, {0.0, 32767}, {1.0, 65535}, {-3.0, 0}, {2.0, 65535}};
  for (const auto& a : axes) {
    pad.axis[0] = a.axis;
    pad.axis[1] = -a.axis;
    const plat::JoyInfo joy = web::JoyOfPad(pad);
    EXPECT_EQ(joy.xPos, a.reads) << a.axis;
  }
  pad.axis[0] = pad.axis[1] = 0;
  pad.pressed[0] = pad.pressed[19] = true;
  pad.pressed[25] = true;  // past the pad's own count: not read
  // Only buttons 0 and 19 count; 25 is beyond the pad's 20.
  EXPECT_EQ(web::JoyOfPad(pad).buttons, (1u << 0) | (1u << 19));
}

}  // namespace
