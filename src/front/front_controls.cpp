// The options screen's controls page: each player's six bindings in words.
// Z on one waits for the next newly pressed key, controller button or stick
// direction and binds it; the game's own keys are refused with the reason.
// The file is written by the same locked, atomic writer as torvane-keys and
// read back into keyConfig at once, so the next match plays with it.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "front/front.h"
#include "input/input.h"
#include "input/key_file.h"
#include "platform/files.h"
#include "platform/input.h"
#include "shell/shell.h"

std::string frontKeyFile = "user_data\\CustomKey.dat";

namespace {

constexpr int kGold = 12, kGrey = 8, kWhite = 7;
// One player at a time, so the page fits the field's share of a wide screen.
constexpr int kWidth = 220, kLines = 12, kHeight = kLines * kFrontLineHeight + 8;
constexpr int kBindings = 6, kRowBuiltIn = kBindings, kRowCount = kRowBuiltIn + 1;
// Below 8 the codes are mouse buttons, never a key to bind.
constexpr int kFirstKey = 8, kKeyCodes = 256;
constexpr int kPadsAsked = 4, kPadButtons = 8;
// A stick counts as pushed within 10000 of either end, as the game's pads do.
constexpr uint32_t kStickLow = 10000, kStickHigh = 55535;
const char* const kBindingNames[kBindings] = {"LEFT", "RIGHT", "UP", "DOWN", "TAKE", "SHOOT"};

struct Refused {
  uint16_t code;
  const char* why;
};
// Escape quits; the others act anywhere in the game, so a player's move on
// them would also pause, mute, switch the picture or open a screen.
const Refused kRefused[] = {{27, "ESCAPE QUITS THE GAME"}, {112, "F1 IS HOW TO PLAY"},
                            {113, "F2 IS THE OPTIONS"},    {114, "F3 IS THE PICTURE"},
                            {80, "P PAUSES THE GAME"},     {77, "M MUTES THE SOUND"}};

struct Controls {
  bool shown;
  int32_t player;  // whose bindings the page shows, 0 or 1
  int32_t row;
  bool waiting;                 // the next new press binds the chosen row
  std::vector<KeyBinding> was;  // what was held at the last poll
  std::string note;
  int32_t noteColour;
};
Controls controls = {false, 0, 0, false, {}, "", kGrey};

// The panel centred in the part of the picture the screen shows.
int Left() {
  const plat::Rect shown = FrontShown();
  return (shown.left + shown.right - kWidth) / 2;
}
int LineY(int line) {
  const plat::Rect shown = FrontShown();
  return (shown.top + shown.bottom - kHeight) / 2 + 4 + line * kFrontLineHeight;
}

// A binding in words short enough for the page: a stick by its direction.
std::string Words(const KeyBinding& b) {
  const char* const kAxes[] = {"LEFT", "RIGHT", "UP", "DOWN"};
  const uint16_t kAxisCodes[] = {AXIS_X_LOW, AXIS_X_HIGH, AXIS_Y_LOW, AXIS_Y_HIGH};
  for (int i = 0; i < 4 && b.device != DEVICE_KEYBOARD; ++i) {
    if (b.code == kAxisCodes[i]) return "PAD " + std::to_string(b.device) + " " + kAxes[i];
  }
  return FrontBindingText(b.device, b.code);
}

bool Same(const KeyBinding& a, const KeyBinding& b) {
  return a.device == b.device && a.code == b.code;
}

// Everything held now, keys and controllers, as the key file would bind it.
std::vector<KeyBinding> HeldNow() {
  std::vector<KeyBinding> held;
  for (int vk = kFirstKey; vk < kKeyCodes; ++vk) {
    if (plat::KeyHeld(vk)) held.push_back({DEVICE_KEYBOARD, static_cast<uint16_t>(vk)});
  }
  for (int id = 0; id < kPadsAsked; ++id) {
    plat::JoyInfo joy;
    if (plat::JoyGetPos(id, &joy) != plat::kOk) continue;
    if (joy.xPos <= kStickLow) held.push_back({id, AXIS_X_LOW});
    if (joy.xPos >= kStickHigh) held.push_back({id, AXIS_X_HIGH});
    if (joy.yPos <= kStickLow) held.push_back({id, AXIS_Y_LOW});
    if (joy.yPos >= kStickHigh) held.push_back({id, AXIS_Y_HIGH});
    // Masks above the eighth button would read as the axis codes.
    for (int b = 0; b < kPadButtons; ++b) {
      if (joy.buttons & (1u << b)) held.push_back({id, static_cast<uint16_t>(1u << b)});
    }
  }
  return held;
}

// The configuration the page edits: the file's when the game uses it, else
// the built-ins written out as bindings.
KeyConfig Editable() {
  if (keyConfig.useConfig != 0) return keyConfig;
  KeyConfig config = {};
  KeyConfigDefault(&config);
  return config;
}

void Note(const std::string& text, int colour) {
  controls.note = text;
  controls.noteColour = colour;
}

bool Save(const KeyConfig& config) {
  const std::string path = plat::MapPath(frontKeyFile.c_str());
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) ::mkdir(path.substr(0, slash).c_str(), 0755);
  std::string error;
  if (!SaveKeyConfig(path, config, &error)) {
    Note("NOT SAVED: " + error, kGold);
    return false;
  }
  // The game takes the file as written, so what it plays with is on disk.
  if (!KeyConfigRead(frontKeyFile.c_str(), &keyConfig)) keyConfig = config;
  return true;
}

const char* RefusedWhy(const KeyBinding& b) {
  if (b.device != DEVICE_KEYBOARD) return nullptr;
  for (const Refused& r : kRefused) {
    if (r.code == b.code) return r.why;
  }
  return nullptr;
}

void StopWaiting() {
  controls.waiting = false;
  keysTakenAsBindings = false;
}

void Bind(const KeyBinding& b) {
  StopWaiting();
  if (const char* why = RefusedWhy(b)) {
    Note(std::string("NO - ") + why, kGold);
    return;
  }
  const int player = controls.player, other = 1 - player;
  KeyConfig config = Editable();
  config.player[player].bindings[controls.row] = b;
  config.player[0].bindingCount = config.player[1].bindingCount = kBindings;
  if (b.device != DEVICE_KEYBOARD && b.device >= config.joystickCount) {
    config.joystickCount = b.device + 1;
  }
  config.useConfig = 1;
  if (!Save(config)) return;
  Note("BOUND " + Words(b), kWhite);
  for (int i = 0; i < kBindings; ++i) {
    if (Same(config.player[other].bindings[i], b)) {
      Note("ALSO PLAYER " + std::to_string(other + 1) + " " + kBindingNames[i] + "!", kGold);
    }
  }
}

// One poll while waiting: the first binding held now that was not before.
void Wait() {
  const std::vector<KeyBinding> now = HeldNow();
  for (const KeyBinding& b : now) {
    bool before = false;
    for (const KeyBinding& w : controls.was) before = before || Same(w, b);
    if (!before) {
      Bind(b);
      break;
    }
  }
  controls.was = now;
}

void Choose() {
  if (controls.row == kRowBuiltIn) {
    KeyConfig config = {};
    KeyConfigDefault(&config);
    if (Save(config)) Note("BUILT-IN KEYS AGAIN", kWhite);
    return;
  }
  controls.waiting = true;
  // Escape and M are refused with their reason here, not acted on.
  keysTakenAsBindings = true;
  // The Z that chose the row is held now: only a new press binds.
  controls.was = HeldNow();
  Note("PRESS THE NEW KEY", kGold);
}

}  // namespace

void FrontControlsOpen() {
  controls.shown = true;
  controls.player = 0;
  controls.row = 0;
  StopWaiting();
  Note("", kGrey);
}

bool FrontControlsShown() { return controls.shown; }
const std::string& FrontControlsNote() { return controls.note; }

void FrontControlsPress(uint32_t pressed) {
  if (controls.waiting) {
    Wait();
  } else if (pressed & (kKeyBack | kKeyOptions)) {
    controls.shown = false;
  } else if (pressed & kKeyUp) {
    controls.row = (controls.row + kRowCount - 1) % kRowCount;
  } else if (pressed & kKeyDown) {
    controls.row = (controls.row + 1) % kRowCount;
  } else if (pressed & (kKeyLeft | kKeyRight)) {
    controls.player = 1 - controls.player;
    Note("", kGrey);
  } else if (pressed & kKeyConfirm) {
    Choose();
  }
}

void FrontDrawControls() {
  const int left = Left(), x = left + 4;
  FrontPanel(left, LineY(0) - 4, kWidth, kHeight);
  FrontText(x, LineY(0), "CONTROLS", kGold);
  const std::string who = "< PLAYER " + std::to_string(controls.player + 1) + " >";
  FrontText(left + kWidth - 4 - FrontTextWidth(who), LineY(0), who, kGold);
  const KeyConfig config = Editable();
  for (int row = 0; row < kRowCount; ++row) {
    const int line = row == kRowBuiltIn ? 9 : 2 + row;
    const bool chosen = row == controls.row;
    const int colour = chosen ? kGold : kWhite;
    FrontText(x, LineY(line), chosen ? ">" : " ", kGold);
    if (row == kRowBuiltIn) {
      FrontText(x + 10, LineY(line), "BUILT-IN KEYS", colour);
      continue;
    }
    FrontText(x + 10, LineY(line), kBindingNames[row], colour);
    const KeyBinding& b = config.player[controls.player].bindings[row];
    const std::string value = chosen && controls.waiting ? "?" : Words(b);
    FrontText(left + kWidth - 4 - FrontTextWidth(value), LineY(line), value, colour);
  }
  if (controls.note.empty()) {
    FrontText(x, LineY(11), "Z BINDS  ARROWS  X BACK", kGrey);
  } else {
    FrontText(x, LineY(11), controls.note, controls.noteColour);
  }
}
