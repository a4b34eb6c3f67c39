// RIFF reading over stdio, with every offset checked against the file's size
// and the enclosing chunk before anything is read.
#include "platform/riff.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/types.h"

namespace plat {

// Open file state. pos is where the next descend searches and the next read starts. ends limits
// RiffRead to the innermost chunk descended into.
struct RiffFile {
  FILE* fp;
  uint64_t size;               // bytes in the file
  uint64_t pos;                // current offset
  std::vector<uint64_t> ends;  // data ends of the chunks descended into, innermost last
};

namespace {

bool ReadAt(RiffFile* f, uint64_t at, void* out, size_t bytes) {
  // The range is checked against the size found at open before seeking, so a range past the end
  // fails without a read.
  if (at + bytes > f->size) return false;
  if (std::fseek(f->fp, static_cast<long>(at), SEEK_SET) != 0) return false;
  return std::fread(out, 1, bytes, f->fp) == bytes;
}

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

RiffFile* RiffOpen(const char* gamePath) {
  FILE* fp = OpenFile(gamePath, "rb");
  if (!fp) return nullptr;
  if (std::fseek(fp, 0, SEEK_END) != 0) {
    std::fclose(fp);
    return nullptr;
  }
  const long size = std::ftell(fp);
  if (size < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
    std::fclose(fp);
    return nullptr;
  }
  return new RiffFile{fp, static_cast<uint64_t>(size), 0, {}};
}

int RiffDescend(RiffFile* f, RiffChunkInfo* chunk, const RiffChunkInfo* parent, uint32_t flags) {
  // The search stays inside the parent's data when a parent is given, else the whole file. A
  // parent recorded as reaching past the file fails.
  const uint64_t end = parent ? uint64_t{parent->dataOffset} + parent->cksize : f->size;
  if (end > f->size) return kErrGeneric;
  const bool findRiff = flags & kRiffFindRiff;
  const bool findChunk = flags & kRiffFindChunk;
  const uint32_t wantId = findRiff ? FourCC('R', 'I', 'F', 'F') : chunk->ckid;
  uint64_t at = f->pos;
  while (at + 8 <= end) {
    uint8_t head[12];
    if (!ReadAt(f, at, head, 8)) return kErrGeneric;
    const uint32_t id = Le32(head);
    const uint32_t size = Le32(head + 4);
    const uint64_t dataAt = at + 8;
    // A size that runs past the parent or the file is broken, not a chunk to skip.
    if (dataAt + size > end) return kErrGeneric;
    // With neither find flag, the first chunk at pos matches whatever its id.
    bool match = (!findRiff && !findChunk) || id == wantId;
    uint32_t type = 0;
    if (match && id == FourCC('R', 'I', 'F', 'F')) {
      if (size < 4 || !ReadAt(f, dataAt, head + 8, 4)) return kErrGeneric;
      type = Le32(head + 8);
      if (findRiff && type != chunk->fccType) match = false;
    }
    if (match) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = type;
      chunk->dataOffset = static_cast<uint32_t>(dataAt);
      // Inside a RIFF chunk the 4-byte form type is skipped, so reads and child searches begin
      // after it.
      f->pos = id == FourCC('R', 'I', 'F', 'F') ? dataAt + 4 : dataAt;
      f->ends.push_back(dataAt + size);
      return kOk;
    }
    // Chunks are padded to even length. A 5-byte chunk at 12 puts the next header at 12 + 8 + 5 +
    // 1 = 26.
    at = dataAt + size + (size & 1);
  }
  return kErrGeneric;
}

int32_t RiffRead(RiffFile* f, void* out, int32_t bytes) {
  if (bytes < 0) return -1;
  // With no chunk descended into, reads may run to the end of the file. A read past the limit is
  // cut short, and a read at the limit returns 0.
  const uint64_t limit = f->ends.empty() ? f->size : f->ends.back();
  const uint64_t left = limit > f->pos ? limit - f->pos : 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(bytes)));
  if (n == 0) return 0;
  if (!ReadAt(f, f->pos, out, n)) return -1;
  f->pos += n;
  return static_cast<int32_t>(n);
}

int RiffAscend(RiffFile* f, const RiffChunkInfo* chunk) {
  if (!f->ends.empty()) f->ends.pop_back();
  // Pops the innermost end and moves pos past the chunk's data and its pad byte, so the next
  // descend looks at the following sibling.
  f->pos = uint64_t{chunk->dataOffset} + chunk->cksize + (chunk->cksize & 1);
  return kOk;
}

void RiffClose(RiffFile* f) {
  if (!f) return;
  std::fclose(f->fp);
  delete f;
}

}  // namespace plat
