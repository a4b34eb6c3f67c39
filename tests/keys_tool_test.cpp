// torvane-keys: presets read back by the game's reader, `show`, and bad
// arguments that must leave an existing file alone.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/input.h"
#include "support/temp_dir.h"

namespace {

class KeysToolTest : public ::testing::Test {
 protected:
  // Runs the tool in the temporary folder; returns its exit status, with its
  // standard output in `output`.
  int Run(const std::string& args, std::string* output = nullptr) {
    std::string command = "cd '" + dir_ + "' && '" TORVANE_KEYS "' " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    int status = pclose(pipe);
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Bytes(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  KeyConfig ReadBack(const std::string& name) {
    KeyConfig config = {};
    EXPECT_EQ(KeyConfigRead((dir_ + "/" + name).c_str(), &config), 1);
    return config;
  }
  std::vector<std::string> Entries(const std::string& sub) {
    std::vector<std::string> names;
    DIR* d = opendir((dir_ + "/" + sub).c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  TempDir temp_;
  const std::string dir_ = temp_.Path();
};

void ExpectPlayer(const KeyConfig& config, int p, int32_t device,
                  const std::vector<uint16_t>& codes) {
  for (int b = 0; b < 6; ++b) {
    EXPECT_EQ(config.player[p].bindings[b].device, device)
        << "player " << p + 1 << " binding " << b;
    EXPECT_EQ(config.player[p].bindings[b].code, codes[b])
        << "player " << p + 1 << " binding " << b;
  }
  EXPECT_EQ(config.player[p].bindingCount, 6);
}

TEST_F(KeysToolTest, KeyboardPresetInTheDefaultFile) {
  std::string shown;
  ASSERT_EQ(Run("preset keyboard"), 0);
  EXPECT_EQ(Entries("user_data"), std::vector<std::string>{"CustomKey.dat"})
      << "no temporary file is left";
  KeyConfig config = ReadBack("user_data/CustomKey.dat");
  ExpectPlayer(config, 0, DEVICE_KEYBOARD, {37, 39, 38, 40, 'Z', 'X'});
  ExpectPlayer(config, 1, DEVICE_KEYBOARD, {'A', 'D', 'W', 'S', 'G', 'H'});
  EXPECT_EQ(config.useConfig, 1);

  ASSERT_EQ(Run("show", &shown), 0);
  for (const char* line :
       {"player 1 left: keyboard Left arrow\n", "player 1 second button: keyboard X\n",
        "player 2 up: keyboard W\n", "player 2 first button: keyboard G\n",
        "player 2 second button: keyboard H\n", "use flag: 1"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  }
}

TEST_F(KeysToolTest, PadsPreset) {
  std::string shown;
  ASSERT_EQ(Run("preset pads keys.dat"), 0);
  KeyConfig config = ReadBack("keys.dat");
  const std::vector<uint16_t> stick = {AXIS_X_LOW, AXIS_X_HIGH, AXIS_Y_LOW, AXIS_Y_HIGH, 1, 2};
  ExpectPlayer(config, 0, 0, stick);
  ExpectPlayer(config, 1, 1, stick);
  EXPECT_EQ(config.joystickCount, 2);
  EXPECT_EQ(config.useConfig, 1);

  ASSERT_EQ(Run("show keys.dat", &shown), 0);
  for (const char* line :
       {"player 1 left: joystick 0 X axis low", "player 2 down: joystick 1 Y axis high",
        "player 2 first button: joystick 1 button 1\n", "joystick count: 2\n"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(shown.find("warning"), std::string::npos);
}

TEST_F(KeysToolTest, DefaultAndSet) {
  ASSERT_EQ(Run("default keys.dat"), 0);
  KeyConfig expected = {};
  KeyConfigDefault(&expected);
  KeyConfig config = ReadBack("keys.dat");
  EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);

  ASSERT_EQ(Run("set keys.dat 2 shoot keyboard H"), 0);
  ASSERT_EQ(Run("set keys.dat 1 up joystick1 button3"), 0);
  config = ReadBack("keys.dat");
  expected.player[1].bindings[5] = {DEVICE_KEYBOARD, 'H'};
  expected.player[0].bindings[2] = {1, 4};
  EXPECT_EQ(std::memcmp(&config, &expected, sizeof config), 0);
  EXPECT_EQ(Bytes("keys.dat").size(), 112u);
}

TEST_F(KeysToolTest, BadArgumentsLeaveTheFileUnchanged) {
  ASSERT_EQ(Run("preset pads keys.dat"), 0);
  const std::string before = Bytes("keys.dat");
  const char* bad[] = {
      "set keys.dat 3 left keyboard A",
      "set keys.dat 1 jump keyboard A",
      "set keys.dat 1 left keyboard Foo",
      "set keys.dat 1 left joystick8 x-low",
      "set keys.dat 1 left 16 x-low",
      "set keys.dat 1 left 0 button17",
      "set keys.dat 1 left 0 z-low",
      "set keys.dat 1 left keyboard",
      "preset arcade keys.dat",
      "preset pads keys.dat extra",
      "show keys.dat extra",
      "frobnicate keys.dat",
      "",
  };
  for (const char* args : bad) {
    EXPECT_NE(Run(args), 0) << args;
    EXPECT_EQ(Bytes("keys.dat"), before) << args;
  }
  EXPECT_EQ(Entries("."), std::vector<std::string>{"keys.dat"});
  EXPECT_NE(Run("show missing.dat"), 0);
  EXPECT_NE(Run("set missing.dat 1 left keyboard A"), 0);
  EXPECT_EQ(Entries("."), std::vector<std::string>{"keys.dat"});
}

TEST_F(KeysToolTest, ShowWarnsAboutValuesOutOfRange) {
  std::vector<char> image(60, 0);
  image[48] = 9;  // player 1 binding count
  image[0] = 3;   // player 1 left on joystick 3
  std::ofstream(dir_ + "/odd.dat", std::ios::binary)
      .write(image.data(), static_cast<std::streamsize>(image.size()));
  std::string shown;
  ASSERT_EQ(Run("show odd.dat", &shown), 0);
  for (const char* text : {"the file is 60 bytes", "binding count 9 is above 6",
                           "player 1 left: joystick 3", "use flag: 0"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text;
  }
}

}  // namespace
