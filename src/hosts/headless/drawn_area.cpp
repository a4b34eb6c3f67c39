// The union of every presented picture's non-zero pixels: where the game
// draws at all. scripts/measure-field.sh gathers it over long runs to find
// the part of the picture the real game must show.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/game.h"
#include "hosts/headless/headless.h"
#include "shell/shell.h"

namespace headless {
namespace {
constexpr int kWidth = 320, kHeight = 240;
constexpr int kShotSize = 48;
// 1: drawn in some picture, by something other than a flying shot; 2: drawn,
// but only ever where a shot was flying.
std::vector<uint8_t> drawn(kWidth * kHeight, 0);

// A flying shot goes on past the field to the picture's edge after its hit;
// it is told apart so that the measure can say what else reaches out.
bool InFlyingShot(int x, int y) {
  if ((nPlayMode != 1 && nPlayMode != 2) || matchState < 4) return false;
  for (const Player& p : players) {
    if (p.shotState != 0) continue;
    if (x >= p.shotX && x < p.shotX + kShotSize && y >= p.shotY && y < p.shotY + kShotSize) {
      return true;
    }
  }
  return false;
}

struct Bounds {
  int left = kWidth, top = kHeight, right = 0, bottom = 0;
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
  }
  void Print(const char* what) const {
    if (right <= left) {
      std::printf("%s: nothing\n", what);
      return;
    }
    std::printf("%s: %d x %d at (%d, %d)\n", what, right - left, bottom - top, left, top);
  }
};
}  // namespace

void DrawnAreaTake() {
  const int w = PictureWidth(), h = PictureHeight();
  if (w < kWidth || h < kHeight) return;
  // A picture of the large display has several of its pixels to a game pixel.
  const int sx = w / kWidth, sy = h / kHeight;
  const std::vector<uint8_t>& picture = Picture();
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &picture[static_cast<size_t>(y) * w];
    const int gy = std::min(y / sy, kHeight - 1);
    uint8_t* mark = &drawn[static_cast<size_t>(gy) * kWidth];
    for (int x = 0; x < w; ++x) {
      if (!row[x]) continue;
      const int gx = std::min(x / sx, kWidth - 1);
      if (mark[gx] == 1) continue;
      mark[gx] = InFlyingShot(gx, gy) ? 2 : 1;
    }
  }
}

bool DrawnAreaWrite(const char* path) {
  plat::PaletteEntry palette[256] = {};
  palette[1] = plat::PaletteEntry{255, 255, 255, 0};
  palette[2] = plat::PaletteEntry{236, 128, 40, 0};
  Bounds all, still;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t m = drawn[static_cast<size_t>(y) * kWidth + x];
      if (m) all.Add(x, y);
      if (m == 1) still.Add(x, y);
    }
  }
  all.Print("drawn");
  still.Print("drawn by all but flying shots");
  return WriteIndexedBmp(path, kWidth, kHeight, drawn.data(), palette);
}

}  // namespace headless
