// torvane-keys: presets read back by the game's reader, `show`, and bad
// arguments that must leave an existing file alone.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Each test gets its own temporary folder, and every run of the tool starts in it, so relative
// file names land there.
class KeysToolTest : public ::testing::Test {
 protected:
  // Runs the tool in the temporary folder; returns its exit status, with its
  // standard output in `output`.
  int Run(const std::string& args, std::string* output = nullptr, std::string* errors = nullptr) {
    // The error file sits outside the folder, so the Entries(".") checks never see it.
    const std::string errorFile = dir_ + ".err";  // beside the folder, not in it
    // Standard error is kept only when `errors` is asked for; otherwise it goes to /dev/null.
    std::string command = "cd '" + dir_ + "' && '" TORVANE_KEYS "' " + args + " 2>" +
                          (errors ? "'" + errorFile + "'" : std::string("/dev/null"));
    // Output is read through to the end before pclose, so the tool cannot stall on a full pipe.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    int status = pclose(pipe);
    if (output != nullptr) *output = text;
    if (errors != nullptr) {
      std::ifstream in(errorFile, std::ios::binary);
      errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      std::remove(errorFile.c_str());
    }
    // A tool that ends by a signal, or a pipe that fails to open, gives -1, which no expected
    // status matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Bytes(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  KeyConfig ReadBack(const std::string& name) {
    KeyConfig config = {};
    // Reads the file with the game's own reader, expecting it to report success.
    EXPECT_EQ(KeyConfigRead((dir_ + "/" + name).c_str(), &config), 1);
    return config;
  }
  // Names come in readdir order, which is why tests comparing more than one name sort them first.
  // A folder that cannot be opened gives an empty list.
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
  // Binding order is left, right, up, down, take, shoot, the names `set` takes; all six are on one
  // device, and the count is 6.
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
  // With no file named, the tool writes user_data/CustomKey.dat under the folder it runs in.
  ASSERT_EQ(Run("preset keyboard"), 0);
  EXPECT_EQ(Entries("user_data"), std::vector<std::string>{"CustomKey.dat"})
      << "no temporary file is left";
  KeyConfig config = ReadBack("user_data/CustomKey.dat");
  // 37, 39, 38, 40 are the left, right, up and down arrow codes.
  ExpectPlayer(config, 0, DEVICE_KEYBOARD, {37, 39, 38, 40, 'Z', 'X'});
  ExpectPlayer(config, 1, DEVICE_KEYBOARD, {'A', 'D', 'W', 'S', 'G', 'H'});
  EXPECT_EQ(config.useConfig, 1);

  // `show` without a file name reads the same default file.
  ASSERT_EQ(Run("show", &shown), 0);
  // A line that ends in a newline checks that nothing follows the key name.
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
  // Four axis halves, then button codes 1 and 2 (buttons 1 and 2).
  const std::vector<uint16_t> stick = {AXIS_X_LOW, AXIS_X_HIGH, AXIS_Y_LOW, AXIS_Y_HIGH, 1, 2};
  ExpectPlayer(config, 0, 0, stick);
  ExpectPlayer(config, 1, 1, stick);
  // A count of 2 polls both joysticks, one for each player.
  EXPECT_EQ(config.joystickCount, 2);
  EXPECT_EQ(config.useConfig, 1);

  ASSERT_EQ(Run("show keys.dat", &shown), 0);
  for (const char* line :
       {"player 1 left: joystick 0 X axis low", "player 2 down: joystick 1 Y axis high",
        "player 2 first button: joystick 1 button 1\n", "joystick count: 2\n"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  }
  // Each player is on a joystick of their own, so nothing is shared and no warning is printed.
  EXPECT_EQ(shown.find("warning"), std::string::npos);
}

// Field by field: a binding's two bytes of padding hold whatever the
// assignment left there.
void ExpectSameConfig(const KeyConfig& got, const KeyConfig& want) {
  // Compared field by field, since a byte comparison would also take in the padding.
  for (int p = 0; p < 2; ++p) {
    for (int b = 0; b < 6; ++b) {
      EXPECT_EQ(got.player[p].bindings[b].device, want.player[p].bindings[b].device) << p << " " << b;
      EXPECT_EQ(got.player[p].bindings[b].code, want.player[p].bindings[b].code) << p << " " << b;
    }
    EXPECT_EQ(got.player[p].bindingCount, want.player[p].bindingCount) << p;
  }
  EXPECT_EQ(got.joystickCount, want.joystickCount);
  EXPECT_EQ(got.useConfig, want.useConfig);
}

TEST_F(KeysToolTest, DefaultAndSet) {
  ASSERT_EQ(Run("default keys.dat"), 0);
  KeyConfig expected = {};
  KeyConfigDefault(&expected);
  KeyConfig config = ReadBack("keys.dat");
  ExpectSameConfig(config, expected);

  // `shoot` is binding 5 and `up` binding 2. Button n is bit n - 1, so joystick1 button3 is device
  // 1, code 1 << 2 = 4.
  ASSERT_EQ(Run("set keys.dat 2 shoot keyboard H"), 0);
  ASSERT_EQ(Run("set keys.dat 1 up joystick1 button3"), 0);
  config = ReadBack("keys.dat");
  expected.player[1].bindings[5] = {DEVICE_KEYBOARD, 'H'};
  expected.player[0].bindings[2] = {1, 4};
  ExpectSameConfig(config, expected);
  // Both writes keep the file at the 112-byte record size.
  EXPECT_EQ(Bytes("keys.dat").size(), 112u);
}

TEST_F(KeysToolTest, BadArgumentsLeaveTheFileUnchanged) {
  ASSERT_EQ(Run("preset pads keys.dat"), 0);
  const std::string before = Bytes("keys.dat");
  // Each entry is wrong in one way: player 3, binding `jump`, key `Foo`, joystick 8, device 16,
  // button 17, axis `z-low`, a missing key, preset `arcade`, an extra argument, an unknown
  // command, and no arguments at all.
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
  // Refused runs leave no lock or temporary beside the file.
  EXPECT_EQ(Entries("."), std::vector<std::string>{"keys.dat"});
  // `set` on a file that does not exist fails and creates nothing.
  EXPECT_NE(Run("set missing.dat 1 left keyboard A"), 0);
  EXPECT_EQ(Entries("."), std::vector<std::string>{"keys.dat"});
}

// Bindings that could never work are refused with the reason, exit status 2,
// and the file as it was.
TEST_F(KeysToolTest, RefusesBindingsThatNeverWork) {
  ASSERT_EQ(Run("preset keyboard keys.dat"), 0);
  const std::string before = Bytes("keys.dat");
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"set keys.dat 1 left keyboard VK999", "Key names: Left Right Up Down"},
      {"set keys.dat 1 left keyboard VK7", "no key has the code 7"},
      {"set keys.dat 1 left keyboard Escape", "it always quits"},
      {"set keys.dat 2 take keyboard esc", "it always quits"},
      {"set keys.dat 2 take keyboard VK27", "it always quits"},
      {"set keys.dat 1 take 0 button17", "only buttons 1 to 16 can be bound"},
      {"set keys.dat 1 take 0 button18", "the triggers, 17 and 18, cannot"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(Run(c.args, nullptr, &errors), 2) << c.args;
    EXPECT_NE(errors.find(c.says), std::string::npos) << c.args << ": " << errors;
    EXPECT_EQ(Bytes("keys.dat"), before) << c.args;
  }
  // The widest range the key file answers to is taken in full.
  EXPECT_EQ(Run("set keys.dat 1 take 0 button16"), 0);
  EXPECT_EQ(ReadBack("keys.dat").player[0].bindings[4].code, 0x8000);
  EXPECT_EQ(Run("set keys.dat 1 take keyboard VK65"), 0);
  EXPECT_EQ(ReadBack("keys.dat").player[0].bindings[4].code, 'A');
}

// No key file: show tells so and prints the keys the game uses instead.
TEST_F(KeysToolTest, ShowWithoutAFilePrintsTheBuiltInKeys) {
  std::string shown;
  // A missing file is not an error for `show`: status 0, with the built-in keys printed.
  ASSERT_EQ(Run("show", &shown), 0);
  EXPECT_NE(shown.find("user_data/CustomKey.dat does not exist"), std::string::npos) << shown;
  EXPECT_NE(shown.find("arrow keys move, Z takes, X shoots"), std::string::npos) << shown;
  ASSERT_EQ(Run("show missing.dat", &shown), 0);
  EXPECT_NE(shown.find("missing.dat does not exist"), std::string::npos) << shown;
  // Nothing is created by `show`, not even the user_data folder.
  EXPECT_TRUE(Entries(".").empty());
}

// Sets started together on different bindings each land: every one reads,
// changes and writes under the file's lock.
TEST_F(KeysToolTest, ConcurrentSetsAllLand) {
  // `set` refuses a missing file, so the file must exist before the children start.
  ASSERT_EQ(Run("default keys.dat"), 0);
  const char* const bindings[6] = {"left", "right", "up", "down", "take", "shoot"};
  for (int round = 0; round < 4; ++round) {
    std::vector<pid_t> children;
    for (int slot = 0; slot < 12; ++slot) {
      // Letters shift by one each round, so a slot left at the previous round's letter shows a
      // lost write.
      const std::string letter(1, static_cast<char>('A' + (slot + round) % 26));
      // Slots 0 to 5 are player 1, 6 to 11 player 2; all twelve children run at once.
      const std::string player = slot < 6 ? "1" : "2";
      const pid_t pid = fork();
      if (pid == 0) {
        // execl bypasses the shell, so the child changes folder itself. _exit ends a failed child
        // without running the parent's exit handlers or flushing its copied buffers.
        if (chdir(dir_.c_str()) != 0) _exit(127);
        freopen("/dev/null", "w", stdout);
        execl(TORVANE_KEYS, TORVANE_KEYS, "set", "keys.dat", player.c_str(), bindings[slot % 6],
              "keyboard", letter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      children.push_back(pid);
    }
    // Every child is waited for before reading back, and each must exit with 0.
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const KeyConfig config = ReadBack("keys.dat");
    for (int slot = 0; slot < 12; ++slot) {
      const KeyBinding& bound = config.player[slot / 6].bindings[slot % 6];
      EXPECT_EQ(bound.device, DEVICE_KEYBOARD) << "round " << round << " slot " << slot;
      EXPECT_EQ(bound.code, 'A' + (slot + round) % 26) << "round " << round << " slot " << slot;
    }
  }
  // After 48 concurrent sets, no lock file or temporary remains.
  EXPECT_EQ(Entries("."), std::vector<std::string>{"keys.dat"}) << "no lock or temporary left";
}

// A key file reached through a link is written where the link points, and a
// replaced file keeps its permissions.
TEST_F(KeysToolTest, WritesThroughLinksAndKeepsTheMode) {
  ASSERT_EQ(mkdir((dir_ + "/real").c_str(), 0700), 0);
  ASSERT_EQ(Run("default real/keys.dat"), 0);
  ASSERT_EQ(chmod((dir_ + "/real/keys.dat").c_str(), 0600), 0);
  // The link is relative, resolved from the folder the link is in.
  ASSERT_EQ(symlink("real/keys.dat", (dir_ + "/link.dat").c_str()), 0);
  ASSERT_EQ(Run("set link.dat 2 shoot keyboard H"), 0);
  ASSERT_EQ(Run("preset pads link.dat"), 0);
  ASSERT_EQ(Run("set link.dat 1 take keyboard Q"), 0);
  struct stat st {};
  ASSERT_EQ(lstat((dir_ + "/link.dat").c_str(), &st), 0);
  // Writing replaces the target, not the link itself.
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat((dir_ + "/real/keys.dat").c_str(), &st), 0);
  // The 0600 given after the first write is kept through set, preset and set.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const KeyConfig config = ReadBack("real/keys.dat");
  EXPECT_EQ(config.useConfig, 1);
  EXPECT_EQ(config.player[0].bindings[4].code, 'Q');
  EXPECT_EQ(Entries("real"), std::vector<std::string>{"keys.dat"});
}

// A temporary left by a run killed mid-write is removed by the next write.
TEST_F(KeysToolTest, StaleTemporariesAreRemoved) {
  ASSERT_EQ(Run("default keys.dat"), 0);
  // A leftover in the name pattern of the tool's temporaries, beside a file of another pattern
  // that must survive.
  std::ofstream(dir_ + "/keys.dat.keys-tmp.Ab12Cd") << "half";
  std::ofstream(dir_ + "/keys.dat.backup") << "the user's own";
  ASSERT_EQ(Run("set keys.dat 1 left keyboard Q"), 0);
  std::vector<std::string> names = Entries(".");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keys.dat", "keys.dat.backup"}));
}

TEST_F(KeysToolTest, ShowWarnsAboutValuesOutOfRange) {
  // An all-zero record has joystick count 0 and use flag 0.
  std::vector<char> image(kKeyConfigFileSize, 0);
  // Byte 48 is the low byte of player 1's binding count, and byte 0 the low byte of player 1's
  // left device.
  image[48] = 9;  // player 1 binding count
  image[0] = 3;   // player 1 left on joystick 3
  std::ofstream(dir_ + "/odd.dat", std::ios::binary)
      .write(image.data(), static_cast<std::streamsize>(image.size()));
  std::string shown;
  ASSERT_EQ(Run("show odd.dat", &shown), 0);
  for (const char* text :
       {"binding count 9 is above 6", "player 1 left: joystick 3",
        "device 3 is not the keyboard (8) and no joystick is polled", "use flag: 0"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text << " in:\n" << shown;
  }
}

// A file of any size but 112 bytes, or no regular file, cannot be a key file:
// every command refuses it with the reason and exit status 1, prints no
// bindings, and leaves it as it was.
TEST_F(KeysToolTest, RefusesFilesThatCannotBeKeyFiles) {
  // 64 bytes of text, the size the "passwd" case expects.
  const std::string text = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/bin/sh\n";
  const struct {
    const char* name;
    // Values checked by this test: "/" makes a folder, anything else a file.
    std::string bytes;  // a file with these bytes; a folder when "/"
    const char* says;
  } cases[] = {
      {"empty.dat", "", "empty.dat is not a key file: it holds 0 bytes, a key file 112"},
      {"short.dat", std::string(60, '\0'), "short.dat is not a key file: it holds 60 bytes"},
      {"one-short.dat", std::string(111, '\1'), "it holds 111 bytes, a key file 112"},
      {"one-long.dat", std::string(113, '\1'), "it holds 113 bytes, a key file 112"},
      {"passwd", text, "passwd is not a key file: it holds 64 bytes"},
      {"folder.dat", "/", "folder.dat is not a key file: it is not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string path = dir_ + "/" + c.name;
    if (c.bytes == "/") {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else {
      std::ofstream(path, std::ios::binary) << c.bytes;
    }
    // Every command, reading or writing, refuses with status 1.
    for (const std::string& command : {"show " + std::string(c.name),
                                      "set " + std::string(c.name) + " 1 left keyboard A",
                                      "preset keyboard " + std::string(c.name),
                                      "default " + std::string(c.name)}) {
      std::string shown, errors;
      EXPECT_EQ(Run(command, &shown, &errors), 1) << command;
      EXPECT_NE(errors.find(c.says), std::string::npos) << command << ": " << errors;
      EXPECT_EQ(shown.find("player 1"), std::string::npos) << command << ": " << shown;
      // A folder has no bytes to compare.
      if (c.bytes != "/") {
        EXPECT_EQ(Bytes(c.name), c.bytes) << command;
      }
    }
  }
  std::vector<std::string> names = Entries(".");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"empty.dat", "folder.dat", "one-long.dat",
                                             "one-short.dat", "passwd", "short.dat"}))
      << "no lock or temporary left";
  std::string errors;
  // Paths outside the folder are checked the same way. /dev/null exists but is not a regular file.
  EXPECT_EQ(Run("show /etc/passwd", nullptr, &errors), 1);
  EXPECT_NE(errors.find("/etc/passwd is not a key file: it holds"), std::string::npos) << errors;
  EXPECT_EQ(Run("show /dev/null", nullptr, &errors), 1);
  EXPECT_NE(errors.find("/dev/null is not a key file: it is not a regular file"),
            std::string::npos)
      << errors;
}

// One input bound for both players acts for both: set (and show) say so.
TEST_F(KeysToolTest, WarnsWhenBothPlayersShareAnInput) {
  // A warning is expected whenever one input is bound for both players, even in different roles,
  // as with X (player 1 second button, player 2 left).
  const struct {
    const char* preset;
    const char* set;
    const char* warning;  // nullptr: no input is shared
  } cases[] = {
      {"keyboard", "2 take keyboard Z",
       "warning: keyboard Z is bound to both players (player 1 first button, player 2 first "
       "button): one press acts for both\n"},
      {"keyboard", "2 left keyboard X",
       "keyboard X is bound to both players (player 1 second button, player 2 left)"},
      {"keyboard", "1 shoot keyboard H",
       "keyboard H is bound to both players (player 1 second button, player 2 second button)"},
      {"keyboard", "1 up keyboard W", "keyboard W is bound to both players (player 1 up, player 2 up)"},
      {"pads", "2 take 0 button1",
       "joystick 0 button 1 is bound to both players (player 1 first button, player 2 first "
       "button)"},
      {"keyboard", "2 take keyboard Q", nullptr},
      {"pads", "2 take 1 button3", nullptr},
      {"pads", "2 take keyboard Z", nullptr},
  };
  for (const auto& c : cases) {
    // The preset rewrites the file for every case, so each `set` starts from a known record.
    ASSERT_EQ(Run(std::string("preset ") + c.preset + " keys.dat"), 0);
    std::string told, shown;
    EXPECT_EQ(Run(std::string("set keys.dat ") + c.set, &told), 0) << c.set;
    ASSERT_EQ(Run("show keys.dat", &shown), 0);
    // Both the output of `set` and the later `show` must carry the warning, or neither may mention
    // both players.
    for (const std::string* out : {&told, &shown}) {
      if (c.warning == nullptr) {
        EXPECT_EQ(out->find("both players"), std::string::npos) << c.set << ": " << *out;
      } else {
        EXPECT_NE(out->find(c.warning), std::string::npos) << c.set << ": " << *out;
      }
    }
  }
}

}  // namespace
