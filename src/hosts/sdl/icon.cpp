// The window icon, drawn as a text grid like the game's own sprites.
#include "hosts/sdl/icon.h"

namespace {

// Both the width and the height of the grid. Each of kIcon's strings must hold 32 symbols, because
// the fill loop indexes kIcon[y][x] directly.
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

struct Ink {
  // A grid character and the colour it paints, as 0xRRGGBBAA.
  char symbol;
  uint32_t rgba;
};

// The game's ball colours and their shades, and the shine.
constexpr Ink kInks[] = {
    {'R', 0xE43434FFu}, {'r', 0x801824FFu}, {'B', 0x3468ECFFu}, {'b', 0x1C2C84FFu},
    {'G', 0x30BC4CFFu}, {'g', 0x14602CFFu}, {'W', 0xFFFFFFFFu},
};

// A linear search over the seven inks, where the first match wins; '.' and any unlisted symbol
// become 0, fully transparent.
uint32_t Colour(char symbol) {
  for (const Ink& ink : kInks) {
    if (ink.symbol == symbol) return ink.rgba;
  }
  return 0x00000000u;  // transparent
}

// The buffer lives at file scope, so the returned pointer outlives the call. Each call rewrites it
// with the same colours.
uint32_t pixels[kSize * kSize];

}  // namespace

// Fills the buffer from the grid row by row, with y * 32 + x as the index, and reports 32 by 32.
const uint32_t* TorvaneIconPixels(int* width, int* height) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = Colour(kIcon[y][x]);
  }
  *width = kSize;
  *height = kSize;
  return pixels;
}
