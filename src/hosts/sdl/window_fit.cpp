#include "hosts/sdl/window_fit.h"

#include <algorithm>

namespace sdlhost {

int WholeScale(int width, int height) {
  return std::max(1, std::min(width / kGameWidth, height / kGameHeight));
}

Box FitPicture(int width, int height) {
  const int scale = WholeScale(width, height);
  const int w = kGameWidth * scale, h = kGameHeight * scale;
  return Box{(width - w) / 2, (height - h) / 2, w, h};
}

Box PlaceWindow(const Box& usable, const Borders& borders) {
  const int frameW = borders.left + borders.right, frameH = borders.top + borders.bottom;
  const int scale = WholeScale(usable.w - frameW, usable.h - frameH);
  const int w = kGameWidth * scale, h = kGameHeight * scale;
  const int outerX = usable.x + std::max(0, (usable.w - w - frameW) / 2);
  const int outerY = usable.y + std::max(0, (usable.h - h - frameH) / 2);
  return Box{outerX + borders.left, outerY + borders.top, w, h};
}

}  // namespace sdlhost
