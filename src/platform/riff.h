// RIFF file reading: open, descend into a form or a chunk, read, ascend, close.
// Every chunk must lie inside its parent and inside the file; reads never go
// past the chunk they are in.
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

struct RiffChunkInfo {
  uint32_t ckid;        // chunk identifier
  uint32_t cksize;      // data bytes of the chunk (a form's type included)
  uint32_t fccType;     // form type of a RIFF chunk
  uint32_t dataOffset;  // file offset of the chunk's data
};

// Descend flags: find a RIFF chunk of form type `fccType`, or a chunk `ckid`.
constexpr uint32_t kRiffFindRiff = 0x0020;
constexpr uint32_t kRiffFindChunk = 0x0010;

struct RiffFile;

// Opens a file by its game path for reading; null when it cannot be opened.
RiffFile* RiffOpen(const char* gamePath);
// Searches from the current position to the end of `parent` (the end of the
// file without one) and moves to the data of the chunk found. kOk when found;
// an error when not found, or when a chunk header or size runs past the parent
// or the file.
int RiffDescend(RiffFile* file, RiffChunkInfo* chunk, const RiffChunkInfo* parent, uint32_t flags);
// Reads up to `bytes` bytes, never past the end of the chunk last descended
// into; the count read, or -1 on an error.
int32_t RiffRead(RiffFile* file, void* out, int32_t bytes);
// Moves past the end of `chunk`, its pad byte included, and leaves it.
int RiffAscend(RiffFile* file, const RiffChunkInfo* chunk);
void RiffClose(RiffFile* file);

}  // namespace plat
