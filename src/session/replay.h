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
// Format 2: each checksum record also carries a hash of every byte of the
// file before it, so the inputs between two checksums cannot be changed
// unseen; its display setting is 0 or 1. Format 1 files still play.
constexpr uint16_t kReplayFormat = 2;
constexpr uint16_t kReplayFormatPlain = 1;
constexpr int kReplayChecksumEvery = 85;
// Larger files are refused before they are read: an hour of play is far less.
constexpr size_t kReplayMaxBytes = 64u << 20;

struct ReplayChecksum {
  uint32_t frames;    // frames run when it was taken
  uint32_t checksum;  // StateChecksum at that moment
};

// A replay in memory is its file as read: the frames stay encoded and are
// decoded one by one as they play, so it takes its file's size and little more.
struct Replay {
  uint16_t format = 0;
  std::string gameVersion;
  int32_t screenType = 0;
  GameState start;
  std::vector<uint8_t> image;  // the whole file
  size_t recordsAt = 0;        // where the first record after the header begins
  uint32_t frameCount = 0;
  std::vector<ReplayChecksum> checksums;
};

// Where playback is in a replay's records.
struct ReplayCursor {
  size_t at = 0;
  int32_t clock = 0;
  uint32_t frame = 0;
};
ReplayCursor ReplayFirstFrame(const Replay& replay);
// The next frame's inputs; false after the last. Only for a parsed replay.
bool ReplayNextFrame(const Replay& replay, ReplayCursor* cursor, FrameInput* input);
// Bytes a parsed replay holds, for its bound.
size_t ReplayHeldBytes(const Replay& replay);

// Why a file is not a replay this program can play: at which frame (-1 for
// the header) and the reason.
struct ReplayError {
  long frame = -1;
  std::string reason;
};

// Reads a whole file image. Never reads outside `data[0, size)`.
bool ReplayParse(const uint8_t* data, size_t size, Replay* out, ReplayError* error);
bool ReplayParseImage(std::vector<uint8_t> image, Replay* out, ReplayError* error);
// Reads a file; the error names the file, the frame and the reason.
bool ReplayReadFile(const std::string& path, Replay* out, std::string* error);
// What an unfinished file holds that can be played: the bytes up to its last
// whole checksum record at a multiple of 85 frames, and the frames before it.
// 0 bytes when there is none.
size_t ReplayWholePrefix(const uint8_t* data, size_t size, uint32_t* frames);

// The file image, built as the match runs. The running hash of a format-2
// file covers every byte before the checksum record it goes into.
uint32_t ReplayHashBytes(uint32_t hash, const uint8_t* data, size_t size);
constexpr uint32_t kReplayHashStart = 2166136261u;
void ReplayEncodeHeader(std::vector<uint8_t>* out, int32_t screenType, const GameState& start,
                        uint16_t format = kReplayFormat);
// `clock` carries the last clock value written (deltas are taken from it).
void ReplayEncodeFrame(std::vector<uint8_t>* out, const FrameInput& input, int32_t* clock);
// A format-1 record carries the state's checksum only; format 2 adds the hash.
void ReplayEncodeChecksum(std::vector<uint8_t>* out, uint32_t checksum, uint32_t fileHash,
                          uint16_t format = kReplayFormat);
void ReplayEncodeEnd(std::vector<uint8_t>* out, uint32_t frames);
