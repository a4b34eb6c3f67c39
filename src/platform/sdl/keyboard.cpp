// "Is this key held now", asked by Windows virtual-key code, answered from SDL
// scancodes: physical key positions, so a binding means the same key on every
// layout.
#include <SDL.h>

#include "platform/host.h"
#include "platform/sdl/sdl_input.h"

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

// The codes that stand for a key on either side or in either block.
bool NamedScancodes(int vk, KeyScancodes* out) {
  switch (vk) {
    case 8: *out = {SDL_SCANCODE_BACKSPACE, kNone}; return true;
    case 9: *out = {SDL_SCANCODE_TAB, kNone}; return true;
    case 13: *out = {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}; return true;
    case 16: *out = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}; return true;
    case 17: *out = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}; return true;
    case 18: *out = {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}; return true;
    case 27: *out = {SDL_SCANCODE_ESCAPE, kNone}; return true;
    case 32: *out = {SDL_SCANCODE_SPACE, kNone}; return true;
    case 33: *out = {SDL_SCANCODE_PAGEUP, kNone}; return true;
    case 34: *out = {SDL_SCANCODE_PAGEDOWN, kNone}; return true;
    case 35: *out = {SDL_SCANCODE_END, kNone}; return true;
    case 36: *out = {SDL_SCANCODE_HOME, kNone}; return true;
    case 37: *out = {SDL_SCANCODE_LEFT, kNone}; return true;
    case 38: *out = {SDL_SCANCODE_UP, kNone}; return true;
    case 39: *out = {SDL_SCANCODE_RIGHT, kNone}; return true;
    case 40: *out = {SDL_SCANCODE_DOWN, kNone}; return true;
    case 45: *out = {SDL_SCANCODE_INSERT, kNone}; return true;
    case 46: *out = {SDL_SCANCODE_DELETE, kNone}; return true;
    case 48: *out = {SDL_SCANCODE_0, kNone}; return true;
    case 96: *out = {SDL_SCANCODE_KP_0, kNone}; return true;
    case 106: *out = {SDL_SCANCODE_KP_MULTIPLY, kNone}; return true;
    case 107: *out = {SDL_SCANCODE_KP_PLUS, kNone}; return true;
    case 108: *out = {SDL_SCANCODE_KP_COMMA, kNone}; return true;
    case 109: *out = {SDL_SCANCODE_KP_MINUS, kNone}; return true;
    case 110: *out = {SDL_SCANCODE_KP_PERIOD, kNone}; return true;
    case 111: *out = {SDL_SCANCODE_KP_DIVIDE, kNone}; return true;
    case 160: *out = {SDL_SCANCODE_LSHIFT, kNone}; return true;
    case 161: *out = {SDL_SCANCODE_RSHIFT, kNone}; return true;
    case 162: *out = {SDL_SCANCODE_LCTRL, kNone}; return true;
    case 163: *out = {SDL_SCANCODE_RCTRL, kNone}; return true;
    case 164: *out = {SDL_SCANCODE_LALT, kNone}; return true;
    case 165: *out = {SDL_SCANCODE_RALT, kNone}; return true;
    // The punctuation codes name the keys where a US layout prints these marks.
    case 186: *out = {SDL_SCANCODE_SEMICOLON, kNone}; return true;
    case 187: *out = {SDL_SCANCODE_EQUALS, kNone}; return true;
    case 188: *out = {SDL_SCANCODE_COMMA, kNone}; return true;
    case 189: *out = {SDL_SCANCODE_MINUS, kNone}; return true;
    case 190: *out = {SDL_SCANCODE_PERIOD, kNone}; return true;
    case 191: *out = {SDL_SCANCODE_SLASH, kNone}; return true;
    case 192: *out = {SDL_SCANCODE_GRAVE, kNone}; return true;
    case 219: *out = {SDL_SCANCODE_LEFTBRACKET, kNone}; return true;
    case 220: *out = {SDL_SCANCODE_BACKSLASH, kNone}; return true;
    case 221: *out = {SDL_SCANCODE_RIGHTBRACKET, kNone}; return true;
    case 222: *out = {SDL_SCANCODE_APOSTROPHE, kNone}; return true;
    default: return false;
  }
}

// Runs of codes that map onto runs of scancodes.
bool RunScancodes(int vk, KeyScancodes* out) {
  int first = -1;
  if (vk >= 'A' && vk <= 'Z') first = SDL_SCANCODE_A + (vk - 'A');
  if (vk >= '1' && vk <= '9') first = SDL_SCANCODE_1 + (vk - '1');
  if (vk >= 97 && vk <= 105) first = SDL_SCANCODE_KP_1 + (vk - 97);   // numeric pad 1..9
  if (vk >= 112 && vk <= 123) first = SDL_SCANCODE_F1 + (vk - 112);   // F1..F12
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
