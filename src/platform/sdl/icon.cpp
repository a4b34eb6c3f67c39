// The window icon, drawn as a text grid like the game's own sprites.
#include "platform/sdl/icon.h"

namespace {

// The grid's side in both directions; every row of kIcon must hold at least kSize characters,
// because the fill loop reads kIcon[y][x] for x up to kSize - 1 without checking the row's length.
constexpr int kSize = 32;

// clang-format off
const char* const kIcon[kSize] = {
    "................................",
    ".............rrrrrr.............",
    "...........rrRRRRRRrr...........",
    "..........rRWWRRRRRRRr..........",
    ".........rRWWRRRRRRRRRr.........",
    ".........rRWRRRRRRRRRrr.........",
    "........rRRRRRRRRRRRRRrr........",
    "........rRRRRRRRRRRRRRrr........",
    "........rRRRRRRRRRRRRRrr........",
    "........rRRRRRRRRRRRRRrr........",
    "........rRRRRRRRRRRRRRrr........",
    "........rRRRRRRRRRRRRrrr........",
    ".........rRRRRRRRRRRRrr.........",
    ".........rrRRRRRRRRRrrr.........",
    "..........rrRRRRRRRrrr..........",
    ".....bbbbbbrrrRRRRrrrgggggg.....",
    "...bbBBBBBBbbrrrrrrggGGGGGGgg...",
    "..bBWWBBBBBBBb....gGWWGGGGGGGg..",
    ".bBWWBBBBBBBBBb..gGWWGGGGGGGGGg.",
    ".bBWBBBBBBBBBbb..gGWGGGGGGGGGgg.",
    "bBBBBBBBBBBBBBbbgGGGGGGGGGGGGGgg",
    "bBBBBBBBBBBBBBbbgGGGGGGGGGGGGGgg",
    "bBBBBBBBBBBBBBbbgGGGGGGGGGGGGGgg",
    "bBBBBBBBBBBBBBbbgGGGGGGGGGGGGGgg",
    "bBBBBBBBBBBBBBbbgGGGGGGGGGGGGGgg",
    "bBBBBBBBBBBBBbbbgGGGGGGGGGGGGggg",
    ".bBBBBBBBBBBBbb..gGGGGGGGGGGGgg.",
    ".bbBBBBBBBBBbbb..ggGGGGGGGGGggg.",
    "..bbBBBBBBBbbb....ggGGGGGGGggg..",
    "...bbbBBBBbbb......gggGGGGggg...",
    ".....bbbbbb..........gggggg.....",
    "................................",
};
// clang-format on

uint32_t Colour(char symbol) {
  // Maps one grid character to a pixel packed as 0xRRGGBBAA; every listed symbol ends in an FF
  // alpha byte, so it is opaque.
  switch (symbol) {
    case 'R': return 0xE43434FFu;
    case 'r': return 0x801824FFu;
    case 'B': return 0x3468ECFFu;
    case 'b': return 0x1C2C84FFu;
    case 'G': return 0x30BC4CFFu;
    case 'g': return 0x14602CFFu;
    case 'W': return 0xFFFFFFFFu;
    // Any other character, '.' included, gives 0: fully transparent, which leaves the area around
    // the shapes see-through.
    default: return 0x00000000u;
  }
}

// Static storage, so the pointer handed out stays valid after the call returns.
uint32_t pixels[kSize * kSize];

}  // namespace

// Rebuilds every pixel from the grid on each call, row y at index y * kSize + x; the symbol at row
// 2, column 5 lands at 2 * 32 + 5 = 69.
const uint32_t* TorvaneIconPixels(int* width, int* height) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = Colour(kIcon[y][x]);
  }
  *width = kSize;
  *height = kSize;
  // The caller gets this shared storage, not a copy; a later call rewrites the same pixels.
  return pixels;
}
