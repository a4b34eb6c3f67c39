// The replay file format, both ways. Little-endian throughout; clock reads as
// zigzag variable-length deltas, so a frame is usually eight bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/replay.h"

// The reader accepts only a file whose version text equals this exactly, byte for byte; any other
// text, longer or shorter, is refused as another version of the game.
const char kGameVersion[] = "1.0";

namespace {

constexpr char kMark[8] = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint8_t kRecordFrame = 'F';
constexpr uint8_t kRecordChecksum = 'C';
constexpr uint8_t kRecordEnd = 'E';
// The reader refuses version text longer than this, although its length byte could count up to
// 255.
constexpr size_t kMaxVersionText = 64;

void PutU8(std::vector<uint8_t>* out, uint8_t v) { out->push_back(v); }
void PutU16(std::vector<uint8_t>* out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
// (0x12C) becomes 0xAC then 0x02, and any value below 128 is a single byte.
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
  // Every method checks `size - at` before it moves `at`, so `at` stays within `size` and the
  // subtraction never wraps.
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
    // A 32-bit value fits in at most five bytes, with shifts 0, 7, 14, 21 and 28.
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t byte = 0;
      if (!U8(&byte)) return 1;
      // At shift 28 only the low four bits still fit in 32 bits, so any of bits 4 to 6 set would
      // overflow the value.
      if (shift == 28 && (byte & 0x70)) return 2;
      *v |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return 0;
    }
    // A fifth byte that still has its continuation bit set also counts as too long.
    return 2;
  }
  bool AtEnd() const { return at == size; }
};

// Returns false so that callers can write `return Fail(...)`; a frame of -1 marks an error in the
// header, before any frame.
bool Fail(ReplayError* error, long frame, const std::string& reason) {
  error->frame = frame;
  error->reason = reason;
  return false;
}

// Formats 1 through kReplayFormat are accepted. Format 2 adds the file hash to checksum records
// and the range check on the display setting.
bool ParseFormat(Reader& in, Replay* out, ReplayError* error) {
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
  return true;
}

// The game version and the display setting: another version plays
// differently, and a display setting the game cannot have is a damaged byte.
bool ParseVersionAndDisplay(Reader& in, Replay* out, ReplayError* error) {
  uint8_t versionLength = 0;
  uint32_t screenType = 0;
  char version[256];
  // The length byte is at most 255, so the 256-byte buffer holds any version text the file claims
  // before its length is judged.
  if (!in.U8(&versionLength) || !in.Bytes(version, versionLength) || !in.U32(&screenType)) {
    return Fail(error, -1, "truncated: the file ends in its header");
  }
  if (versionLength > kMaxVersionText)
    return Fail(error, -1, "corrupt: the game version is too long");
  out->gameVersion.assign(version, versionLength);
  if (out->gameVersion != kGameVersion) {
    return Fail(error, -1,
                "made by another version of the game (version \"" + out->gameVersion +
                    "\"; this is version \"" + kGameVersion + "\")");
  }
  out->screenType = static_cast<int32_t>(screenType);
  // Format 1 wrote the setting file's number as it stood; any number is a
  // display the game could have (non-zero is the large one).
  if (out->format >= 2 && screenType > 1) {
    return Fail(error, -1,
                "corrupt: display setting " + std::to_string(screenType) +
                    " is not one the game has (0 or 1)");
  }
  return true;
}

bool ParseHeader(Reader& in, Replay* out, ReplayError* error) {
  if (!ParseFormat(in, out, error) || !ParseVersionAndDisplay(in, out, error)) return false;
  uint32_t stateSize = 0, stateChecksum = 0;
  if (!in.U32(&stateSize)) return Fail(error, -1, "truncated: the file ends in its header");
  // The size is checked before anything is allocated, so a damaged size field cannot ask for a
  // huge buffer; only the exact size of this game's state passes.
  if (stateSize != StateSize()) {
    return Fail(error, -1,
                "made by another version of the game, or corrupt: its saved state has " +
                    std::to_string(stateSize) + " bytes where this game's has " +
                    std::to_string(StateSize()));
  }
  // The buffer is sized first because Bytes copies into memory that already exists.
  out->start.assign(stateSize, 0);
  if (!in.Bytes(out->start.data(), stateSize) || !in.U32(&stateChecksum)) {
    return Fail(error, -1, "truncated: the file ends in the saved state");
  }
  if (StateChecksumOf(out->start) != stateChecksum) {
    return Fail(error, -1, "corrupt: the saved state does not match its checksum");
  }
  // StateCheck returns an empty string for a sound state, and otherwise the name of the part that
  // is impossible.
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
  // The limits are a four-bit direction (0 to 15), two button bits (0 to 3) and a direction number
  // from 0 to 9.
  if (dir > 15 || buttons > 3 || dirNumber > 9)
    return Fail(error, frame, "corrupt: a pad value is out of range");
  *pad = PadInput{dir, buttons, dirNumber};
  return true;
}

// One frame record after its tag.
bool ParseFrame(Reader& in, long frame, FrameInput* input, int32_t* clock, ReplayError* error) {
  *input = FrameInput{};
  for (PadInput& pad : input->pads) {
    if (!ParsePad(in, &pad, frame, error)) return false;
  }
  uint8_t count = 0;
  if (!in.U8(&count)) return Fail(error, frame, "truncated: the file ends inside the frame");
  // The count is checked before any read is stored, so clockReads is never indexed past
  // kMaxClockReads.
  if (count > kMaxClockReads)
    return Fail(error, frame, "corrupt: too many clock reads in one frame");
  input->clockCount = count;
  for (int i = 0; i < count; ++i) {
    uint32_t zigzag = 0;
    const int status = in.Varint(&zigzag);
    if (status == 1) return Fail(error, frame, "truncated: the file ends inside the frame");
    if (status == 2) return Fail(error, frame, "corrupt: a clock value is too long");
    // Undoes the zigzag encoding: 0 gives 0, 1 gives -1 (all ones), 2 gives 1 and 3 gives -2. Each
    // value is the difference from the previous read, and the reads run across frames; the next
    // line adds it in unsigned arithmetic so that wrapping is defined.
    const uint32_t delta = (zigzag >> 1) ^ (0u - (zigzag & 1));
    *clock = static_cast<int32_t>(static_cast<uint32_t>(*clock) + delta);
    input->clockReads[i] = *clock;
  }
  return true;
}

// The records after the header, in the order the recorder writes them: a
// checksum after every 85th frame and one after the last (the same record when
// the last is an 85th), each covering the file before it in format 2.
struct RecordWalk {
  uint32_t frames = 0;
  bool due = false;          // the last frame was an 85th: a checksum comes next
  bool lastChecksum = false; // the last record was a checksum
  bool onlyEnd = false;      // a checksum off the 85s: only the end may follow
  // The running clock that the deltas are added to. It starts at 0, as the encoder's running clock
  // must, or every read comes out offset.
  int32_t clock = 0;
  // The running file hash. It is chained from one checksum record to the next and is only ever
  // extended, never restarted.
  uint32_t hash = kReplayHashStart;
  // The offset up to which the file has already been fed into `hash`; it starts at 0, so the first
  // checksum covers the header as well.
  size_t hashedTo = 0;
  size_t wholeEnd = 0;  // just after the last checksum at an 85th frame
  uint32_t wholeFrames = 0;
};

bool WalkFrame(Reader& in, RecordWalk* walk, ReplayError* error) {
  const long frame = static_cast<long>(walk->frames);
  // Example with every = 85: after frame 85, `due` is set, so frame 86 arriving before a checksum
  // is refused.
  if (walk->due) return Fail(error, frame, "corrupt: the checksum record before it is missing");
  if (walk->onlyEnd) return Fail(error, frame, "corrupt: a checksum record is out of place");
  FrameInput input;
  if (!ParseFrame(in, frame, &input, &walk->clock, error)) return false;
  walk->frames += 1;
  walk->due = walk->frames % kReplayChecksumEvery == 0;
  walk->lastChecksum = false;
  return true;
}

// A record sequence that passes looks like this: frames 1 to 85, C (due, so it marks a whole
// prefix), frames 86 to 100, C (not due, so it sets onlyEnd), then E with a count of 100.
bool WalkChecksum(Reader& in, size_t tagAt, uint16_t format, RecordWalk* walk, Replay* out,
                  ReplayError* error) {
  const long frame = static_cast<long>(walk->frames);
  // Refuses a checksum with no frame before it, and two checksums in a row.
  if (walk->frames == 0 || walk->lastChecksum)
    return Fail(error, frame, "corrupt: a checksum record is out of place");
  uint32_t checksum = 0, hash = 0;
  if (!in.U32(&checksum) || (format >= 2 && !in.U32(&hash)))
    return Fail(error, frame, "truncated: the file ends inside a checksum");
  if (format >= 2) {
    // Hashes every byte from the last checksum's tag up to this checksum's tag, so the hash covers
    // the header, every frame and the earlier checksum records, but never this record itself.
    walk->hash = ReplayHashBytes(walk->hash, in.data + walk->hashedTo, tagAt - walk->hashedTo);
    walk->hashedTo = tagAt;
    if (hash != walk->hash)
      return Fail(error, frame, "corrupt: the file before this frame does not match its hash");
  }
  if (out) out->checksums.push_back(ReplayChecksum{walk->frames, checksum});
  // Only a checksum at a multiple of kReplayChecksumEvery marks a point where a cut file is still
  // whole.
  if (walk->due) {
    walk->wholeEnd = in.at;
    walk->wholeFrames = walk->frames;
  } else {
    walk->onlyEnd = true;
  }
  walk->due = false;
  walk->lastChecksum = true;
  return true;
}

bool WalkEnd(Reader& in, RecordWalk* walk, ReplayError* error) {
  const long frame = static_cast<long>(walk->frames);
  uint32_t frames = 0;
  if (!in.U32(&frames)) return Fail(error, frame, "truncated: the file ends inside its end mark");
  if (frames != walk->frames) {
    return Fail(error, frame, "corrupt: the end mark counts " + std::to_string(frames) + " frames");
  }
  if (frames == 0) return Fail(error, frame, "corrupt: the replay holds no frame");
  // The last frame must be followed by a checksum, whether or not that frame was a multiple of
  // kReplayChecksumEvery.
  if (!walk->lastChecksum)
    return Fail(error, frame, "corrupt: the checksum after the last frame is missing");
  if (!in.AtEnd()) return Fail(error, frame, "corrupt: data follows the end mark");
  return true;
}

// True at a sound end mark; `out` (when given) gathers the checksums.
bool WalkRecords(Reader& in, uint16_t format, RecordWalk* walk, Replay* out, ReplayError* error) {
  for (;;) {
    // Kept for WalkChecksum, because the hash covers the file up to this tag.
    const size_t tagAt = in.at;
    uint8_t tag = 0;
    if (!in.U8(&tag))
      return Fail(error, walk->frames, "truncated: the file ends before its end mark");
    if (tag == kRecordFrame) {
      if (!WalkFrame(in, walk, error)) return false;
    } else if (tag == kRecordChecksum) {
      if (!WalkChecksum(in, tagAt, format, walk, out, error)) return false;
    } else if (tag == kRecordEnd) {
      return WalkEnd(in, walk, error);
    } else {
      // "0x" plus two hex digits and the terminator fit in eight bytes.
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", tag);
      return Fail(error, walk->frames, std::string("corrupt: unknown record ") + hex);
    }
  }
}

}  // namespace

bool ReplayParseImage(std::vector<uint8_t> image, Replay* out, ReplayError* error) {
  *out = Replay{};
  // This checks the image after it has been copied; ReplayReadFile and ReplayParse also check
  // earlier.
  if (image.size() > kReplayMaxBytes) return Fail(error, -1, "too large to be a replay");
  Reader in{image.data(), image.size()};
  if (!ParseHeader(in, out, error)) return false;
  // The records start here; ReplayFirstFrame begins its cursor at this offset.
  out->recordsAt = in.at;
  RecordWalk walk;
  if (!WalkRecords(in, out->format, &walk, out, error)) return false;
  out->frameCount = walk.frames;
  // The image is kept only on success. Readers that rebuild frames later depend on `image` having
  // passed this walk.
  out->image = std::move(image);
  out->checksums.shrink_to_fit();
  return true;
}

bool ReplayParse(const uint8_t* data, size_t size, Replay* out, ReplayError* error) {
  // The size is checked before the copy, so an oversized buffer is never duplicated.
  if (size > kReplayMaxBytes) return Fail(error, -1, "too large to be a replay");
  return ReplayParseImage(std::vector<uint8_t>(data, data + size), out, error);
}

// Returns how many leading bytes form a whole replay up to its last aligned checksum, with the
// frame count through that point. Example: a file cut inside frame 200, with every = 85, gives 170
// frames. A bad header gives 0.
size_t ReplayWholePrefix(const uint8_t* data, size_t size, uint32_t* frames) {
  *frames = 0;
  if (size > kReplayMaxBytes) return 0;
  Replay header;
  ReplayError ignored;
  Reader in{data, size};
  if (!ParseHeader(in, &header, &ignored)) return 0;
  RecordWalk walk;
  // The walk is expected to fail on a cut file; only how far it got is used.
  WalkRecords(in, header.format, &walk, nullptr, &ignored);
  *frames = walk.wholeFrames;
  return walk.wholeEnd;
}

ReplayCursor ReplayFirstFrame(const Replay& replay) {
  ReplayCursor cursor;
  cursor.at = replay.recordsAt;
  return cursor;
}

// Parses on from the saved offset each call, skipping checksum records and adding clock deltas
// into the cursor. It returns false at the end mark. It relies on the image having passed
// ReplayParseImage, so it does no ordering checks.
bool ReplayNextFrame(const Replay& replay, ReplayCursor* cursor, FrameInput* input) {
  Reader in{replay.image.data(), replay.image.size(), cursor->at};
  // A checksum record is a 4-byte checksum, plus a 4-byte file hash from format 2 on.
  const size_t checksumBytes = replay.format >= 2 ? 8 : 4;
  for (;;) {
    uint8_t tag = 0;
    if (!in.U8(&tag)) return false;
    if (tag == kRecordChecksum) {
      in.at += std::min(checksumBytes, in.size - in.at);
      continue;
    }
    if (tag != kRecordFrame) return false;
    ReplayError ignored;
    // The cursor's clock carries over from the previous frame's reads.
    if (!ParseFrame(in, cursor->frame, input, &cursor->clock, &ignored)) return false;
    cursor->at = in.at;
    cursor->frame += 1;
    return true;
  }
}

// Counts the capacity of each buffer rather than its size, so the total is the memory held rather
// than the bytes used.
size_t ReplayHeldBytes(const Replay& replay) {
  return replay.image.capacity() + replay.start.capacity() +
         replay.checksums.capacity() * sizeof(ReplayChecksum) + replay.gameVersion.capacity() +
         sizeof replay;
}

namespace {

// The error as a person reads it: what went wrong opening, in the system's words.
std::string OpenFailure(int error) {
  // A missing file gets a plain wording; any other errno uses the system's message.
  if (error == ENOENT) return "cannot be read (no such file)";
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

}  // namespace

bool ReplayReadFile(const std::string& path, Replay* out, std::string* error) {
  // Only a regular file: a named pipe would wait forever, a directory reads
  // nothing. Opening without waiting and asking the open file keeps a loop of
  // links or a missing file apart, and nothing can swap the file in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // This open failure also covers a loop of links, which then reads as the system's error for it
  // rather than as a missing file.
  if (fd < 0) {
    *error = path + ": " + OpenFailure(errno);
    return false;
  }
  // The check is on the descriptor already open, not on the path again, so the file that was
  // checked is the one that is read.
  struct stat about {};
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    close(fd);
    *error = path + ": not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(about.st_size) > kReplayMaxBytes) {
    close(fd);
    *error = path + ": too large to be a replay";
    return false;
  }
  // Read into a buffer of the file's size (a file still growing stops at the cap).
  std::vector<uint8_t> data(static_cast<size_t>(about.st_size) + 1);
  // The buffer is one byte larger than the stated size, so a read that returns 0 once it is full
  // confirms the file did not grow.
  size_t got = 0;
  for (;;) {
    // A file that grew past its stated size doubles the buffer, up to the cap plus one byte.
    if (got == data.size()) {
      // Holding cap plus one bytes is enough to know the file is too large; parsing then refuses
      // the image by its size.
      if (data.size() > kReplayMaxBytes) break;
      data.resize(std::min(data.size() * 2, kReplayMaxBytes + 1));
    }
    const ssize_t n = read(fd, data.data() + got, data.size() - got);
    // A read interrupted by a signal is tried again rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int why = errno;
      close(fd);
      *error = path + ": " + OpenFailure(why);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  // Trims the spare byte and any unfilled growth, so the image is exactly what was read.
  data.resize(got);
  ReplayError failure;
  // On failure, a frame number is prefixed only to errors past the header, whose frame is 0 or
  // more.
  if (ReplayParseImage(std::move(data), out, &failure)) return true;
  *error = path + ": " +
           (failure.frame >= 0 ? "frame " + std::to_string(failure.frame) + ": " : std::string()) +
           failure.reason;
  return false;
}

// FNV-1a step: each byte is XORed in and then multiplied by the 32-bit FNV prime, wrapping modulo
// 2^32. The start value is passed in, so calls chain across pieces.
uint32_t ReplayHashBytes(uint32_t hash, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

// Writes the exact layout that ParseHeader reads: mark, format, version text with its length byte,
// display setting, state size, state bytes and state checksum.
void ReplayEncodeHeader(std::vector<uint8_t>* out, int32_t screenType, const GameState& start,
                        uint16_t format) {
  out->insert(out->end(), kMark, kMark + sizeof kMark);
  PutU16(out, format);
  // The length is written as a single byte.
  const size_t length = std::strlen(kGameVersion);
  PutU8(out, static_cast<uint8_t>(length));
  out->insert(out->end(), kGameVersion, kGameVersion + length);
  PutU32(out, static_cast<uint32_t>(screenType));
  PutU32(out, static_cast<uint32_t>(start.size()));
  out->insert(out->end(), start.begin(), start.end());
  PutU32(out, StateChecksumOf(start));
}

// `clock` is the running value shared with later frames. Frames must be encoded in order from the
// same start that the reader uses, or every later read decodes wrongly.
void ReplayEncodeFrame(std::vector<uint8_t>* out, const FrameInput& input, int32_t* clock) {
  PutU8(out, kRecordFrame);
  for (const PadInput& pad : input.pads) {
    PutU8(out, static_cast<uint8_t>(pad.dir));
    PutU8(out, static_cast<uint8_t>(pad.buttons));
    PutU8(out, static_cast<uint8_t>(pad.dirNumber));
  }
  PutU8(out, static_cast<uint8_t>(input.clockCount));
  for (int i = 0; i < input.clockCount; ++i) {
    // The difference is taken in unsigned arithmetic, so it wraps instead of overflowing.
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(input.clockReads[i]) -
                                               static_cast<uint32_t>(*clock));
    // Zigzag: delta -1 becomes 1, delta 1 becomes 2, and delta -2 becomes 3, so a small delta of
    // either sign stays small in the varint.
    PutVarint(out, (static_cast<uint32_t>(delta) << 1) ^ static_cast<uint32_t>(delta >> 31));
    *clock = input.clockReads[i];
  }
}

// `fileHash` must be ReplayHashBytes chained over every byte written before this record's tag, as
// WalkChecksum recomputes it.
void ReplayEncodeChecksum(std::vector<uint8_t>* out, uint32_t checksum, uint32_t fileHash,
                          uint16_t format) {
  PutU8(out, kRecordChecksum);
  PutU32(out, checksum);
  // Format 1 files carry only the state checksum.
  if (format >= 2) PutU32(out, fileHash);
}

// The count must equal the number of frame records, and this record must be the last bytes of the
// file.
void ReplayEncodeEnd(std::vector<uint8_t>* out, uint32_t frames) {
  PutU8(out, kRecordEnd);
  PutU32(out, frames);
}
