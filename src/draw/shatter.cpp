// The shatter effect: a sprite cut into eight triangles by its diagonals and
// centre lines, each drawn as one-pixel strips moved outward by the radius.
#include <cmath>

#include "draw/draw.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;

struct Move {
  int mx;
  int my;
};

// Strip directions in strip order: the edge triangles at 30 degrees from the
// horizontal, the top and bottom ones at 60. Signs: -1 left/up, +1 right/down.
struct Direction {
  double degrees;
  int sx;
  int sy;
};
constexpr Direction kDirections[8] = {
    {30.0, -1, -1},  {60.0, -1, -1},  {120.0, 1, -1}, {150.0, 1, -1},
    {210.0, -1, 1},  {240.0, -1, 1},  {300.0, 1, 1},  {330.0, 1, 1},
};

// The factors are taken from the double cosine and sine as they fall, not
// rounded to 0.5: even radii thus give some strips a component one pixel short.
Move StripMove(const Direction& d, int radius) {
  const double angle = d.degrees * kDegToRad;
  const double fx = std::fabs(std::cos(angle));
  const double fy = std::fabs(std::sin(angle));
  return {d.sx * static_cast<int>(std::trunc(radius * fx)),
          d.sy * static_cast<int>(std::trunc(radius * fy))};
}

}  // namespace

void DDBltShatter(Sheet& dst, int x, int y, int w, int h, Sheet& src, int sx, int sy, int radius,
                  int flags) {
  const int half = w >> 1;
  const int n = h >> 1;
  if (n <= 0) return;

  Move m[8];
  for (int k = 0; k < 8; ++k) m[k] = StripMove(kDirections[k], radius);

  const int side = 2 * half;
  for (int i = 0; i < n; ++i) {
    const int top = i;
    const int bottom = half + i;
    // {first column, width, row} of strips 1 to 8.
    const int strips[8][3] = {
        {0, i, top},
        {i, half - i, top},
        {half, half - i, top},
        {side - i, i, top},
        {0, half - i, bottom},
        {half - i, i, bottom},
        {half, i, bottom},
        {half + i, half - i, bottom},
    };
    for (int k = 0; k < 8; ++k) {
      const int c = strips[k][0];
      const int width = strips[k][1];
      const int r = strips[k][2];
      // A strip of width 0 is still handed over; the blit draws nothing for it.
      DDBltClip(dst, x + c + m[k].mx, y + r + m[k].my, width, 1, src, sx + c, sy + r, flags);
    }
  }
}
