// Pad reads: the fixed mapping, the configured mapping, and the joystick count.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input/input.h"
#include "input_fake.h"
#include "platform/faults.h"

namespace {

// Axis reading between both thresholds, counted as centred; it is also the value InputFakeJoystick
// gives to joysticks it fills in.
constexpr uint32_t kCentre = 32767;
// Virtual key codes for the fixed mapping. The arrows move the pad, Z gives button bit 1 and X
// gives bit 2, as the cases below expect.
constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_Z = 90, VK_X = 88;

class PadTest : public ::testing::Test {
 protected:
  // Each test starts with no input held, no faults and a default-constructed global `keyConfig`,
  // so no test sees another's mapping.
  void SetUp() override {
    InputFakeReset();
    plat::faults = plat::Faults{};
    keyConfig = KeyConfig{};
    // Zeroes both pads before PadInitButtons runs on them, so no test depends on values left by
    // the one before.
    std::memset(pads, 0, sizeof pads);
    PadInitButtons(&pads[0]);
    PadInitButtons(&pads[1]);
  }
  // `keyConfig` is global state shared with the other input tests, so it is restored here as well
  // as in SetUp.
  void TearDown() override {
    InputFakeReset();
    keyConfig = KeyConfig{};
  }
  // Configured mapping: the first player on joystick 0's axis halves and buttons 1, 2.
  void UseJoystickBindings(int32_t joystickCount) {
    KeyConfigDefault(&keyConfig);
    // KeyConfigDefault puts player 2 on joystick 0, as ConfiguredReadsCountPads shows. Copying
    // player 2 onto player 1 moves the first pad onto that joystick.
    keyConfig.player[0] = keyConfig.player[1];
    // Only joysticks 0 to joystickCount - 1 are polled by the configured read, so a count of 1 is
    // enough for these bindings.
    keyConfig.joystickCount = joystickCount;
    keyConfig.useConfig = 1;
  }
  // Default bindings with the use flag set. Player 1 is on the keyboard arrows with Z and X, the
  // layout the configured cases below read.
  void UseKeyboardBindings() {
    KeyConfigDefault(&keyConfig);
    keyConfig.useConfig = 1;
  }
};

struct AxisCase {
  uint32_t x, y;
  uint16_t dir;
  int32_t dirNumber;
};

// A reading of 10000 or less counts as low, 55535 or more as high, and 10001 to 55534 as centred.
// dirNumber lays the nine results on a grid from 1 (left and up) through 5 (centre) to 9 (right
// and down): up is 2, left 4, right 6 and down 8.
const AxisCase kAxisCases[] = {
    {10000, kCentre, 1, 4}, {10001, kCentre, 0, 5}, {55534, kCentre, 0, 5}, {55535, kCentre, 2, 6},
    {kCentre, 10000, 4, 2}, {kCentre, 10001, 0, 5}, {kCentre, 55534, 0, 5}, {kCentre, 55535, 8, 8},
    {0, 0, 5, 1},           {65535, 65535, 10, 9},  {0, 65535, 9, 7},
};

TEST_F(PadTest, FixedMappingAxisThresholds) {
  for (const AxisCase& c : kAxisCases) {
    InputFakeJoystick(0, c.x, c.y, 0);
    // Third argument 1 consults only the joystick.
    ASSERT_EQ(PadReadFixed(&pads[0], 0, 1), 1);
    EXPECT_EQ(pads[0].dir, c.dir) << "x " << c.x << " y " << c.y;
    EXPECT_EQ(pads[0].dirNumber, c.dirNumber) << "x " << c.x << " y " << c.y;
  }
}

// The configured mapping reads the axis halves against the same thresholds and gives the same dir
// and dirNumber as the fixed one.
TEST_F(PadTest, ConfiguredMappingAxisThresholds) {
  UseJoystickBindings(2);
  for (const AxisCase& c : kAxisCases) {
    InputFakeJoystick(0, c.x, c.y, 0);
    ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
    EXPECT_EQ(pads[0].dir, c.dir) << "x " << c.x << " y " << c.y;
    EXPECT_EQ(pads[0].dirNumber, c.dirNumber) << "x " << c.x << " y " << c.y;
  }
}

struct KeysCase {
  std::vector<int> keys;
  uint16_t fixedDir;
  int32_t fixedNumber;
  uint16_t configuredDir;
  int32_t configuredNumber;
};

// The fixed mapping tests all four arrows; the configured one lets left beat
// right and up beat down.
TEST_F(PadTest, OppositeKeysInBothMappings) {
  // With both arrows of a pair held, the fixed mapping keeps both bits (dir 3, dirNumber 5: they
  // cancel). The configured mapping keeps only left or up (dir 1, dirNumber 4).
  const KeysCase cases[] = {
      {{VK_LEFT, VK_RIGHT}, 3, 5, 1, 4},
      {{VK_UP, VK_DOWN}, 12, 5, 4, 2},
      {{VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}, 15, 5, 5, 1},
      {{VK_RIGHT, VK_DOWN}, 10, 9, 10, 9},
  };
  for (const KeysCase& c : cases) {
    InputFakeKeys(c.keys);
    // PadReadFixed refuses while the use flag is set, so it is cleared before each fixed read and
    // set again by UseKeyboardBindings for the configured one.
    keyConfig.useConfig = 0;
    ASSERT_EQ(PadReadFixed(&pads[0], 0, 2), 1);
    EXPECT_EQ(pads[0].dir, c.fixedDir);
    EXPECT_EQ(pads[0].dirNumber, c.fixedNumber);
    UseKeyboardBindings();
    ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
    EXPECT_EQ(pads[0].dir, c.configuredDir);
    EXPECT_EQ(pads[0].dirNumber, c.configuredNumber);
  }
}

struct BothSourcesCase {
  const char* what;
  bool joystick;
  uint32_t x, y, buttons;
  std::vector<int> keys;
  uint16_t dir;
  int32_t dirNumber;
  uint16_t padButtons;
};

// With both sources the joystick wins per direction and per button, each on its own.
TEST_F(PadTest, FixedMappingJoystickWinsOverKeyboard) {
  // Third argument 3 consults both sources. The stick decides an axis only where it is off centre,
  // so a centred stick lets the down arrow through. Button bit 4 (button 3) is not a pad button,
  // so Z still gives bit 1.
  const BothSourcesCase cases[] = {
      {"stick up, down arrow", true, kCentre, 0, 0, {VK_DOWN}, 4, 2, 0},
      {"stick centred, down arrow", true, kCentre, kCentre, 0, {VK_DOWN}, 8, 8, 0},
      {"button 1, X key", true, kCentre, kCentre, 1, {VK_X}, 0, 5, 1},
      {"stick left, Z key", true, 0, kCentre, 0, {VK_Z}, 1, 4, 1},
      {"stick left, right arrow and X", true, 0, kCentre, 0, {VK_RIGHT, VK_X}, 1, 4, 2},
      {"buttons 1 and 2, no key", true, kCentre, kCentre, 3, {}, 0, 5, 3},
      {"button 3 only is no button", true, kCentre, kCentre, 4, {VK_Z}, 0, 5, 1},
      {"no joystick, keys decide", false, 0, 0, 0, {VK_LEFT, VK_UP, VK_X}, 5, 1, 2},
  };
  for (const BothSourcesCase& c : cases) {
    // Reset per case, so a joystick set by the case before does not answer in a case without one.
    InputFakeReset();
    if (c.joystick) InputFakeJoystick(0, c.x, c.y, c.buttons);
    InputFakeKeys(c.keys);
    ASSERT_EQ(PadReadFixed(&pads[0], 0, 3), 1);
    EXPECT_EQ(pads[0].dir, c.dir) << c.what;
    EXPECT_EQ(pads[0].dirNumber, c.dirNumber) << c.what;
    EXPECT_EQ(pads[0].buttons, c.padButtons) << c.what;
  }
}

// A source that is not consulted writes nothing: joystick only with no joystick
// keeps the pad as it was; keyboard only ignores a joystick that answers.
TEST_F(PadTest, FixedMappingSourcesNotConsulted) {
  // Non-zero starting values, so any write by the read would show in the byte comparison.
  pads[1].dir = 6;
  pads[1].dirNumber = 3;
  pads[1].buttons = 2;
  InputFakeKeys({VK_LEFT, VK_Z});
  PadState before = pads[1];
  ASSERT_EQ(PadReadFixed(&pads[1], 0, 1), 1);
  EXPECT_EQ(std::memcmp(&before, &pads[1], sizeof before), 0);

  InputFakeKeys({});
  // Stick in the corner with both buttons pressed. With only the keyboard consulted (mode 2) the
  // pad reads centred, dirNumber 5, with no buttons.
  InputFakeJoystick(0, 0, 0, 3);
  ASSERT_EQ(PadReadFixed(&pads[0], 0, 2), 1);
  EXPECT_EQ(pads[0].dir, 0);
  EXPECT_EQ(pads[0].dirNumber, 5);
  EXPECT_EQ(pads[0].buttons, 0);
}

TEST_F(PadTest, ConfiguredButtonsFollowBindingCount) {
  const struct {
    int32_t bindingCount;
    uint16_t buttons;
  } cases[] = {{4, 0}, {5, 1}, {6, 3}, {7, 3}, {1000, 3}, {3, 0}, {-1, 0}};
  UseKeyboardBindings();
  InputFakeKeys({VK_Z, VK_X, VK_LEFT});
  for (const auto& c : cases) {
    keyConfig.player[0].bindingCount = c.bindingCount;
    ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
    EXPECT_EQ(pads[0].buttons, c.buttons) << "binding count " << c.bindingCount;
    EXPECT_EQ(pads[0].dir, 1) << "directions are read whatever the count";
  }
}

// The buttons word answers every code: axis halves also answer to buttons 9 to 12.
TEST_F(PadTest, AxisCodesAnswerToButtonsNineToTwelve) {
  UseJoystickBindings(1);
  const struct {
    uint32_t buttons;
    uint16_t dir;
  } cases[] = {{1u << 8, 1}, {1u << 9, 2}, {1u << 10, 6}, {1u << 11, 10}, {1u << 12, 2}};
  for (const auto& c : cases) {
    // With the stick held right, each case shows only what its button adds.
    InputFakeJoystick(0, 65535, kCentre, c.buttons);  // stick pushed right throughout
    ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
    EXPECT_EQ(pads[0].dir, c.dir) << "buttons " << c.buttons;
  }
}

// (A joystick at id 1 with none at id 0 also counts 0; the headless host numbers
// its joysticks from 0 up, so that case cannot be set up here.)
TEST_F(PadTest, CountJoysticksFromIdZero) {
  const struct {
    bool first, second, fault;
    int count;
  } cases[] = {{false, false, false, 0},
               {true, false, false, 1},
               {true, true, false, 2},
               {true, true, true, 0}};
  for (const auto& c : cases) {
    InputFakeReset();
    // The fault is set before the joysticks are given, and with it the count is 0 even though two
    // answer.
    plat::faults.noJoysticks = c.fault;
    if (c.first) InputFakeJoystick(0, kCentre, kCentre, 0);
    if (c.second) InputFakeJoystick(1, kCentre, kCentre, 0);
    EXPECT_EQ(PadCountJoysticks(), c.count);
  }
}

// Only joysticks 0 .. joystickCount - 1 are polled; the count is made safe, and a
// binding on any other device never reads as held.
TEST_F(PadTest, ConfiguredJoystickCountAndDevices) {
  const struct {
    int32_t joystickCount;
    int32_t device;
    uint16_t dir;
  } cases[] = {
      {2, 1, 1},    {1, 1, 0},    {0, 0, 0},  {-3, 0, 0}, {100, 15, 1},
      {100, 16, 0}, {100, 99, 0}, {2, -1, 0}, {2, 7, 0},
  };
  // Every joystick id answers with the stick left, so only the count and the device of the left
  // binding decide the result.
  for (int id = 0; id < plat::kMaxJoysticks; ++id) InputFakeJoystick(id, 0, kCentre, 0);
  UseJoystickBindings(2);
  for (const auto& c : cases) {
    keyConfig.joystickCount = c.joystickCount;
    // Binding 0 is left, so a device that is read gives dir 1.
    keyConfig.player[0].bindings[0].device = c.device;
    ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
    EXPECT_EQ(pads[0].dir, c.dir) << "count " << c.joystickCount << " device " << c.device;
  }
}

// With the noJoysticks fault the joystick answers as released: its corner and buttons 3 are
// ignored, while the keyboard binding on up still gives dir 4.
TEST_F(PadTest, ConfiguredJoystickThatDoesNotAnswerIsReleased) {
  UseJoystickBindings(2);
  keyConfig.player[0].bindings[2] = {DEVICE_KEYBOARD, VK_UP};
  InputFakeKeys({VK_UP});
  plat::faults.noJoysticks = true;
  InputFakeJoystick(0, 0, 0, 3);
  ASSERT_EQ(PadReadConfigured(&pads[0], 1), 1);
  EXPECT_EQ(pads[0].dir, 4);
  EXPECT_EQ(pads[0].buttons, 0);
}

// The second argument is how many pads are read. The default player 2 reads joystick 0 held up
// with button 2, giving dir 4, dirNumber 2 and buttons 2.
TEST_F(PadTest, ConfiguredReadsCountPads) {
  KeyConfigDefault(&keyConfig);
  keyConfig.useConfig = 1;
  InputFakeKeys({VK_RIGHT});
  InputFakeJoystick(0, kCentre, 0, 2);
  pads[1].dir = 15;
  ASSERT_EQ(PadReadConfigured(pads, 1), 1);
  EXPECT_EQ(pads[0].dir, 2);
  EXPECT_EQ(pads[1].dir, 15) << "the second pad is not read with a count of 1";
  ASSERT_EQ(PadReadConfigured(pads, 2), 1);
  EXPECT_EQ(pads[1].dir, 4);
  EXPECT_EQ(pads[1].dirNumber, 2);
  EXPECT_EQ(pads[1].buttons, 2);
}

// Each reader returns 0 and leaves the pad byte for byte as it was when the use flag selects the
// other mapping.
TEST_F(PadTest, EachMappingRefusesUnderTheOther) {
  InputFakeKeys({VK_LEFT, VK_Z});
  InputFakeJoystick(0, 0, 0, 3);
  pads[0].dir = 8;
  pads[0].dirNumber = 8;
  PadState before = pads[0];

  UseKeyboardBindings();
  EXPECT_EQ(PadReadFixed(&pads[0], 0, 3), 0);
  EXPECT_EQ(std::memcmp(&before, &pads[0], sizeof before), 0);

  keyConfig.useConfig = 0;
  EXPECT_EQ(PadReadConfigured(pads, 2), 0);
  EXPECT_EQ(std::memcmp(&before, &pads[0], sizeof before), 0);
}

// PadAxisTest answers 1 only for a single axis code whose half the stick is in. A combined code
// and a plain button code give 0, even with every button bit set.
TEST(PadAxisTest, OnlyTheFourAxisCodes) {
  plat::JoyInfo corner = {0, 0, 0xFFFF};
  EXPECT_EQ(PadAxisTest(corner, AXIS_X_LOW), 1);
  EXPECT_EQ(PadAxisTest(corner, AXIS_Y_LOW), 1);
  EXPECT_EQ(PadAxisTest(corner, AXIS_X_HIGH), 0);
  EXPECT_EQ(PadAxisTest(corner, AXIS_X_LOW | AXIS_Y_LOW), 0);
  EXPECT_EQ(PadAxisTest(corner, 1), 0);
}

}  // namespace
