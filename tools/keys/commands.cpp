// The commands of torvane-keys: show, preset, set, default.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "keys_tool.h"

namespace {

// The keyboard code ParseKey refuses to bind.
constexpr uint16_t kEscapeCode = 27;

// Says why a file operation failed; the exit status to return.
int Failed(const std::string& why) {
  // Returns 1 so callers can write return Failed(...); WriteConfig prints through it and drops the
  // value.
  std::fprintf(stderr, "torvane-keys: %s\n", why.c_str());
  return 1;
}

// Joysticks the game polls for this count: none when negative, at most the platform's.
int PolledJoysticks(int32_t joystickCount) {
  // Clamps to 0..plat::kMaxJoysticks: -1 gives 0, and a count above the maximum gives the maximum.
  if (joystickCount < 0) return 0;
  return joystickCount > plat::kMaxJoysticks ? plat::kMaxJoysticks : joystickCount;
}

// Bindings the game reads for this count: the four directions always, then up to two buttons.
int BindingsRead(int32_t bindingCount) {
  // Clamps to 4..6: a count of 2 reads 4 bindings, 9 reads 6, and 5 reads the directions plus the
  // first button.
  if (bindingCount > 6) return 6;
  return bindingCount < 4 ? 4 : bindingCount;
}

// Returns the binding as text and sets *problem only when the binding can never be held. It never
// clears *problem, so callers pass an empty string. An unknown joystick device still gets its
// joystick text back; only the problem tells it apart.
std::string DeviceAndCode(const KeyBinding& binding, int polled, std::string* problem) {
  if (binding.device == DEVICE_KEYBOARD) {
    std::string name = KeyNameOf(binding.code);
    if (!name.empty()) return "keyboard " + name;
    *problem = "key code " + std::to_string(binding.code) + " is no key the game knows: never held";
    return "keyboard code " + std::to_string(binding.code);
  }
  if (binding.device < 0 || binding.device >= polled) {
    *problem = "device " + std::to_string(binding.device) +
               " is neither the keyboard (8) nor a polled joystick (0 to " +
               std::to_string(polled - 1) + "): never held";
    // With no joystick polled the range would read "0 to -1", so this message replaces it.
    if (polled == 0)
      *problem = "device " + std::to_string(binding.device) +
                 " is not the keyboard (8) and no joystick is polled: never held";
  }
  return "joystick " + std::to_string(binding.device) + " " + JoyCodeText(binding.code);
}

// Prints all six slots, even unread ones, so the whole stored record is visible; slots past the
// read count are marked "(not read)".
void PrintPlayer(const KeyConfig& config, int p) {
  const KeyPlayerConfig& player = config.player[p];
  int polled = PolledJoysticks(config.joystickCount);
  int read = BindingsRead(player.bindingCount);
  for (int b = 0; b < 6; ++b) {
    std::string problem;
    std::string text = DeviceAndCode(player.bindings[b], polled, &problem);
    std::printf("player %d %s: %s%s\n", p + 1, BindingText(b), text.c_str(),
                b < read ? "" : " (not read)");
    // Problems are warned only for slots the game reads, since an unread slot cannot misbehave.
    if (!problem.empty() && b < read)
      std::printf("warning: player %d %s: %s\n", p + 1, BindingText(b), problem.c_str());
  }
  std::printf("player %d binding count: %d\n", p + 1, player.bindingCount);
  // These warnings mirror the clamping in BindingsRead.
  if (player.bindingCount > 6) {
    std::printf("warning: player %d binding count %d is above 6: the game reads 6\n", p + 1,
                player.bindingCount);
  } else if (player.bindingCount < 4) {
    std::printf("warning: player %d binding count %d is below 4: the game reads no button\n", p + 1,
                player.bindingCount);
  }
}

// An input the game reads for both players acts for both at once: one press
// takes (or moves) for the two of them.
void WarnSharedInputs(const KeyConfig& config) {
  // Compares every read slot of player 1 with every read slot of player 2 and warns once per
  // matching pair. If player 1 binds one input twice and player 2 binds it once, two warnings
  // print. Unread slots are skipped because the game ignores them.
  const int polled = PolledJoysticks(config.joystickCount);
  const int read[2] = {BindingsRead(config.player[0].bindingCount),
                       BindingsRead(config.player[1].bindingCount)};
  for (int first = 0; first < read[0]; ++first) {
    const KeyBinding& one = config.player[0].bindings[first];
    for (int second = 0; second < read[1]; ++second) {
      const KeyBinding& other = config.player[1].bindings[second];
      if (one.device != other.device || one.code != other.code) continue;
      // Only the input's text is wanted here; the problem is discarded.
      std::string problem;
      const std::string input = DeviceAndCode(one, polled, &problem);
      std::printf(
          "warning: %s is bound to both players (player 1 %s, player 2 %s): one press acts for "
          "both\n",
          input.c_str(), BindingText(first), BindingText(second));
    }
  }
}

// Prints the use flag, then the joystick count with its clamp warnings, both players, and last the
// inputs the players share.
void PrintConfig(const KeyConfig& config) {
  std::printf("use flag: %d (%s)\n", config.useConfig,
              config.useConfig != 0 ? "the game reads the pads through these bindings"
                                    : "the game ignores these bindings and uses its fixed keys");
  std::printf("joystick count: %d\n", config.joystickCount);
  if (config.joystickCount < 0) {
    std::printf("warning: joystick count %d is negative: the game polls no joystick\n",
                config.joystickCount);
  } else if (config.joystickCount > plat::kMaxJoysticks) {
    std::printf("warning: joystick count %d is above %d: the game polls %d\n", config.joystickCount,
                plat::kMaxJoysticks, plat::kMaxJoysticks);
  }
  PrintPlayer(config, 0);
  PrintPlayer(config, 1);
  WarnSharedInputs(config);
}

// With no key file the game reads the pads through its fixed mapping.
void PrintBuiltInKeys(const std::string& path) {
  // Fixed text: nothing is read, because there is no file.
  std::printf(
      "file: %s does not exist\n"
      "the game uses its built-in keys:\n"
      "  player 1: arrow keys move, Z takes, X shoots; with one player, controller 0 as well\n"
      "  player 2: controller 0 (stick or D-pad, A takes, B shoots)\n"
      "  with two players and two controllers: player 1 on controller 0, player 2 on "
      "controller 1, and the keyboard is not read\n",
      path.c_str());
}

// Writes the image of `config` over `target`, the file `path` names; the
// caller holds the lock.
bool WriteConfig(const std::string& path, const std::string& target, const KeyConfig& config,
                 uint8_t* bytes) {
  // bytes already holds the image that was read, so StoreKeyConfig overwrites only what config
  // covers. The write goes to target, the resolved file, but the message names path as the user
  // gave it. On failure the error is printed and the configuration is not.
  StoreKeyConfig(config, bytes);
  std::string error;
  if (!WriteKeyImageAtomic(target, bytes, &error)) {
    Failed(error);
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  PrintConfig(config);
  return true;
}

// Writes a whole new configuration, under the file's lock, over no file or a
// key file only.
int WriteWholeConfig(const std::string& path, const KeyConfig& config) {
  // A false return from EnsureDefaultFolder exits 1 at once. Otherwise the exit is 1 on a failed
  // save and 0 after printing what was written.
  if (!EnsureDefaultFolder(path)) return 1;
  std::string error;
  if (!SaveKeyConfig(path, config, &error)) return Failed(error);
  std::printf("wrote %s\n", path.c_str());
  PrintConfig(config);
  return 0;
}

// Sets the count to 6 so both buttons are read as well as the four directions.
void SetBindings(KeyPlayerConfig* player, int32_t device, const uint16_t (&codes)[6]) {
  for (int b = 0; b < 6; ++b) {
    player->bindings[b].device = device;
    player->bindings[b].code = codes[b];
  }
  player->bindingCount = 6;
}

bool PresetConfig(const std::string& name, KeyConfig* config) {
  // Each array holds six codes in slot order, the four directions first and the two buttons last,
  // as BindingsRead counts them.
  static const uint16_t kArrowsZX[6] = {37, 39, 38, 40, 'Z', 'X'};
  static const uint16_t kWasdGH[6] = {'A', 'D', 'W', 'S', 'G', 'H'};
  static const uint16_t kStick[6] = {AXIS_X_LOW, AXIS_X_HIGH, AXIS_Y_LOW, AXIS_Y_HIGH, 1, 2};
  // Starting from the defaults means any field a preset does not set keeps its default. An unknown
  // name returns false after this reset, and the caller then writes nothing.
  KeyConfigDefault(config);
  if (name == "keyboard") {
    SetBindings(&config->player[0], DEVICE_KEYBOARD, kArrowsZX);
    SetBindings(&config->player[1], DEVICE_KEYBOARD, kWasdGH);
  } else if (name == "pads") {
    // Both players use the same stick codes on different joysticks, and the count of 2 below makes
    // the game poll joysticks 0 and 1.
    SetBindings(&config->player[0], 0, kStick);
    SetBindings(&config->player[1], 1, kStick);
  } else {
    return false;
  }
  // Set for both presets, the keyboard one included.
  config->joystickCount = 2;
  config->useConfig = 1;
  return true;
}

// Only the exact texts "1" and "2" are accepted, giving 0 and 1; "01" or " 1" are refused.
bool ParsePlayer(const std::string& text, int* player) {
  if (text == "1" || text == "2") {
    *player = text[0] - '1';
    return true;
  }
  std::fprintf(stderr, "torvane-keys: player must be 1 or 2, not \"%s\"\n", text.c_str());
  return false;
}

// Accepts "keyboard" or "key", or a joystick number that may carry the prefix "joystick" or "joy",
// so "joystick3", "joy3" and "3" all give 3.
bool ParseDevice(const std::string& text, int32_t* device) {
  if (text == "keyboard" || text == "key") {
    *device = DEVICE_KEYBOARD;
    return true;
  }
  std::string number = text;
  // "joystick" is tested first because it also starts with "joy"; the other order would leave
  // "stick3", which fails the digit check.
  if (number.rfind("joystick", 0) == 0)
    number = number.substr(8);
  else if (number.rfind("joy", 0) == 0)
    number = number.substr(3);
  // Allowing only one or two digits keeps std::stoi from throwing or overflowing. A bare "joy"
  // leaves an empty string, and "-1" fails the digit test; both become -1.
  bool digits = !number.empty() && number.size() <= 2;
  for (char c : number) digits = digits && c >= '0' && c <= '9';
  int id = digits ? std::stoi(number) : -1;
  if (id < 0 || id >= plat::kMaxJoysticks) {
    std::fprintf(
        stderr,
        "torvane-keys: device must be \"keyboard\" or a joystick 0 to %d (\"0\" or \"joystick0\"), "
        "not \"%s\"\n",
        plat::kMaxJoysticks - 1, text.c_str());
    return false;
  }
  // The key file reads this device number as the keyboard, so a joystick with it cannot be stored.
  // This test is reached only when that number is below plat::kMaxJoysticks.
  if (id == DEVICE_KEYBOARD) {
    std::fprintf(
        stderr,
        "torvane-keys: joystick 8 cannot be bound: device 8 means the keyboard in the key file\n");
    return false;
  }
  *device = id;
  return true;
}

// Three checks in turn: the name is known, some key reports the code, and the code is not Escape.
// Each failure prints why and returns false.
bool ParseKey(const std::string& text, uint16_t* code) {
  if (!KeyCodeFromName(text, code)) {
    std::fprintf(stderr, "torvane-keys: unknown key \"%s\"\n", text.c_str());
    PrintKeyNames(stderr);
    return false;
  }
  // A code is only worth binding if some key reports it (VK999 would never be held).
  if (KeyNameOf(*code).empty()) {
    std::fprintf(stderr, "torvane-keys: no key has the code %u (\"%s\"): it would never be held\n",
                 static_cast<unsigned>(*code), text.c_str());
    PrintKeyNames(stderr);
    return false;
  }
  if (*code == kEscapeCode) {
    std::fprintf(stderr,
                 "torvane-keys: Escape cannot be bound: it always quits the game, on every "
                 "screen\n");
    return false;
  }
  return true;
}

// The device decides which name table applies, so it must already be parsed.
bool ParseCode(int32_t device, const std::string& text, uint16_t* code) {
  if (device == DEVICE_KEYBOARD) return ParseKey(text, code);
  if (JoyCodeFromName(text, code)) return true;
  std::fprintf(stderr,
               "torvane-keys: unknown joystick code \"%s\" (x-low, x-high, y-low, y-high, "
               "button1..button%d)\n",
               text.c_str(), kMaxKeyFileButton);
  // The extra hint is printed only when the text names a button the file cannot hold.
  if (ButtonBeyondKeyFile(text)) {
    std::fprintf(stderr,
                 "  the key file keeps 16 bits of buttons, so only buttons 1 to %d can be bound "
                 "(the triggers, 17 and 18, cannot)\n",
                 kMaxKeyFileButton);
  }
  return false;
}

// Prints warnings only and never changes the exit status. It checks whether the joystick is
// polled, whether the slot is read, and whether the use flag lets the game read the bindings at
// all.
void WarnAfterSet(const KeyConfig& config, int player, int binding) {
  const KeyBinding& bound = config.player[player].bindings[binding];
  if (bound.device != DEVICE_KEYBOARD && bound.device >= PolledJoysticks(config.joystickCount)) {
    std::printf("warning: joystick %d is not polled (joystick count %d)\n", bound.device,
                config.joystickCount);
  }
  if (binding >= BindingsRead(config.player[player].bindingCount)) {
    std::printf("warning: player %d binding count %d: this binding is not read\n", player + 1,
                config.player[player].bindingCount);
  }
  if (config.useConfig == 0) {
    std::printf("note: the use flag is 0, so the game ignores the bindings; a preset sets it\n");
  }
}

}  // namespace

// Only a missing file (ENOENT) shows the built-in keys and exits 0. Any other stat failure falls
// through to ReadKeyImage, which reports it.
int CommandShow(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
    PrintBuiltInKeys(path);
    return 0;
  }
  uint8_t bytes[kKeyConfigFileSize];
  std::string error;
  if (!ReadKeyImage(path, bytes, &error)) return Failed(error);
  // Zeroed first, so KeyConfigParse starts from a known state.
  KeyConfig config = {};
  KeyConfigParse(bytes, kKeyConfigFileSize, &config);
  std::printf("file: %s\n", path.c_str());
  PrintConfig(config);
  return 0;
}

// An unknown preset name exits 2 before any file is touched.
int CommandPreset(const std::string& name, const std::string& path) {
  KeyConfig config = {};
  if (!PresetConfig(name, &config)) {
    std::fprintf(stderr, "torvane-keys: unknown preset \"%s\" (keyboard or pads)\n", name.c_str());
    return 2;
  }
  return WriteWholeConfig(path, config);
}

int CommandDefault(const std::string& path) {
  KeyConfig config = {};
  KeyConfigDefault(&config);
  return WriteWholeConfig(path, config);
}

// Exits 2 for bad arguments, all of them parsed before any file is touched; 1 for lock, read or
// write errors; and 0 on success.
int CommandSet(const std::string& path, const std::string& playerText,
               const std::string& bindingText, const std::string& deviceText,
               const std::string& codeText) {
  int player = 0;
  int binding = 0;
  int32_t device = 0;
  uint16_t code = 0;
  if (!ParsePlayer(playerText, &player)) return 2;
  if (!BindingFromName(bindingText, &binding)) {
    std::fprintf(stderr,
                 "torvane-keys: binding must be left, right, up, down, take or shoot, not \"%s\"\n",
                 bindingText.c_str());
    return 2;
  }
  if (!ParseDevice(deviceText, &device) || !ParseCode(device, codeText, &code)) return 2;
  // Read, change and write under one lock, so that sets run at the same time
  // each see the others' changes instead of writing over them.
  const std::string target = ResolveKeyFile(path);
  std::string error;
  // A negative value means the lock failed; nothing has been read yet.
  const int lock = LockKeyFile(target, &error);
  if (lock < 0) return Failed(error);
  uint8_t bytes[kKeyConfigFileSize];
  // The lock is released before reporting. The hint about preset and default is given only when
  // the file is missing, because set changes one slot of an existing file.
  if (!ReadKeyImage(target, bytes, &error)) {
    UnlockKeyFile(target, lock);
    Failed(error);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 && errno == ENOENT) {
      std::fprintf(stderr, "torvane-keys: write a file first with \"preset\" or \"default\"\n");
    }
    return 1;
  }
  // The file's other bytes, the unused ones included, stay as they were.
  KeyConfig config = {};
  KeyConfigParse(bytes, kKeyConfigFileSize, &config);
  // Only the chosen slot changes; bindingCount stays as read, so a slot past it stays unread, and
  // WarnAfterSet reports that.
  config.player[player].bindings[binding].device = device;
  config.player[player].bindings[binding].code = code;
  const bool wrote = WriteConfig(path, target, config, bytes);
  // Unlocked whether or not the write succeeded; the warnings come after the lock is released.
  UnlockKeyFile(target, lock);
  if (!wrote) return 1;
  WarnAfterSet(config, player, binding);
  return 0;
}
