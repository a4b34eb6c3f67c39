// Small 8-bit BMP files for tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Both writers store little-endian, low byte first, as BMP headers require.
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// A bottom-up 8-bit file whose stored row r holds bytes 16 * r + column and
// whose colour i is (red i, green 255 - i, blue i / 2).
inline std::vector<uint8_t> MakeBmp(int width, int height, int colours = 256) {
  // Rows are padded to a multiple of 4 bytes: width 5 gives stride 8.
  const int stride = (width + 3) & ~3;
  const size_t table = 14 + 40;
  // Pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per colour: 54 +
  // 1024 = 1078 for 256 colours.
  const size_t off = table + 4 * static_cast<size_t>(colours);
  // Padding bytes nobody writes keep 0xEE.
  std::vector<uint8_t> b(off + static_cast<size_t>(stride) * height, 0xEE);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 6, 0);
  Put32(b, 10, static_cast<uint32_t>(off));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, 8);
  Put32(b, 30, 0);
  Put32(b, 34, static_cast<uint32_t>(stride * height));
  Put32(b, 38, 2835);
  Put32(b, 42, 2835);
  // A colours-used count of 0 means a full 256-entry table.
  Put32(b, 46, colours == 256 ? 0 : static_cast<uint32_t>(colours));
  Put32(b, 50, 0);
  for (int i = 0; i < colours; ++i) {
    // Table entries are stored blue, green, red, then a zero byte.
    b[table + 4 * i + 0] = static_cast<uint8_t>(i / 2);
    b[table + 4 * i + 1] = static_cast<uint8_t>(255 - i);
    b[table + 4 * i + 2] = static_cast<uint8_t>(i);
    b[table + 4 * i + 3] = 0;
  }
  for (int r = 0; r < height; ++r) {
    // The value wraps in 8 bits, so row 16 column 0 stores 0.
    for (int c = 0; c < width; ++c) b[off + r * stride + c] = static_cast<uint8_t>(16 * r + c);
  }
  return b;
}
