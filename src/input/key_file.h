// The key file on disk, for everything that reads it to change it or writes
// it (torvane-keys, and any screen of the game that edits the keys): read
// whole or refused, written under a lock and replaced atomically. The game's
// start-up reads it with KeyConfigRead instead, taking what a short file holds.
#pragma once
#include <cstdint>
#include <string>

#include "input/input.h"

// Reads the whole file image into `bytes` (kKeyConfigFileSize of them). False
// with the reason in `error` when it cannot be opened or read, or cannot be a
// key file: not a regular file, or not exactly kKeyConfigFileSize bytes.
bool ReadKeyImage(const std::string& path, uint8_t* bytes, std::string* error);
// True when there is no file at `path` or it is a key file; otherwise false
// with the reason in `error`. A writer asks first, so as to replace only a
// key file and never a file that merely was given by mistake.
bool KeyFileReplaceable(const std::string& path, std::string* error);
// The file a write to `path` must replace: the final target when `path` is a
// symbolic link (so the link stays a link), else `path` itself.
std::string ResolveKeyFile(const std::string& path);
// Takes the lock of a key file (a lock file beside it) for a whole
// read-change-write; the descriptor to hand to UnlockKeyFile, or -1 with the
// reason in `error`.
int LockKeyFile(const std::string& path, std::string* error);
void UnlockKeyFile(const std::string& path, int lock);
// Replaces the file atomically, keeping its permissions: an unnamed temporary
// file beside it (a named one where the file system has none), flushed, then
// renamed over it. Call with the lock held. False with the reason in `error`,
// the file as it was.
bool WriteKeyImageAtomic(const std::string& path, const uint8_t* bytes, std::string* error);
// The whole read-change-write of a new configuration, for every writer of
// the file: under the lock, over no file or a key file only, the image's
// unused bytes zero. False with the reason in `error`, the file as it was.
bool SaveKeyConfig(const std::string& path, const KeyConfig& config, std::string* error);
