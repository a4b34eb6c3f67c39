// "Is this key held now", asked by Windows virtual-key code, answered from SDL
// scancodes: physical key positions, so a binding means the same key on every
// layout.
#include <SDL.h>

#include "platform/host.h"
#include "hosts/sdl/sdl_input.h"

namespace {

// A press that is released before the game polls must still count once. A
// key-down latches its scancode; the latch is dropped at the first pump after a
// poll has seen it.
bool latched[SDL_NUM_SCANCODES];
bool latchSeen[SDL_NUM_SCANCODES];

struct KeyScancodes {
  SDL_Scancode first;
  SDL_Scancode second;  // SDL_SCANCODE_UNKNOWN when one key is enough
};

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;

struct NamedKey {
  int vk;
  SDL_Scancode first;
  SDL_Scancode second;
};

// The codes named one by one; a second scancode stands for the key on the other
// side or in the other block.
const NamedKey kNamedKeys[] = {
    {8, SDL_SCANCODE_BACKSPACE, kNone},
    {9, SDL_SCANCODE_TAB, kNone},
    {13, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {16, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {17, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {18, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {27, SDL_SCANCODE_ESCAPE, kNone},
    {32, SDL_SCANCODE_SPACE, kNone},
    {33, SDL_SCANCODE_PAGEUP, kNone},
    {34, SDL_SCANCODE_PAGEDOWN, kNone},
    {35, SDL_SCANCODE_END, kNone},
    {36, SDL_SCANCODE_HOME, kNone},
    {37, SDL_SCANCODE_LEFT, kNone},
    {38, SDL_SCANCODE_UP, kNone},
    {39, SDL_SCANCODE_RIGHT, kNone},
    {40, SDL_SCANCODE_DOWN, kNone},
    {45, SDL_SCANCODE_INSERT, kNone},
    {46, SDL_SCANCODE_DELETE, kNone},
    {48, SDL_SCANCODE_0, kNone},
    {96, SDL_SCANCODE_KP_0, kNone},
    {106, SDL_SCANCODE_KP_MULTIPLY, kNone},
    {107, SDL_SCANCODE_KP_PLUS, kNone},
    {108, SDL_SCANCODE_KP_COMMA, kNone},
    {109, SDL_SCANCODE_KP_MINUS, kNone},
    {110, SDL_SCANCODE_KP_PERIOD, kNone},
    {111, SDL_SCANCODE_KP_DIVIDE, kNone},
    {160, SDL_SCANCODE_LSHIFT, kNone},
    {161, SDL_SCANCODE_RSHIFT, kNone},
    {162, SDL_SCANCODE_LCTRL, kNone},
    {163, SDL_SCANCODE_RCTRL, kNone},
    {164, SDL_SCANCODE_LALT, kNone},
    {165, SDL_SCANCODE_RALT, kNone},
    // The punctuation codes name the keys where a US layout prints these marks.
    {186, SDL_SCANCODE_SEMICOLON, kNone},
    {187, SDL_SCANCODE_EQUALS, kNone},
    {188, SDL_SCANCODE_COMMA, kNone},
    {189, SDL_SCANCODE_MINUS, kNone},
    {190, SDL_SCANCODE_PERIOD, kNone},
    {191, SDL_SCANCODE_SLASH, kNone},
    {192, SDL_SCANCODE_GRAVE, kNone},
    {219, SDL_SCANCODE_LEFTBRACKET, kNone},
    {220, SDL_SCANCODE_BACKSLASH, kNone},
    {221, SDL_SCANCODE_RIGHTBRACKET, kNone},
    {222, SDL_SCANCODE_APOSTROPHE, kNone},
};

bool NamedScancodes(int vk, KeyScancodes* out) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.vk == vk) {
      *out = {key.first, key.second};
      return true;
    }
  }
  return false;
}

// Runs of codes that map onto runs of scancodes.
bool RunScancodes(int vk, KeyScancodes* out) {
  int first = -1;
  if (vk >= 'A' && vk <= 'Z') first = SDL_SCANCODE_A + (vk - 'A');
  if (vk >= '1' && vk <= '9') first = SDL_SCANCODE_1 + (vk - '1');
  if (vk >= 97 && vk <= 105) first = SDL_SCANCODE_KP_1 + (vk - 97);  // numeric pad 1..9
  if (vk >= 112 && vk <= 123) first = SDL_SCANCODE_F1 + (vk - 112);  // F1..F12
  if (first < 0) return false;
  *out = {static_cast<SDL_Scancode>(first), kNone};
  return true;
}

bool ScancodeHeld(SDL_Scancode code, const Uint8* state, int stateSize) {
  if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return false;
  bool held = code < stateSize && state[code] != 0;
  if (latched[code]) {
    latchSeen[code] = true;
    held = true;
  }
  return held;
}

}  // namespace

void SdlKeyboardBeginPump() {
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
    if (latched[i] && latchSeen[i]) {
      latched[i] = false;
      latchSeen[i] = false;
    }
  }
}

void SdlKeyboardHandleEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat) return;
  SDL_Scancode code = event.key.keysym.scancode;
  if (code <= SDL_SCANCODE_UNKNOWN || code >= SDL_NUM_SCANCODES) return;
  latched[code] = true;
  latchSeen[code] = false;
}

namespace host {

bool KeyHeld(int virtualKey) {
  KeyScancodes codes;
  if (!NamedScancodes(virtualKey, &codes) && !RunScancodes(virtualKey, &codes)) return false;
  int stateSize = 0;
  const Uint8* state = SDL_GetKeyboardState(&stateSize);
  // Both are asked, so a latch on either side is seen and then dropped.
  bool first = ScancodeHeld(codes.first, state, stateSize);
  bool second = ScancodeHeld(codes.second, state, stateSize);
  return first || second;
}

}  // namespace host
