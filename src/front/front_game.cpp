// The game's state as the front reads it, and the keys as they are bound.
// Nothing here writes a record of the game.
#include <cctype>

#include "front/front.h"
#include "game/game.h"
#include "input/input.h"
#include "input/key_names.h"
#include "platform/input.h"
#include "session/net_meet.h"
#include "session/online.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

constexpr int kTake = 4, kShoot = 5;
constexpr uint16_t kFixedKeys[2][6] = {{37, 39, 38, 40, 'Z', 'X'}, {0, 0, 0, 0, 0, 0}};

bool PadAnswers(int id) {
  plat::JoyInfo joy;
  return id >= 0 && plat::JoyGetPos(id, &joy) == plat::kOk;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A key file's binding in words the page has room for.
std::string BindingName(const KeyBinding& b) {
  if (b.device == DEVICE_KEYBOARD) {
    const std::string name = KeyNameOf(b.code);
    return name.empty() ? "KEY " + std::to_string(b.code) : Upper(name);
  }
  return "PAD " + std::to_string(b.device) + " " + Upper(JoyCodeText(b.code));
}

// The fixed mapping: the keyboard for the first player, and controller 0
// (or 1 when two answer) for the second in a two-player match.
std::string FixedName(int player, int binding) {
  if (player == 0) {
    if (binding < 4) return "ARROWS";
    return std::string(1, static_cast<char>(kFixedKeys[0][binding]));
  }
  const std::string pad = PadAnswers(1) ? "PAD 1" : "PAD 0";
  if (binding < 4) return pad + " STICK";
  return pad + (binding == kTake ? " A" : " B");
}

std::string Name(int player, int binding) {
  if (keyConfig.useConfig != 0) return BindingName(keyConfig.player[player].bindings[binding]);
  return FixedName(player, binding);
}

bool BindingWorks(const KeyBinding& b) {
  if (b.device == DEVICE_KEYBOARD) return b.code != 0;
  return b.device < keyConfig.joystickCount && PadAnswers(b.device);
}

}  // namespace

bool FrontOnTitleChoice() { return nPlayMode == 0 && titlePhase == 1 && titleState == 1; }
bool FrontInMatch() { return nPlayMode == 1 || nPlayMode == 2; }
bool FrontResultWaits() { return FrontInMatch() && matchState == 5; }
bool FrontOnline() { return OnlineActive(); }
bool FrontOnlineGuest() { return OnlineActive() && online.opt.role == kOnlineGuest; }
bool FrontOnlineRelayed() { return OnlineActive() && MeetRelayed(); }
bool FrontReplaying() { return SessionPlaying(); }

bool FrontSecondPlayerUnbound() {
  if (keyConfig.useConfig == 0) return !PadAnswers(0);
  const KeyPlayerConfig& p = keyConfig.player[1];
  return p.bindingCount <= kTake || !BindingWorks(p.bindings[kTake]);
}

std::string FrontBindingText(int32_t device, uint16_t code) {
  return BindingName(KeyBinding{device, code});
}

std::string FrontTakeName(int player) { return Name(player, kTake); }
std::string FrontShootName(int player) { return Name(player, kShoot); }
std::string FrontMoveName(int player) {
  if (keyConfig.useConfig == 0) return FixedName(player, 0);
  const KeyBinding* b = keyConfig.player[player].bindings;
  return BindingName(b[2]) + " " + BindingName(b[3]);
}
