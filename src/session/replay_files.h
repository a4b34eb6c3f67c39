// The replays' files on disk: made exclusively and locked while written,
// renamed into place without replacing another, the newest kept, and the
// unfinished ones a crash left behind turned into replays on the next start.
#pragma once
#include <string>

// Creates `path`, never opening a file that is already there, locked (flock)
// for as long as the descriptor stays open, so a second game in the same
// folder neither writes into it nor takes it for a left-over. -1 with errno
// (EEXIST when the name is taken).
int ReplayCreateLocked(const std::string& path);
// Whether `path` is a left-over: a file no running game holds locked.
bool ReplayLeftOver(const std::string& path);
// Renames without replacing what is there; false with errno (EEXIST when taken).
bool ReplayRenameNoReplace(const std::string& from, const std::string& to);
// Writes it all; false with errno.
bool ReplayWriteAll(int fd, const void* data, size_t size);
// A name the recorder gives: "YYYYMMDD-HHMMSS-NN.replay".
bool ReplayRecorderNamed(const std::string& fileName);
// The recorder's name for `stamp` and number `n` (0..99) in `folder`.
std::string ReplayNamed(const std::string& folder, const std::string& stamp, int n);
// Moves a finished file at `from` to the first free name of its stamp, from
// `wanted` on; the path it took, or "" with errno.
std::string ReplayPlaceFinished(const std::string& from, const std::string& wanted);
