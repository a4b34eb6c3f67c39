// Plain records shared by the platform layer and the game.
#pragma once
#include <cstdint>

namespace plat {

// Rectangles are left, top, right, bottom; right and bottom are exclusive.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// One palette entry; the field names are the ones the game's palette code uses.
struct PaletteEntry {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};

constexpr uint8_t PC_RESERVED = 1;
constexpr uint8_t PC_EXPLICIT = 2;

// Result codes of platform calls: 0 is success, everything else a failure.
enum Result : int32_t {
  kOk = 0,
  kErrGeneric = -1,
  kErrInvalidRect = -2,     // empty, inverted or outside its surface
  kErrSurfaceLost = -3,     // the surface's memory was taken; Restore it
  kErrUnsupported = -4,     // display mode or format refused
  kErrOutOfMemory = -5,
  kErrNotLocked = -6,
};

}  // namespace plat
