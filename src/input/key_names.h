// Names of keys (by Windows virtual-key code, as the key file stores them)
// and of joystick codes: the key tool reads and prints them, and the
// how-to-play page shows the keys as bound.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Virtual-key code of a key name (case-insensitive; "VK<n>" for any code); false if unknown.
bool KeyCodeFromName(const std::string& name, uint16_t* code);
// "Left arrow", "Z", "F1"...; empty when the code has no name.
std::string KeyNameOf(uint16_t code);
// The highest joystick button a key file can name: its codes are 16-bit masks
// of the buttons word.
constexpr int kMaxKeyFileButton = 16;
// x-low, x-high, y-low, y-high, button1..button16, or a decimal button mask.
bool JoyCodeFromName(const std::string& name, uint16_t* code);
// True for "button<n>" with n above kMaxKeyFileButton.
bool ButtonBeyondKeyFile(const std::string& name);
// "X axis low (left)", "button 1", "buttons 1+3"...
std::string JoyCodeText(uint16_t code);
// left, right, up, down, first (take), second (shoot); false if unknown.
bool BindingFromName(const std::string& name, int* index);
const char* BindingText(int index);
void PrintKeyNames(FILE* out);

