// A paletted drawing surface for the asset generator, and the BMP writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The sixteen colours every picture is drawn with. The fades rewrite exactly
// these entries, so no picture may use an index above 15.
enum ArtColour : uint8_t {
  kBlack = 0,  // clear colour, and transparent on keyed sheets
  kRed = 1,
  kBlue = 2,
  kGreen = 3,
  kDarkRed = 4,
  kDarkBlue = 5,
  kDarkGreen = 6,
  kWhite = 7,
  kLightGrey = 8,
  kMidGrey = 9,
  kDarkGrey = 10,
  kSkin = 11,
  kGold = 12,
  kOrange = 13,
  kPurple = 14,
  kNavy = 15,
};

struct ArtRgb {
  uint8_t r, g, b;
};
extern const ArtRgb artPalette[16];

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // top row first
};

Canvas MakeCanvas(int width, int height, uint8_t fill = kBlack);
uint8_t Get(const Canvas& c, int x, int y);         // 0 outside
void Put(Canvas& c, int x, int y, uint8_t colour);  // ignores points outside
void FillRect(Canvas& c, int x, int y, int w, int h, uint8_t colour);
void FillCircle(Canvas& c, double cx, double cy, double radius, uint8_t colour);
void FillRing(Canvas& c, double cx, double cy, double inner, double outer, uint8_t colour);

// Draws a text grid, one character per pixel. The symbols are shared by every
// grid: R B G red, blue, green; r b g their dark shades; W white; L M K light,
// mid and dark grey; s skin; Y gold; O orange; P purple; N navy; '.' and ' '
// draw nothing. `swap` replaces symbols first: the pair "ab" turns every 'a'
// into 'b', which recolours one drawing. `mirror` flips it left to right.
void DrawGrid(Canvas& c, int x, int y, const std::vector<std::string>& rows,
              const char* swap = nullptr, bool mirror = false);

// Copies the non-zero pixels of `src` to (x, y).
void Blit(Canvas& dst, int x, int y, const Canvas& src);
// Paints `colour` on every zero pixel next (8 ways) to a non-zero one.
void Outline(Canvas& c, uint8_t colour);

// Writes an 8-bit bottom-up BMP with the full 256-entry palette.
bool WriteBmp(const std::string& path, const Canvas& c);
