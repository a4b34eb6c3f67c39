// Writes the last picture shown as an 8-bit indexed BMP with its palette.
#include <cstdio>
#include <vector>

#include "hosts/headless/headless.h"
#include "platform/front_layer.h"

namespace headless {
namespace {
// Appends v low byte first, as the BMP header fields need; bits above the low 16 are dropped, so
// Put32 splits its value into two halves.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
}  // namespace

// Builds the whole file in memory before opening it: a 14-byte file header, a 40-byte info header,
// 256 four-byte palette entries, then the pixel rows.
bool WriteIndexedBmp(const char* path, int w, int h, const uint8_t* pixels,
                     const plat::PaletteEntry* pal) {
  if (w <= 0 || h <= 0) return false;
  // Rows are padded to a multiple of 4 bytes: w = 321 gives a stride of 324, so three zero bytes
  // follow each row.
  const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<uint8_t> b;
  b.reserve(offset + stride * h);
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + stride * h);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  // A positive height makes the rows bottom-up, which is why the loop below writes the last
  // picture row first.
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);
  Put32(b, stride * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 256);
  Put32(b, 0);
  // The palette is written blue, green, red, then a zero byte; pal must hold 256 entries.
  for (int i = 0; i < 256; ++i) {
    b.push_back(pal[i].peBlue);
    b.push_back(pal[i].peGreen);
    b.push_back(pal[i].peRed);
    b.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * w;
    b.insert(b.end(), row, row + w);
    b.insert(b.end(), stride - w, 0);
  }
  FILE* fp = std::fopen(path, "wb");
  if (!fp) return false;
  // False if any byte was not written or if fclose fails, so a failed flush is reported too.
  const bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
  return std::fclose(fp) == 0 && ok;
}

// Without any picture presented yet the size is zero and nothing is written; with withFront the
// composed pixels and palette go to local copies and the stored picture stays as it was.
bool WritePictureBmp(const char* path, bool withFront) {
  const int w = PictureWidth(), h = PictureHeight();
  if (w <= 0 || h <= 0) return false;
  const std::vector<uint8_t>* picture = &Picture();
  const plat::PaletteEntry* pal = PicturePalette();
  if (!withFront) return WriteIndexedBmp(path, w, h, picture->data(), pal);
  std::vector<uint8_t> composed(picture->size());
  plat::PaletteEntry composedPalette[256];
  plat::ComposeFront(picture->data(), w, h, w, pal, composed.data(), composedPalette);
  return WriteIndexedBmp(path, w, h, composed.data(), composedPalette);
}

}  // namespace headless
