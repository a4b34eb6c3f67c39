// torvane-keys: writes and shows the key configuration file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/input.h"
#include "input/key_file.h"
#include "input/key_names.h"

// The file the game reads, relative to the game folder.
constexpr const char* kDefaultKeyFile = "user_data/CustomKey.dat";

// Creates the folder of the default file when it is missing (default_folder.cpp).
bool EnsureDefaultFolder(const std::string& path);

// The commands (commands.cpp). Each returns the exit status.
int CommandShow(const std::string& path);
int CommandPreset(const std::string& name, const std::string& path);
int CommandSet(const std::string& path, const std::string& player, const std::string& binding,
               const std::string& device, const std::string& code);
int CommandDefault(const std::string& path);
