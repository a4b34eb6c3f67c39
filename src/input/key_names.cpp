// Names of keys (by Windows virtual-key code, as the key file stores them) and
// of joystick codes.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/input.h"
#include "input/key_names.h"

namespace {

// One code can have several entries (Return and Enter, Escape and Esc, Control and Ctrl); aliases
// carry the same text, so a lookup by code gets the same words whichever entry it meets first.
struct KeyName {
  uint16_t code;
  const char* name;  // what the user types
  const char* text;  // what `show` prints
};

// Searched in order by both directions of lookup. Letters, digits, F keys and numpad digits are
// not listed: RunCodeFromName and KeyNameOf work those out arithmetically.
const KeyName kKeyNames[] = {
    {37, "Left", "Left arrow"},
    {39, "Right", "Right arrow"},
    {38, "Up", "Up arrow"},
    {40, "Down", "Down arrow"},
    {32, "Space", "Space"},
    {13, "Return", "Return"},
    {13, "Enter", "Return"},
    {27, "Escape", "Escape"},
    {27, "Esc", "Escape"},
    {8, "Backspace", "Backspace"},
    {9, "Tab", "Tab"},
    {16, "Shift", "Shift"},
    {17, "Control", "Control"},
    {17, "Ctrl", "Control"},
    {18, "Alt", "Alt"},
    {160, "LShift", "Left Shift"},
    {161, "RShift", "Right Shift"},
    {162, "LControl", "Left Control"},
    {163, "RControl", "Right Control"},
    {164, "LAlt", "Left Alt"},
    {165, "RAlt", "Right Alt"},
    {45, "Insert", "Insert"},
    {46, "Delete", "Delete"},
    {36, "Home", "Home"},
    {35, "End", "End"},
    {33, "PageUp", "Page Up"},
    {34, "PageDown", "Page Down"},
    {106, "NumMultiply", "Numpad *"},
    {107, "NumAdd", "Numpad +"},
    {108, "NumSeparator", "Numpad separator"},
    {109, "NumSubtract", "Numpad -"},
    {110, "NumDecimal", "Numpad ."},
    {111, "NumDivide", "Numpad /"},
    {186, "Semicolon", "; key"},
    {187, "Equals", "= key"},
    {188, "Comma", ", key"},
    {189, "Minus", "- key"},
    {190, "Period", ". key"},
    {191, "Slash", "/ key"},
    {192, "Grave", "` key"},
    {219, "LeftBracket", "[ key"},
    {220, "Backslash", "\\ key"},
    {221, "RightBracket", "] key"},
    {222, "Apostrophe", "' key"},
};

// Indexed by binding number 0..5, in the order BindingFromName hands out.
const char* const kBindingTexts[6] = {"left", "right",        "up",
                                      "down", "first button", "second button"};

// Cast to unsigned char because tolower on a negative char is undefined; two empty strings compare
// equal.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A whole decimal number in [0, limit]; false for anything else.
bool ParseNumber(const std::string& text, long limit, long* out) {
  // At most nine digits keeps strtol below a billion, so it cannot overflow a long; no sign or
  // spaces get through, but leading zeros do ("007" is 7).
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > limit) return false;
  *out = value;
  return true;
}

// The keys named by a letter or a number after a prefix: A..Z, 0..9, F1..F12, Num0..Num9.
bool RunCodeFromName(const std::string& name, uint16_t* code) {
  if (name.size() == 1) {
    // A single letter or digit is its own code after uppercasing: "z" becomes 90.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      *code = static_cast<uint16_t>(c);
      return true;
    }
  }
  long n = 0;
  // F1..F12 map to 112..123 as 111 + n; "F0" fails the n >= 1 test and "F13" the limit.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') &&
      ParseNumber(name.substr(1), 12, &n) && n >= 1) {
    *code = static_cast<uint16_t>(111 + n);
    return true;
  }
  // The size of four allows exactly one digit: "Num7" gives 96 + 7 = 103.
  if (name.size() == 4 && SameNoCase(name.substr(0, 3), "num") &&
      ParseNumber(name.substr(3), 9, &n)) {
    *code = static_cast<uint16_t>(96 + n);
    return true;
  }
  // "VK" needs at least one digit after it; any value 0..65535 is taken as it is, named or not.
  if (name.size() > 2 && SameNoCase(name.substr(0, 2), "vk") &&
      ParseNumber(name.substr(2), 65535, &n)) {
    *code = static_cast<uint16_t>(n);
    return true;
  }
  return false;
}

}  // namespace

bool KeyCodeFromName(const std::string& name, uint16_t* code) {
  // The table is tried first, so listed names such as "NumAdd" never reach the prefix rules.
  for (const KeyName& key : kKeyNames) {
    if (SameNoCase(name, key.name)) {
      *code = key.code;
      return true;
    }
  }
  return RunCodeFromName(name, code);
}

// The reverse of KeyCodeFromName: 65 gives "A", 112 gives "F1", 99 gives "Numpad 3", and a code
// reached only through VK<n> gives an empty string.
std::string KeyNameOf(uint16_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    return std::string(1, static_cast<char>(code));
  if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
  if (code >= 96 && code <= 105) return "Numpad " + std::to_string(code - 96);
  for (const KeyName& key : kKeyNames) {
    if (key.code == code) return key.text;
  }
  return "";
}

bool JoyCodeFromName(const std::string& name, uint16_t* code) {
  static const struct {
    const char* name;
    uint16_t code;
  } kAxes[] = {{"x-low", AXIS_X_LOW},   {"x-high", AXIS_X_HIGH}, {"y-low", AXIS_Y_LOW},
               {"y-high", AXIS_Y_HIGH}, {"left", AXIS_X_LOW},    {"right", AXIS_X_HIGH},
               {"up", AXIS_Y_LOW},      {"down", AXIS_Y_HIGH}};
  for (const auto& axis : kAxes) {
    if (SameNoCase(name, axis.name)) {
      *code = axis.code;
      return true;
    }
  }
  long n = 0;
  // "button3" gives 1 << 2 = 4; button0 is refused, and so is anything above kMaxKeyFileButton.
  if (name.size() > 6 && SameNoCase(name.substr(0, 6), "button") &&
      ParseNumber(name.substr(6), kMaxKeyFileButton, &n) && n >= 1) {
    *code = static_cast<uint16_t>(1u << (n - 1));
    return true;
  }
  // A bare number is a mask as it stands: "5" means buttons 1 and 3. Zero is refused because a
  // code of 0 is never held.
  if (ParseNumber(name, 65535, &n) && n >= 1) {
    *code = static_cast<uint16_t>(n);
    return true;
  }
  return false;
}

bool ButtonBeyondKeyFile(const std::string& name) {
  long n = 0;
  // 999999999 is the largest number ParseNumber can accept, so any button number it can read is
  // compared here. "button17" is refused by JoyCodeFromName but named here as too high rather than
  // unknown.
  return name.size() > 6 && SameNoCase(name.substr(0, 6), "button") &&
         ParseNumber(name.substr(6), 999999999, &n) && n > kMaxKeyFileButton;
}

std::string JoyCodeText(uint16_t code) {
  // Axis codes are matched before the bits are listed, so such a code is described as its axis.
  switch (code) {
    case AXIS_X_LOW: return "X axis low (left; also button 9)";
    case AXIS_X_HIGH: return "X axis high (right; also button 10)";
    case AXIS_Y_LOW: return "Y axis low (up; also button 11)";
    case AXIS_Y_HIGH: return "Y axis high (down; also button 12)";
    default: break;
  }
  if (code == 0) return "nothing (code 0, never held)";
  std::string list;
  int count = 0;
  for (int bit = 0; bit < 16; ++bit) {
    if (code & (1u << bit)) {
      // A plus goes before every number except the first: 5 becomes "1+3".
      if (count++ > 0) list += "+";
      list += std::to_string(bit + 1);
    }
  }
  return (count == 1 ? "button " : "buttons ") + list;
}

bool BindingFromName(const std::string& name, int* index) {
  static const struct {
    const char* name;
    int index;
  } kNames[] = {{"left", 0},  {"right", 1}, {"up", 2},     {"down", 3},
                {"first", 4}, {"take", 4},  {"second", 5}, {"shoot", 5}};
  for (const auto& entry : kNames) {
    if (SameNoCase(name, entry.name)) {
      *index = entry.index;
      return true;
    }
  }
  return false;
}

// The index must be 0..5, as BindingFromName gives; it is not checked.
const char* BindingText(int index) { return kBindingTexts[index]; }

void PrintKeyNames(FILE* out) {
  std::fprintf(out,
               "Key names: Left Right Up Down, A..Z, 0..9, Space Return Backspace Tab,\n"
               "  Shift Control Alt LShift RShift LControl RControl LAlt RAlt, F1..F12,\n"
               "  Num0..Num9 NumMultiply NumAdd NumSeparator NumSubtract NumDecimal NumDivide,\n"
               "  Insert Delete Home End PageUp PageDown,\n"
               "  Semicolon Equals Comma Minus Period Slash Grave LeftBracket Backslash\n"
               "  RightBracket Apostrophe, or VK<n> for the virtual-key code n of one of these.\n"
               "  Escape cannot be bound: it always quits.\n"
               "Joystick codes: x-low x-high y-low y-high (or left right up down),\n"
               "  button1..button16, or a decimal button mask.\n");
}
