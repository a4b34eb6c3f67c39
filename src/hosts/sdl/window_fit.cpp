/*
 * Works out whole-number scaling and centring for the game picture. WholeScale picks the scale.
 * FramePart centres a part and crops the whole picture to the game pixels that land wholly on the
 * output. PlaceWindow sizes and centres a window's client area, frame included.
 */
#include "hosts/sdl/window_fit.h"

#include <algorithm>

namespace sdlhost {
namespace {
// The whole game pixels from `first` to `first + count` whose screen pixels,
// starting at `origin` with `scale` each, lie wholly in [0, extent).
void WholeSpan(int origin, int scale, int count, int extent, int* first, int* last) {
  // Rounding up for negative values: the first pixel that starts at 0 or later.
  const int from = origin >= 0 ? 0 : (-origin + scale - 1) / scale;
  // Truncating division: pixels before `to` end by `extent`. With origin -180, scale 6 and extent
  // 1080 this gives 210, while `from` gives 185 / 6 = 30.
  const int to = (extent - origin) / scale;
  *first = std::clamp(from, 0, count);
  *last = std::clamp(to, *first, count);
}
}  // namespace

int WholeScale(int width, int height) { return WholeScale(width, height, kWholePicture); }

int WholeScale(int width, int height, const Box& part) {
  // Parts wider or taller than the output still get 1x, and the picture overflows.
  return std::max(1, std::min(width / part.w, height / part.h));
}

Box FitPicture(int width, int height) { return FramePart(width, height, kWholePicture).picture; }

Framing FramePart(int width, int height, const Box& part) {
  Framing f;
  f.scale = WholeScale(width, height, part);
  const int s = f.scale;
  // Centres the part, then steps back by the part's offset so that `picture` is the whole
  // picture's corner, often negative. At 1920 x 1080, kDrawnPart gets scale 6 and a picture at (0,
  // -180).
  f.picture = Box{(width - part.w * s) / 2 - part.x * s, (height - part.h * s) / 2 - part.y * s,
                  kGameWidth * s, kGameHeight * s};
  int x0, x1, y0, y1;
  WholeSpan(f.picture.x, s, kGameWidth, width, &x0, &x1);
  WholeSpan(f.picture.y, s, kGameHeight, height, &y0, &y1);
  f.source = Box{x0, y0, x1 - x0, y1 - y0};
  f.screen = Box{f.picture.x + x0 * s, f.picture.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s};
  return f;
}

Box PlaceWindow(const Box& usable, const Borders& borders) {
  return PlaceWindow(usable, borders, kWholePicture);
}

Box PlaceWindow(const Box& usable, const Borders& borders, const Box& part) {
  const int frameW = borders.left + borders.right, frameH = borders.top + borders.bottom;
  const int scale = WholeScale(usable.w - frameW, usable.h - frameH, part);
  const int w = part.w * scale, h = part.h * scale;
  // The max(0, ...) pins a window that overflows even at 1x to the area's top-left corner.
  const int outerX = usable.x + std::max(0, (usable.w - w - frameW) / 2);
  const int outerY = usable.y + std::max(0, (usable.h - h - frameH) / 2);
  return Box{outerX + borders.left, outerY + borders.top, w, h};
}

}  // namespace sdlhost
