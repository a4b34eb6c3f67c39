// torvane-keys: writes and shows the key configuration file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "input/input.h"
#include "input/key_names.h"

// The file the game reads, relative to the game folder.
constexpr const char* kDefaultKeyFile = "user_data/CustomKey.dat";

// The file image (key_image.cpp).
struct KeyImage {
  uint8_t bytes[kKeyConfigFileSize];
  size_t size;  // bytes the file held, up to 112
  bool longer;  // the file held more than 112 bytes
};
// Reads up to 112 bytes; false with a message on standard error if it cannot open.
bool ReadKeyImage(const std::string& path, KeyImage* image);
// Writes every field of the record into the image, leaving the unused bytes alone.
void StoreKeyConfig(const KeyConfig& config, uint8_t* bytes);
// The file a write to `path` must replace: the final target when `path` is a
// symbolic link (so the link stays a link), else `path` itself.
std::string ResolveKeyFile(const std::string& path);
// Takes the lock of a key file (a lock file beside it) for a whole
// read-change-write; the descriptor to hand to UnlockKeyFile, or -1 with a message.
int LockKeyFile(const std::string& path);
void UnlockKeyFile(const std::string& path, int lock);
// Replaces the file atomically, keeping its permissions: an unnamed temporary
// file beside it (a named one where the file system has none), flushed, then
// renamed over it. Call with the lock held.
bool WriteKeyImageAtomic(const std::string& path, const uint8_t* bytes);
// Creates the folder of the default file when it is missing.
bool EnsureDefaultFolder(const std::string& path);

// The commands (commands.cpp). Each returns the exit status.
int CommandShow(const std::string& path);
int CommandPreset(const std::string& name, const std::string& path);
int CommandSet(const std::string& path, const std::string& player, const std::string& binding,
               const std::string& device, const std::string& code);
int CommandDefault(const std::string& path);
