/*
 * Turns 8-bit palette indices into 32-bit pixels through a 256-entry table that PaletteToArgb
 * builds. ConvertRows maps picture rows one to one, and ScaleRows maps them into a larger box by
 * nearest sampling. ScaleRows keeps its column map cached in the caller's vector, and it converts
 * each picture row once, copying it into the box rows that repeat it.
 */
#include "hosts/sdl/picture_convert.h"

#include <cstring>

namespace sdlhost {
namespace {
// Four lookups before four stores: the stores cannot then make the compiler
// wait to reload the indices (a byte pointer may alias anything).
void ConvertRow(const uint8_t* s, uint32_t* d, int width, const uint32_t colours[256]) {
  int x = 0;
  // Width 10 runs this loop for pixels 0 to 7 and leaves 8 and 9 to the tail loop.
  for (; x + 4 <= width; x += 4) {
    const uint32_t a = colours[s[x]], b = colours[s[x + 1]];
    const uint32_t c = colours[s[x + 2]], e = colours[s[x + 3]];
    d[x] = a;
    d[x + 1] = b;
    d[x + 2] = c;
    d[x + 3] = e;
  }
  for (; x < width; ++x) d[x] = colours[s[x]];
}

// The same through a column map, for scaling.
void ConvertMappedRow(const uint8_t* s, const int* sourceX, uint32_t* d, int width,
                      const uint32_t colours[256]) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const uint32_t a = colours[s[sourceX[x]]], b = colours[s[sourceX[x + 1]]];
    const uint32_t c = colours[s[sourceX[x + 2]]], e = colours[s[sourceX[x + 3]]];
    d[x] = a;
    d[x + 1] = b;
    d[x + 2] = c;
    d[x + 3] = e;
  }
  for (; x < width; ++x) d[x] = colours[s[sourceX[x]]];
}
}  // namespace


void PaletteToArgb(const plat::PaletteEntry* palette, uint32_t out[256]) {
  for (int i = 0; i < 256; ++i) {
    // Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
    out[i] = 0xFF000000u | (palette[i].peRed << 16) | (palette[i].peGreen << 8) | palette[i].peBlue;
  }
}

void ConvertRows(const uint8_t* picture, int pitch, int width, int first, int last,
                 const uint32_t colours[256], uint8_t* out, int outPitch) {
  for (int y = first; y < last; ++y) {
    const uint8_t* s = picture + static_cast<size_t>(y) * pitch;
    auto* d = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
    ConvertRow(s, d, width, colours);
  }
}

RowSpan ScaleRows(const uint8_t* picture, int width, int height, int first, int last,
                  const uint32_t colours[256], uint8_t* box, int boxPitch, int boxW, int boxH,
                  std::vector<int>* columns, int pitch) {
  if (pitch <= 0) pitch = width;
  // An empty cache fails the size test first, so back() is never read on it. The last entry holds
  // the width, so a new picture width rebuilds the map even when boxW stays the same.
  if (static_cast<int>(columns->size()) != boxW + 1 || columns->back() != width) {
    columns->resize(boxW + 1);
    // Width 320 into boxW 960 maps box column 5 to 5*320/960 = 1; the 64-bit product keeps large
    // sizes from overflowing.
    for (int x = 0; x < boxW; ++x) (*columns)[x] = static_cast<int>(int64_t{x} * width / boxW);
    (*columns)[boxW] = width;  // remembers the width the map was made for
  }
  const int* sourceX = columns->data();
  const int64_t h = height;
  // The first box row whose source row is at least `first`, rounded up: with height 240 and boxH
  // 720, picture rows 10 to 12 give box rows 30 to 36.
  const RowSpan rows{static_cast<int>((first * int64_t{boxH} + h - 1) / h),
                     static_cast<int>((last * int64_t{boxH} + h - 1) / h)};
  // Starting at -1 means the first row of every call is converted, so a copy only ever reads a box
  // row written in the same call.
  int lastSource = -1;
  for (int y = rows.first; y < rows.last; ++y) {
    const int sy = static_cast<int>(int64_t{y} * height / boxH);
    uint8_t* row = box + static_cast<size_t>(y) * boxPitch;
    if (sy == lastSource) {
      std::memcpy(row, row - boxPitch, static_cast<size_t>(boxW) * 4);
      continue;
    }
    const uint8_t* s = picture + static_cast<size_t>(sy) * pitch;
    ConvertMappedRow(s, sourceX, reinterpret_cast<uint32_t*>(row), boxW, colours);
    lastSource = sy;
  }
  return rows;
}

}  // namespace sdlhost
