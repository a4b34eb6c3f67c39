// Replays: a match as a file. A header (mark, format, game version, display
// setting, the state at the match's first frame), then each frame's inputs,
// with the state's checksum after every 85th frame and after the last.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_input.h"
#include "session/state.h"

extern const char kGameVersion[];
constexpr uint16_t kReplayFormat = 1;
constexpr int kReplayChecksumEvery = 85;
// Larger files are refused before they are read: an hour of play is far less.
constexpr size_t kReplayMaxBytes = 64u << 20;

struct ReplayChecksum {
  uint32_t frames;    // frames run when it was taken
  uint32_t checksum;  // StateChecksum at that moment
};

struct Replay {
  uint16_t format = 0;
  std::string gameVersion;
  int32_t screenType = 0;
  GameState start;
  std::vector<FrameInput> frames;
  std::vector<ReplayChecksum> checksums;
};

// Why a file is not a replay this program can play: at which frame (-1 for
// the header) and the reason.
struct ReplayError {
  long frame = -1;
  std::string reason;
};

// Reads a whole file image. Never reads outside `data[0, size)`.
bool ReplayParse(const uint8_t* data, size_t size, Replay* out, ReplayError* error);
// Reads a file; the error names the file, the frame and the reason.
bool ReplayReadFile(const std::string& path, Replay* out, std::string* error);

// The file image, built as the match runs.
void ReplayEncodeHeader(std::vector<uint8_t>* out, int32_t screenType, const GameState& start);
// `clock` carries the last clock value written (deltas are taken from it).
void ReplayEncodeFrame(std::vector<uint8_t>* out, const FrameInput& input, int32_t* clock);
void ReplayEncodeChecksum(std::vector<uint8_t>* out, uint32_t checksum);
void ReplayEncodeEnd(std::vector<uint8_t>* out, uint32_t frames);
