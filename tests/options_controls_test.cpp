// The options screen's controls page: a key, button or direction pressed
// after Z binds the chosen row into the key file, which the game reads again
// at once; the game's own keys are refused and a shared key is warned about.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "front/front.h"
#include "input/input.h"
#include "input_fake.h"
#include "platform/host.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRowBuiltIn = 6;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    InputFakeReset();
    KeyConfigDefault(&keyConfig);
    path = "/tmp/torvane_controls_" + std::to_string(::getpid()) + ".dat";
    std::remove(path.c_str());
    frontKeyFile = path;
    // Through the options screen's own rows: up to the last, CONTROLS, then Z.
    front.optionsRow = -1;
    FrontOptionsOpen();
    FrontOptionsPress(kKeyUp);
    FrontOptionsPress(kKeyConfirm);
  }
  void TearDown() override {
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
    InputFakeReset();
    KeyConfigDefault(&keyConfig);
    front.optionsRow = -1;
  }
  // Moves to `row` from the top, presses Z (held), lets it go, then holds `key`.
  void BindRow(int row, const std::vector<int>& key, int pad = -1, uint32_t buttons = 0) {
    for (int i = 0; i < row; ++i) FrontOptionsPress(kKeyDown);
    InputFakeKeys({'Z'});
    FrontOptionsPress(kKeyConfirm);
    // Escape and M must reach the page as keys, not quit or mute.
    EXPECT_TRUE(keysTakenAsBindings);
    InputFakeKeys({});
    FrontOptionsPress(0);
    InputFakeKeys(key);
    if (pad >= 0) InputFakeJoystick(pad, 32767, 32767, buttons);
    FrontOptionsPress(0);
    EXPECT_FALSE(keysTakenAsBindings);
  }
  KeyConfig OnDisk() {
    KeyConfig config = {};
    EXPECT_TRUE(KeyConfigRead(path.c_str(), &config)) << path;
    return config;
  }
  std::string path;
};

TEST_F(Controls, AKeyPressedAfterZBindsItInTheFileAndTheGame) {
  ASSERT_TRUE(FrontControlsShown());
  BindRow(3, {'A'});  // player 1, down
  const KeyConfig disk = OnDisk();
  EXPECT_EQ(disk.useConfig, 1);
  EXPECT_EQ(disk.player[0].bindings[3].device, DEVICE_KEYBOARD);
  EXPECT_EQ(disk.player[0].bindings[3].code, 'A');
  // The rest keeps the built-ins, and the game plays with the file at once.
  EXPECT_EQ(disk.player[0].bindings[0].code, 37);
  EXPECT_EQ(keyConfig.useConfig, 1);
  EXPECT_EQ(keyConfig.player[0].bindings[3].code, 'A');
  EXPECT_EQ(FrontControlsNote(), "BOUND A") << FrontControlsNote();
}

TEST_F(Controls, AControllerButtonBindsWithItsPad) {
  FrontOptionsPress(kKeyRight);  // player 2's bindings
  BindRow(5, {}, 2, 1u << 2);      // shoot: pad 2's third button
  const KeyConfig disk = OnDisk();
  EXPECT_EQ(disk.player[1].bindings[5].device, 2);
  EXPECT_EQ(disk.player[1].bindings[5].code, 4);
  EXPECT_GE(disk.joystickCount, 3);
}

TEST_F(Controls, TheGamesOwnKeysAreRefusedWithTheReason) {
  const struct {
    int vk;
    const char* note;
  } cases[] = {{27, "NO - ESCAPE QUITS THE GAME"}, {'P', "NO - P PAUSES THE GAME"},
               {113, "NO - F2 IS THE OPTIONS"}, {'M', "NO - M MUTES THE SOUND"}};
  for (const auto& c : cases) {
    BindRow(0, {c.vk});
    EXPECT_EQ(FrontControlsNote(), c.note) << "key " << c.vk << ": " << FrontControlsNote();
    EXPECT_EQ(keyConfig.useConfig, 0) << "key " << c.vk;
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "key " << c.vk << " wrote " << path;
    InputFakeKeys({});
  }
}

TEST_F(Controls, AKeyOfTheOtherPlayerIsBoundWithAWarning) {
  BindRow(0, {'Q'});  // player 1 left
  InputFakeKeys({});
  FrontOptionsPress(kKeyRight);
  BindRow(0, {'Q'});  // player 2 left
  EXPECT_EQ(FrontControlsNote(), "ALSO PLAYER 1 LEFT!") << FrontControlsNote();
  EXPECT_EQ(OnDisk().player[1].bindings[0].code, 'Q');
}

TEST_F(Controls, BuiltInKeysGoBack) {
  BindRow(4, {'A'});
  InputFakeKeys({});
  for (int i = 4; i < kRowBuiltIn; ++i) FrontOptionsPress(kKeyDown);
  FrontOptionsPress(kKeyConfirm);
  EXPECT_EQ(OnDisk().useConfig, 0);
  EXPECT_EQ(keyConfig.useConfig, 0);
  EXPECT_EQ(FrontControlsNote(), "BUILT-IN KEYS AGAIN");
}

// DISPLAY and PICTURE switch what the host shows at once and keep only the
// switched half: the other may be one the environment chose for this run.
TEST(OptionsDisplay, EachRowSwitchesAtOnceAndKeepsItsOwnHalf) {
  TempDir work;
  optionsPath = work.File("options.ini");
  gameOptions = GameOptions{};
  host::ChooseDisplay({true, true});  // whole, as TORVANE_FRAMING=whole asks
  front.optionsRow = -1;
  FrontOptionsOpen();
  for (int i = 0; i < 4; ++i) FrontOptionsPress(kKeyDown);
  FrontOptionsPress(kKeyRight);  // DISPLAY: a window
  EXPECT_FALSE(host::DisplayChosen().fullScreen);
  EXPECT_TRUE(host::DisplayChosen().wholePicture);
  std::string file = work.Read("options.ini");
  EXPECT_NE(file.find("display = window"), std::string::npos) << file;
  EXPECT_NE(file.find("picture = field"), std::string::npos) << file;
  FrontOptionsPress(kKeyDown);
  FrontOptionsPress(kKeyConfirm);  // PICTURE: the field
  EXPECT_FALSE(host::DisplayChosen().wholePicture);
  FrontOptionsPress(kKeyLeft);  // and the whole picture again
  EXPECT_TRUE(host::DisplayChosen().wholePicture);
  file = work.Read("options.ini");
  EXPECT_NE(file.find("picture = whole"), std::string::npos) << file;
  FrontOptionsPress(kKeyBack);
  EXPECT_EQ(front.optionsRow, -1);
  optionsPath.clear();
  host::ChooseDisplay({true, false});
}

}  // namespace
