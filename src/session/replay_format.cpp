// The replay file format, both ways. Little-endian throughout; clock reads as
// zigzag variable-length deltas, so a frame is usually eight bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "session/replay.h"

const char kGameVersion[] = "1.0";

namespace {

constexpr char kMark[8] = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint8_t kRecordFrame = 'F';
constexpr uint8_t kRecordChecksum = 'C';
constexpr uint8_t kRecordEnd = 'E';
constexpr size_t kMaxVersionText = 64;

void PutU8(std::vector<uint8_t>* out, uint8_t v) { out->push_back(v); }
void PutU16(std::vector<uint8_t>* out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutVarint(std::vector<uint8_t>* out, uint32_t v) {
  while (v >= 0x80) {
    out->push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<uint8_t>(v));
}

// A cursor over the file image that refuses to step past its end.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool U8(uint8_t* v) {
    if (size - at < 1) return false;
    *v = data[at++];
    return true;
  }
  bool U16(uint16_t* v) {
    if (size - at < 2) return false;
    *v = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (size - at < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    at += 4;
    return true;
  }
  bool Bytes(void* to, size_t n) {
    if (size - at < n) return false;
    std::memcpy(to, data + at, n);
    at += n;
    return true;
  }
  // 0: fine, 1: the file ends inside it, 2: longer than 32 bits.
  int Varint(uint32_t* v) {
    *v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t byte = 0;
      if (!U8(&byte)) return 1;
      if (shift == 28 && (byte & 0x70)) return 2;
      *v |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return 0;
    }
    return 2;
  }
  bool AtEnd() const { return at == size; }
};

// The format that first carried the CPU's level and the colour marks.
constexpr uint16_t kFormatWithOptions = 2;

// The level and the marks sit at the saved state's end, in this order.
bool OptionsMatchState(const Replay& replay) {
  const size_t at = StateLegacySize();
  int32_t level = 0;
  std::memcpy(&level, replay.start.data() + at, sizeof level);
  return level == replay.cpuLevel && replay.start[at + sizeof level] == replay.marks;
}

bool Fail(ReplayError* error, long frame, const std::string& reason) {
  error->frame = frame;
  error->reason = reason;
  return false;
}

bool ParseHeader(Reader& in, Replay* out, ReplayError* error) {
  char mark[sizeof kMark];
  if (!in.Bytes(mark, sizeof mark) || std::memcmp(mark, kMark, sizeof mark) != 0) {
    return Fail(error, -1, "not a replay file (it does not begin with the replay mark)");
  }
  if (!in.U16(&out->format)) return Fail(error, -1, "truncated: the file ends in its header");
  if (out->format > kReplayFormat) {
    return Fail(error, -1,
                "made by a newer version of the game (replay format " +
                    std::to_string(out->format) + "; this one reads format " +
                    std::to_string(kReplayFormat) + ")");
  }
  if (out->format == 0) return Fail(error, -1, "corrupt: replay format 0 does not exist");
  uint8_t versionLength = 0;
  uint32_t screenType = 0, stateSize = 0, stateChecksum = 0;
  char version[256];
  if (!in.U8(&versionLength) || !in.Bytes(version, versionLength) || !in.U32(&screenType) ||
      !in.U32(&stateSize)) {
    return Fail(error, -1, "truncated: the file ends in its header");
  }
  if (versionLength > kMaxVersionText)
    return Fail(error, -1, "corrupt: the game version is too long");
  out->gameVersion.assign(version, versionLength);
  out->screenType = static_cast<int32_t>(screenType);
  uint8_t level = 0;
  if (out->format >= kFormatWithOptions) {
    if (!in.U8(&level) || !in.U8(&out->marks) || !in.U32(&stateSize))
      return Fail(error, -1, "truncated: the file ends in its header");
  } else if (!in.U32(&stateSize)) {
    return Fail(error, -1, "truncated: the file ends in its header");
  }
  out->cpuLevel = level;
  // The first format's state ends where the options begin; they stay at
  // their defaults, the arcade CPU without marks.
  const size_t expected = out->format >= kFormatWithOptions ? StateSize() : StateLegacySize();
  if (stateSize != expected) {
    return Fail(error, -1,
                "made by another version of the game, or corrupt: its saved state has " +
                    std::to_string(stateSize) + " bytes where this game's has " +
                    std::to_string(expected));
  }
  out->start.assign(StateSize(), 0);
  if (!in.Bytes(out->start.data(), stateSize) || !in.U32(&stateChecksum)) {
    return Fail(error, -1, "truncated: the file ends in the saved state");
  }
  if (ReplayStateChecksum(*out, out->start) != stateChecksum) {
    return Fail(error, -1, "corrupt: the saved state does not match its checksum");
  }
  if (out->format >= kFormatWithOptions && !OptionsMatchState(*out)) {
    return Fail(error, -1, "corrupt: the CPU level or the marks differ from the saved state's");
  }
  const std::string wrong = StateCheck(out->start);
  if (!wrong.empty())
    return Fail(error, -1, "corrupt: the saved state's " + wrong + " is impossible");
  // Only a match is recorded, from the frame that loads it.
  if (!StateAtMatchLoad(out->start)) {
    return Fail(error, -1, "corrupt: the saved state is not the first frame of a match");
  }
  return true;
}

bool ParsePad(Reader& in, PadInput* pad, long frame, ReplayError* error) {
  uint8_t dir = 0, buttons = 0, dirNumber = 0;
  if (!in.U8(&dir) || !in.U8(&buttons) || !in.U8(&dirNumber)) {
    return Fail(error, frame, "truncated: the file ends inside the frame");
  }
  if (dir > 15 || buttons > 3 || dirNumber > 9)
    return Fail(error, frame, "corrupt: a pad value is out of range");
  *pad = PadInput{dir, buttons, dirNumber};
  return true;
}

bool ParseFrame(Reader& in, Replay* out, int32_t* clock, ReplayError* error) {
  const long frame = static_cast<long>(out->frames.size());
  FrameInput input{};
  for (PadInput& pad : input.pads) {
    if (!ParsePad(in, &pad, frame, error)) return false;
  }
  uint8_t count = 0;
  if (!in.U8(&count)) return Fail(error, frame, "truncated: the file ends inside the frame");
  if (count > kMaxClockReads)
    return Fail(error, frame, "corrupt: too many clock reads in one frame");
  input.clockCount = count;
  for (int i = 0; i < count; ++i) {
    uint32_t zigzag = 0;
    const int status = in.Varint(&zigzag);
    if (status == 1) return Fail(error, frame, "truncated: the file ends inside the frame");
    if (status == 2) return Fail(error, frame, "corrupt: a clock value is too long");
    const uint32_t delta = (zigzag >> 1) ^ (0u - (zigzag & 1));
    *clock = static_cast<int32_t>(static_cast<uint32_t>(*clock) + delta);
    input.clockReads[i] = *clock;
  }
  out->frames.push_back(input);
  return true;
}

}  // namespace

uint32_t ReplayStateChecksum(const Replay& replay, const GameState& state) {
  if (replay.format < kFormatWithOptions) return StateChecksumOfFirst(state, StateLegacySize());
  return StateChecksumOf(state);
}

bool ReplayParse(const uint8_t* data, size_t size, Replay* out, ReplayError* error) {
  *out = Replay{};
  if (size > kReplayMaxBytes) return Fail(error, -1, "too large to be a replay");
  Reader in{data, size};
  if (!ParseHeader(in, out, error)) return false;
  int32_t clock = 0;
  for (;;) {
    const long frame = static_cast<long>(out->frames.size());
    uint8_t tag = 0;
    if (!in.U8(&tag)) return Fail(error, frame, "truncated: the file ends before its end mark");
    if (tag == kRecordFrame) {
      if (!ParseFrame(in, out, &clock, error)) return false;
    } else if (tag == kRecordChecksum) {
      uint32_t checksum = 0;
      if (!in.U32(&checksum))
        return Fail(error, frame, "truncated: the file ends inside a checksum");
      out->checksums.push_back(ReplayChecksum{static_cast<uint32_t>(frame), checksum});
    } else if (tag == kRecordEnd) {
      uint32_t frames = 0;
      if (!in.U32(&frames))
        return Fail(error, frame, "truncated: the file ends inside its end mark");
      if (frames != out->frames.size()) {
        return Fail(error, frame,
                    "corrupt: the end mark counts " + std::to_string(frames) + " frames");
      }
      if (frames == 0) return Fail(error, frame, "corrupt: the replay holds no frame");
      if (!in.AtEnd()) return Fail(error, frame, "corrupt: data follows the end mark");
      return true;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", tag);
      return Fail(error, frame, std::string("corrupt: unknown record ") + hex);
    }
  }
}

bool ReplayReadFile(const std::string& path, Replay* out, std::string* error) {
  // Only a regular file: a named pipe would wait forever, a directory reads nothing.
  std::error_code status;
  if (!std::filesystem::is_regular_file(path, status)) {
    *error = path + (std::filesystem::exists(path, status) ? ": not a regular file"
                                                           : ": cannot be read (no such file)");
    return false;
  }
  if (std::filesystem::file_size(path, status) > kReplayMaxBytes) {
    *error = path + ": too large to be a replay";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  std::vector<uint8_t> data;
  char chunk[65536];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    data.insert(data.end(), chunk, chunk + file.gcount());
    if (data.size() > kReplayMaxBytes) break;
  }
  if (file.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  ReplayError failure;
  if (ReplayParse(data.data(), data.size(), out, &failure)) return true;
  *error = path + ": " +
           (failure.frame >= 0 ? "frame " + std::to_string(failure.frame) + ": " : std::string()) +
           failure.reason;
  return false;
}

void ReplayEncodeHeader(std::vector<uint8_t>* out, int32_t screenType, const GameState& start) {
  out->insert(out->end(), kMark, kMark + sizeof kMark);
  PutU16(out, kReplayFormat);
  const size_t length = std::strlen(kGameVersion);
  PutU8(out, static_cast<uint8_t>(length));
  out->insert(out->end(), kGameVersion, kGameVersion + length);
  PutU32(out, static_cast<uint32_t>(screenType));
  // The level and the marks as the saved state holds them.
  const size_t options = StateLegacySize();
  int32_t level = 0;
  std::memcpy(&level, start.data() + options, sizeof level);
  PutU8(out, static_cast<uint8_t>(level));
  PutU8(out, start[options + sizeof level]);
  PutU32(out, static_cast<uint32_t>(start.size()));
  out->insert(out->end(), start.begin(), start.end());
  PutU32(out, StateChecksumOf(start));
}

void ReplayEncodeFrame(std::vector<uint8_t>* out, const FrameInput& input, int32_t* clock) {
  PutU8(out, kRecordFrame);
  for (const PadInput& pad : input.pads) {
    PutU8(out, static_cast<uint8_t>(pad.dir));
    PutU8(out, static_cast<uint8_t>(pad.buttons));
    PutU8(out, static_cast<uint8_t>(pad.dirNumber));
  }
  PutU8(out, static_cast<uint8_t>(input.clockCount));
  for (int i = 0; i < input.clockCount; ++i) {
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(input.clockReads[i]) -
                                               static_cast<uint32_t>(*clock));
    PutVarint(out, (static_cast<uint32_t>(delta) << 1) ^ static_cast<uint32_t>(delta >> 31));
    *clock = input.clockReads[i];
  }
}

void ReplayEncodeChecksum(std::vector<uint8_t>* out, uint32_t checksum) {
  PutU8(out, kRecordChecksum);
  PutU32(out, checksum);
}

void ReplayEncodeEnd(std::vector<uint8_t>* out, uint32_t frames) {
  PutU8(out, kRecordEnd);
  PutU32(out, frames);
}
