// torvane-keys: writes and shows the key configuration file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/input.h"
#include "input/key_file.h"

// The file the game reads, relative to the game folder.
constexpr const char* kDefaultKeyFile = "user_data/CustomKey.dat";

// Key and joystick-code names (key_names.cpp).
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

// Creates the folder of the default file when it is missing (default_folder.cpp).
bool EnsureDefaultFolder(const std::string& path);

// The commands (commands.cpp). Each returns the exit status.
int CommandShow(const std::string& path);
int CommandPreset(const std::string& name, const std::string& path);
int CommandSet(const std::string& path, const std::string& player, const std::string& binding,
               const std::string& device, const std::string& code);
int CommandDefault(const std::string& path);
