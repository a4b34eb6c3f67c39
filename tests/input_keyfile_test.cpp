// The key file: absent, short, long, and values outside the record's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "input_fake.h"
#include "platform/faults.h"
#include "support/temp_dir.h"

namespace {

void PutLe(std::vector<uint8_t>* image, size_t at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) (*image)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutBinding(std::vector<uint8_t>* image, int player, int binding, int32_t device,
                uint16_t code) {
  size_t at = 52 * player + 8 * binding;
  PutLe(image, at, static_cast<uint32_t>(device), 4);
  PutLe(image, at + 4, code, 2);
  PutLe(image, at + 6, 0xBEEF, 2);  // the unused bytes never matter
}

// Player 1: keyboard Q W E R T Y; player 2: joystick 1 buttons 1..6.
std::vector<uint8_t> SampleImage() {
  std::vector<uint8_t> image(112, 0);
  const char keys[] = "QWERTY";
  for (int b = 0; b < 6; ++b) {
    PutBinding(&image, 0, b, DEVICE_KEYBOARD, static_cast<uint16_t>(keys[b]));
    PutBinding(&image, 1, b, 1, static_cast<uint16_t>(1u << b));
  }
  PutLe(&image, 48, 5, 4);
  PutLe(&image, 100, 6, 4);
  PutLe(&image, 104, 2, 4);
  PutLe(&image, 108, 1, 4);
  return image;
}

class KeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("CustomKey.dat");
    InputFakeReset();
    plat::faults = plat::Faults{};
  }
  void TearDown() override {
    InputFakeReset();
    keyConfig = KeyConfig{};
  }
  void Write(const std::vector<uint8_t>& bytes) {
    dir_.Write("CustomKey.dat", std::string(bytes.begin(), bytes.end()));
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(KeyFileTest, AbsentFileLeavesTheRecordAlone) {
  KeyConfig config;
  std::memset(&config, 0x5A, sizeof config);
  KeyConfig before = config;
  EXPECT_EQ(KeyConfigRead(path_.c_str(), &config), 0);
  EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
}

TEST_F(KeyFileTest, FullFileIsReadFieldByField) {
  Write(SampleImage());
  KeyConfig config = {};
  ASSERT_EQ(KeyConfigRead(path_.c_str(), &config), 1);
  EXPECT_EQ(config.player[0].bindings[0].device, DEVICE_KEYBOARD);
  EXPECT_EQ(config.player[0].bindings[0].code, 'Q');
  EXPECT_EQ(config.player[0].bindings[5].code, 'Y');
  EXPECT_EQ(config.player[0].bindingCount, 5);
  EXPECT_EQ(config.player[1].bindings[3].device, 1);
  EXPECT_EQ(config.player[1].bindings[3].code, 8);
  EXPECT_EQ(config.player[1].bindingCount, 6);
  EXPECT_EQ(config.joystickCount, 2);
  EXPECT_EQ(config.useConfig, 1);
}

// A short file gives the fields it holds; the rest keeps its value, so a file
// that ends before the use flag leaves the fixed mapping in force.
TEST_F(KeyFileTest, ShortAndLongFiles) {
  const struct {
    size_t size;
    int32_t joystickCount;
    int32_t useConfig;
    int32_t secondCount;
  } cases[] = {
      {0, 0, 0, 0},   {52, 0, 0, 0},  {104, 0, 0, 6}, {106, 2, 0, 6},
      {108, 2, 0, 6}, {111, 2, 1, 6}, {112, 2, 1, 6}, {4096, 2, 1, 6},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> image = SampleImage();
    image.resize(c.size, 0xFF);
    Write(image);
    KeyConfig config = {};
    ASSERT_EQ(KeyConfigRead(path_.c_str(), &config), 1) << c.size;
    EXPECT_EQ(config.joystickCount, c.joystickCount) << c.size;
    EXPECT_EQ(config.useConfig, c.useConfig) << c.size;
    EXPECT_EQ(config.player[1].bindingCount, c.secondCount) << c.size;
    EXPECT_EQ(config.player[0].bindings[1].code, c.size >= 8 ? 'W' : 0) << c.size;
  }
}

// A field cut by the end of the file takes only the bytes present.
TEST(KeyConfigParse, CutFieldTakesItsPresentBytes) {
  std::vector<uint8_t> image = SampleImage();
  PutLe(&image, 104, 0x00000403, 4);
  KeyConfig config = {};
  config.joystickCount = 0x11223344;
  KeyConfigParse(image.data(), 105, &config);
  EXPECT_EQ(config.joystickCount, 0x11223303);
}

// Values outside the record's limits stay as the file has them, and the
// configured read treats them safely.
TEST_F(KeyFileTest, OutOfRangeValuesAreReadSafely) {
  std::vector<uint8_t> image = SampleImage();
  PutLe(&image, 48, 1000, 4);                        // player 1 binding count
  PutBinding(&image, 1, 0, 99, AXIS_X_LOW);          // player 2 left on no joystick
  PutBinding(&image, 1, 2, -7, AXIS_Y_LOW);          // player 2 up on a negative device
  PutLe(&image, 104, static_cast<uint32_t>(-5), 4);  // joystick count
  Write(image);
  ASSERT_EQ(KeyConfigRead(path_.c_str(), &keyConfig), 1);
  EXPECT_EQ(keyConfig.player[0].bindingCount, 1000);
  EXPECT_EQ(keyConfig.joystickCount, -5);
  EXPECT_EQ(keyConfig.player[1].bindings[0].device, 99);

  for (int id = 0; id < plat::kMaxJoysticks; ++id) InputFakeJoystick(id, 0, 0, 0xFFFF);
  InputFakeKeys({'T', 'Y', 'Q'});
  PadState two[2] = {};
  ASSERT_EQ(PadReadConfigured(two, 2), 1);
  EXPECT_EQ(two[0].dir, 1);
  EXPECT_EQ(two[0].buttons, 3) << "a count above 6 reads the two button bindings";
  EXPECT_EQ(two[1].dir, 0) << "no joystick is polled with a negative count";
  EXPECT_EQ(two[1].buttons, 0);

  keyConfig.joystickCount = 2;
  ASSERT_EQ(PadReadConfigured(two, 2), 1);
  EXPECT_EQ(two[1].dir, 10) << "devices 99 and -7 are never held, so right and down are asked";
  EXPECT_EQ(two[1].buttons, 3);
}

}  // namespace
