// Physical key positions by their KeyboardEvent.code names, so a binding means
// the same key on every layout, as the desktop game's scancodes do.
#include "hosts/web/key_codes.h"

#include <cstring>

namespace web {
namespace {

struct NamedKey {
  int vk;
  const char* first;
  const char* second;  // null when one key is enough
};

// The codes named one by one.
const NamedKey kNamedKeys[] = {
    {8, "Backspace", nullptr},
    {9, "Tab", nullptr},
    {13, "Enter", "NumpadEnter"},
    {16, "ShiftLeft", "ShiftRight"},
    {17, "ControlLeft", "ControlRight"},
    {18, "AltLeft", "AltRight"},
    {27, "Escape", nullptr},
    {32, "Space", nullptr},
    {33, "PageUp", nullptr},
    {34, "PageDown", nullptr},
    {35, "End", nullptr},
    {36, "Home", nullptr},
    {37, "ArrowLeft", nullptr},
    {38, "ArrowUp", nullptr},
    {39, "ArrowRight", nullptr},
    {40, "ArrowDown", nullptr},
    {45, "Insert", nullptr},
    {46, "Delete", nullptr},
    {48, "Digit0", nullptr},
    {96, "Numpad0", nullptr},
    {106, "NumpadMultiply", nullptr},
    {107, "NumpadAdd", nullptr},
    {108, "NumpadComma", nullptr},
    {109, "NumpadSubtract", nullptr},
    {110, "NumpadDecimal", nullptr},
    {111, "NumpadDivide", nullptr},
    {160, "ShiftLeft", nullptr},
    {161, "ShiftRight", nullptr},
    {162, "ControlLeft", nullptr},
    {163, "ControlRight", nullptr},
    {164, "AltLeft", nullptr},
    {165, "AltRight", nullptr},
    // The punctuation codes name the keys where a US layout prints these marks.
    {186, "Semicolon", nullptr},
    {187, "Equal", nullptr},
    {188, "Comma", nullptr},
    {189, "Minus", nullptr},
    {190, "Period", nullptr},
    {191, "Slash", nullptr},
    {192, "Backquote", nullptr},
    {219, "BracketLeft", nullptr},
    {220, "Backslash", nullptr},
    {221, "BracketRight", nullptr},
    {222, "Quote", nullptr},
};

// Positions: a named key is known by the first entry that names it (twice
// the entry's index, plus one for its second name); the runs follow.
constexpr int kNamedPositions = 2 * static_cast<int>(sizeof kNamedKeys / sizeof kNamedKeys[0]);
constexpr int kLetters = kNamedPositions;  // KeyA..KeyZ
constexpr int kDigits = kLetters + 26;     // Digit1..Digit9
constexpr int kNumpad = kDigits + 9;       // Numpad1..Numpad9
constexpr int kFunction = kNumpad + 9;     // F1..F12
static_assert(kFunction + 12 <= kKeyPositions, "room for every position");

int NamedPosition(const char* name) {
  for (int i = 0; i < kNamedPositions / 2; ++i) {
    if (std::strcmp(kNamedKeys[i].first, name) == 0) return 2 * i;
    if (kNamedKeys[i].second && std::strcmp(kNamedKeys[i].second, name) == 0) return 2 * i + 1;
  }
  return -1;
}

// "KeyZ", "Digit5", "Numpad3", "F11": the run's letter or number, else -1.
int RunMember(const char* code, const char* prefix, int low, int high) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0) return -1;
  const char* rest = code + n;
  if (std::strcmp(prefix, "Key") == 0) {
    return rest[0] >= 'A' && rest[0] <= 'Z' && rest[1] == '\0' ? rest[0] - 'A' : -1;
  }
  if (rest[0] == '0' && rest[1] != '\0') return -1;  // "Digit01" names no key
  int value = 0;
  int digits = 0;
  for (; *rest; ++rest, ++digits) {
    if (*rest < '0' || *rest > '9' || digits >= 2) return -1;
    value = value * 10 + (*rest - '0');
  }
  if (digits == 0 || value < low || value > high) return -1;
  return value - low;
}

}  // namespace

int KeyPositionOf(const char* code) {
  if (!code) return -1;
  const int named = NamedPosition(code);
  if (named >= 0) return named;
  int m = RunMember(code, "Key", 0, 25);
  if (m >= 0) return kLetters + m;
  if ((m = RunMember(code, "Digit", 1, 9)) >= 0) return kDigits + m;
  if ((m = RunMember(code, "Numpad", 1, 9)) >= 0) return kNumpad + m;
  if ((m = RunMember(code, "F", 1, 12)) >= 0) return kFunction + m;
  return -1;
}

bool KeyPositionsOf(int vk, int* first, int* second) {
  *first = -1;
  *second = -1;
  for (const NamedKey& key : kNamedKeys) {
    if (key.vk != vk) continue;
    *first = NamedPosition(key.first);
    if (key.second) *second = NamedPosition(key.second);
    return true;
  }
  if (vk >= 'A' && vk <= 'Z') *first = kLetters + (vk - 'A');
  if (vk >= '1' && vk <= '9') *first = kDigits + (vk - '1');
  if (vk >= 97 && vk <= 105) *first = kNumpad + (vk - 97);  // numeric pad 1..9
  if (vk >= 112 && vk <= 123) *first = kFunction + (vk - 112);  // F1..F12
  return *first >= 0;
}

int KeyDownMessageCode(const char* code) {
  if (!code) return 0;
  int m = RunMember(code, "Key", 0, 25);
  if (m >= 0) return 'A' + m;
  if ((m = RunMember(code, "Digit", 1, 9)) >= 0) return '1' + m;
  static const NamedKey kMessages[] = {
      {'0', "Digit0", nullptr}, {27, "Escape", nullptr},    {13, "Enter", nullptr},
      {32, "Space", nullptr},   {37, "ArrowLeft", nullptr}, {38, "ArrowUp", nullptr},
      {39, "ArrowRight", nullptr}, {40, "ArrowDown", nullptr},
  };
  for (const NamedKey& key : kMessages) {
    if (std::strcmp(key.first, code) == 0) return key.vk;
  }
  return 0;
}

}  // namespace web
