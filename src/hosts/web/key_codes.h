// The browser's physical key names (KeyboardEvent.code) for the game's
// virtual-key codes: plain code, tested without a browser.
#pragma once

namespace web {

// Every key position the game can ask about gets a small index.
constexpr int kKeyPositions = 160;

// The index of a KeyboardEvent.code, or -1 for a key the game never asks about.
int KeyPositionOf(const char* code);

// The one or two positions that answer a virtual-key code (the second, -1 when
// one is enough, is the key on the other side or in the other block). False
// for a code no key answers.
bool KeyPositionsOf(int virtualKey, int* first, int* second);

// The virtual-key code whose key-down message the game wants for this key
// (Escape, Return, Space, the arrows, letters and digits); 0 for the others.
int KeyDownMessageCode(const char* code);

}  // namespace web
