// Drawing primitives and the BMP writer of the asset generator.
#include "art_canvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// index: purpose
const ArtRgb artPalette[16] = {
    {0, 0, 0},        // 0 black: clear colour, transparent
    {228, 52, 52},    // 1 red ball and shot
    {52, 104, 236},   // 2 blue ball and shot
    {48, 188, 76},    // 3 green ball and shot
    {128, 24, 36},    // 4 dark red: shading
    {28, 44, 132},    // 5 dark blue: shading, trousers
    {20, 96, 44},     // 6 dark green: shading
    {255, 255, 255},  // 7 white: text, highlights, number fields
    {188, 190, 204},  // 8 light grey: metal, track rim
    {116, 118, 140},  // 9 mid grey: track, dud shot
    {58, 58, 76},     // 10 dark grey: outlines, panels
    {246, 190, 142},  // 11 skin
    {252, 212, 52},   // 12 gold: accent, bonus scores, captions
    {236, 128, 40},   // 13 orange: the left contestant
    {150, 76, 208},   // 14 purple: the right contestant
    {22, 26, 58},     // 15 navy: the floor, dark fields
};

namespace {

// The grid symbol of each palette index, in index order (0 has none).
constexpr char kSymbols[] = "\0RBGrbgWLMKsYOPN";

int SymbolColour(char s) {
  if (s == '#') return kWhite;  // the font's ink
  for (int i = 1; i < 16; ++i) {
    if (kSymbols[i] == s) return i;
  }
  return -1;  // '.', ' ' and unknown symbols draw nothing
}

char Swap(char s, const char* swap) {
  if (!swap) return s;
  for (const char* p = swap; p[0] && p[1]; p += 2) {
    if (p[0] == s) return p[1];
  }
  return s;
}

void PutLe16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}

void PutLe32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

Canvas MakeCanvas(int width, int height, uint8_t fill) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.pixels.assign(static_cast<size_t>(width) * height, fill);
  return c;
}

uint8_t Get(const Canvas& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
  return c.pixels[static_cast<size_t>(y) * c.width + x];
}

void Put(Canvas& c, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
  c.pixels[static_cast<size_t>(y) * c.width + x] = colour;
}

void FillRect(Canvas& c, int x, int y, int w, int h, uint8_t colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Put(c, i, j, colour);
  }
}

void FillRing(Canvas& c, double cx, double cy, double inner, double outer, uint8_t colour) {
  for (int y = static_cast<int>(cy - outer - 1); y <= cy + outer + 1; ++y) {
    for (int x = static_cast<int>(cx - outer - 1); x <= cx + outer + 1; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d < outer && d >= inner) Put(c, x, y, colour);
    }
  }
}

void FillCircle(Canvas& c, double cx, double cy, double radius, uint8_t colour) {
  FillRing(c, cx, cy, -1.0, radius, colour);
}

void DrawGrid(Canvas& c, int x, int y, const std::vector<std::string>& rows, const char* swap,
              bool mirror) {
  for (size_t j = 0; j < rows.size(); ++j) {
    const std::string& row = rows[j];
    const int n = static_cast<int>(row.size());
    for (int i = 0; i < n; ++i) {
      const int colour = SymbolColour(Swap(row[i], swap));
      if (colour < 0) continue;
      const int dx = mirror ? n - 1 - i : i;
      Put(c, x + dx, y + static_cast<int>(j), static_cast<uint8_t>(colour));
    }
  }
}

void Blit(Canvas& dst, int x, int y, const Canvas& src) {
  for (int j = 0; j < src.height; ++j) {
    for (int i = 0; i < src.width; ++i) {
      const uint8_t p = Get(src, i, j);
      if (p) Put(dst, x + i, y + j, p);
    }
  }
}

void Outline(Canvas& c, uint8_t colour) {
  const Canvas before = c;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (Get(before, x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) near = Get(before, x + dx, y + dy) != 0;
      }
      if (near) Put(c, x, y, colour);
    }
  }
}

bool WriteBmp(const std::string& path, const Canvas& c) {
  const uint32_t stride = (static_cast<uint32_t>(c.width) + 3) & ~3u;
  const uint32_t offBits = 14 + 40 + 256 * 4;
  const uint32_t imageSize = stride * static_cast<uint32_t>(c.height);
  std::vector<uint8_t> b;
  b.reserve(offBits + imageSize);
  b.push_back('B');
  b.push_back('M');
  PutLe32(b, offBits + imageSize);
  PutLe32(b, 0);
  PutLe32(b, offBits);
  PutLe32(b, 40);
  PutLe32(b, static_cast<uint32_t>(c.width));
  PutLe32(b, static_cast<uint32_t>(c.height));  // positive: rows bottom-up
  PutLe16(b, 1);
  PutLe16(b, 8);
  PutLe32(b, 0);  // no compression
  PutLe32(b, imageSize);
  PutLe32(b, 2835);  // 72 dots per inch
  PutLe32(b, 2835);
  PutLe32(b, 256);
  PutLe32(b, 0);
  // All 256 entries: the sixteen colours, then black.
  for (int i = 0; i < 256; ++i) {
    const ArtRgb rgb = i < 16 ? artPalette[i] : ArtRgb{0, 0, 0};
    b.push_back(rgb.b);
    b.push_back(rgb.g);
    b.push_back(rgb.r);
    b.push_back(0);
  }
  for (int y = c.height - 1; y >= 0; --y) {
    const uint8_t* row = c.pixels.data() + static_cast<size_t>(y) * c.width;
    b.insert(b.end(), row, row + c.width);
    b.insert(b.end(), stride - c.width, 0);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}
