// 8-bit indexed Windows BMP decoding.
//
// Only what the game's pictures are: a BITMAPFILEHEADER, a BITMAPINFOHEADER
// (or one of its longer successors), a colour table and uncompressed 8-bit
// rows. Everything else is refused with a reason, and no offset or size read
// from the file is trusted before it has been checked against the buffer.
//
// Rows are handed out bottom-up, as the game expects. A top-down file
// (negative height) is turned around into bottom-up storage on the way in, so
// that callers see one layout only.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace plat {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr int32_t kMaxSide = 16384;
// Largest file we bother to read: the biggest picture we accept with every
// header, plus generous slack for gaps a writer may leave before the pixels.
constexpr long kMaxFileSize = 16384L * 16384L + (16L << 20);

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool KnownInfoSize(uint32_t size) {
  // BITMAPINFOHEADER, its two extended forms, BITMAPV4HEADER, BITMAPV5HEADER.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Decodes into `out`; on failure returns false with the reason in `why`.
bool Decode(const uint8_t* data, size_t size, Bitmap* out, std::string* why) {
  if (!data || size < kFileHeaderSize + 4) {
    *why = "truncated file header";
    return false;
  }
  if (data[0] != 'B' || data[1] != 'M') {
    *why = "not a BMP file";
    return false;
  }
  const uint32_t offBits = Read32(data + 10);
  const uint32_t infoSize = Read32(data + kFileHeaderSize);
  if (!KnownInfoSize(infoSize)) {
    *why = "unsupported info header size " + std::to_string(infoSize);
    return false;
  }
  if (size < kFileHeaderSize + infoSize) {
    *why = "truncated info header";
    return false;
  }
  const uint8_t* info = data + kFileHeaderSize;
  const int32_t width = static_cast<int32_t>(Read32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Read32(info + 8));
  const uint16_t planes = Read16(info + 12);
  const uint16_t bitCount = Read16(info + 14);
  const uint32_t compression = Read32(info + 16);
  const uint32_t clrUsed = Read32(info + 32);

  if (planes != 1) {
    *why = "bad plane count " + std::to_string(planes);
    return false;
  }
  if (bitCount != 8) {
    *why = "unsupported depth of " + std::to_string(bitCount) + " bits (only 8-bit indexed)";
    return false;
  }
  if (compression != 0) {
    *why = "compressed bitmaps are not supported (type " + std::to_string(compression) + ")";
    return false;
  }
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) {
    *why = "bad size " + std::to_string(width) + " x " + std::to_string(rawHeight);
    return false;
  }
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (width > kMaxSide || height > kMaxSide) {
    *why = "too large: " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  if (clrUsed > 256) {
    *why = "colour table of " + std::to_string(clrUsed) + " entries (at most 256)";
    return false;
  }
  const uint32_t colourCount = clrUsed == 0 ? 256 : clrUsed;

  // All sizes below fit easily in 64 bits: each factor is checked above.
  const uint64_t tableStart = kFileHeaderSize + infoSize;
  const uint64_t tableEnd = tableStart + 4ull * colourCount;
  if (tableEnd > size) {
    *why = "colour table runs past the end of the file";
    return false;
  }
  if (offBits < tableEnd) {
    *why = "pixel data offset " + std::to_string(offBits) + " lies inside the headers";
    return false;
  }
  const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~3ull;
  const uint64_t pixelBytes = stride * static_cast<uint64_t>(height);
  if (offBits > size || size - offBits < pixelBytes) {
    *why = "pixel data truncated";
    return false;
  }

  Bitmap bm;
  bm.bmWidth = width;
  bm.bmHeight = height;
  bm.bmWidthBytes = static_cast<int32_t>(stride);
  bm.bmBits.resize(pixelBytes);
  const uint8_t* pixels = data + offBits;
  if (topDown) {
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(bm.bmBits.data() + row * stride, pixels + (height - 1 - row) * stride, stride);
    }
  } else {
    std::memcpy(bm.bmBits.data(), pixels, pixelBytes);
  }
  for (uint32_t i = 0; i < colourCount; ++i) {
    const uint8_t* q = data + tableStart + 4 * i;
    bm.colours[i] = RgbQuad{q[0], q[1], q[2], q[3]};
  }
  bm.colourCount = static_cast<int>(colourCount);
  *out = std::move(bm);
  return true;
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, Bitmap* out) {
  std::string why;
  if (Decode(data, size, out, &why)) return true;
  SetLastFileError("bitmap: " + why);
  return false;
}

bool LoadBitmapFile(const char* gamePath, Bitmap* out) {
  FILE* file = OpenFile(gamePath, "rb");
  if (!file) return false;  // OpenFile has said why
  const std::string mapped = MapPath(gamePath);
  std::string why;
  std::vector<uint8_t> bytes;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    why = "cannot be read";
  } else if (length > kMaxFileSize) {
    why = "file too large for a picture";
  } else {
    bytes.resize(static_cast<size_t>(length));
    if (length > 0 && std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      why = "cannot be read";
    }
  }
  std::fclose(file);
  if (why.empty() && Decode(bytes.data(), bytes.size(), out, &why)) return true;
  SetLastFileError(mapped + ": " + why);
  return false;
}

}  // namespace plat
