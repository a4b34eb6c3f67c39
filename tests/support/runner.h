// Runs the headless game with a script and reads back its per-frame state lines.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct RunResult {
  int status = -1;                  // exit status of the runner
  std::vector<std::string> lines;   // one JSON state line per presented frame
  std::string errors;               // what the runner wrote to standard error
  std::string stateText;            // the state file as written
  // Pixel indices (top row first) of the dumped frames, by frame.
  std::map<int, std::vector<uint8_t>> pictures;
  // The dumped files themselves, byte for byte, by frame.
  std::map<int, std::string> dumpFiles;
};

// Runs torvane-headless in a game folder (the build's unless told) with the
// script text (none when empty), the given extra arguments and --state;
// returns its state lines. With dumpFrames (a --dump-frames list) the pictures
// of those frames are read too.
RunResult RunHeadless(const std::string& script, const std::vector<std::string>& args,
                      const std::string& dumpFrames = "",
                      const std::string& gameDir = TORVANE_GAME_DIR);

// The pixel indices of an 8-bit BMP, top row first; empty when it is not one.
std::vector<uint8_t> ReadBmpIndices(const std::string& path, int* width, int* height);

// The raw JSON text of the value at a dotted path of keys and array indices,
// e.g. "match.state", "players.1.wins", "ring.3.0"; empty when not found.
std::string_view JsonAt(std::string_view json, std::string_view path);

// The integer at a path; fails the calling test (and gives -999999) when absent.
long JsonInt(std::string_view json, std::string_view path);

// The strings of the array at a path, e.g. "sounds".
std::vector<std::string> JsonStrings(std::string_view json, std::string_view path);

// True when the frame's "sounds" holds a play of the named group.
bool Played(std::string_view json, std::string_view group);

// Index of the first line at or after `from` whose integer at path equals value; -1 if none.
int FindFirst(const RunResult& run, std::string_view path, long value, int from = 0);

}  // namespace runner
