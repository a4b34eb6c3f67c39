// Clipped blits: each trims its rectangles against the sheets' recorded sizes
// with its own arithmetic (one-sided checks included) and hands them to the
// platform, which refuses whatever still does not fit.
#include "draw/draw.h"

namespace {
constexpr int kNoSurface = plat::kErrGeneric;

// trunc toward zero of a double product, as the scaled copy's trimming needs.
int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

int DDFillRect(Sheet& sheet, int x, int y, int w, int h, int colour) {
  if (!sheet.surface) return kNoSurface;
  plat::Rect r{x, y, x + w, y + h};
  if (x < 0) {
    r.left = 0;
  } else if (x + w > sheet.width) {
    r.right = sheet.width;
  }
  if (y < 0) {
    r.top = 0;
  } else if (y + h > sheet.height) {
    r.bottom = sheet.height;
  }
  return sheet.surface->Fill(r, static_cast<uint8_t>(colour));
}

int DDBltClip(Sheet& dst, int dx, int dy, int w, int h, Sheet& src, int sx, int sy, int flags) {
  if (!dst.surface || !src.surface) return kNoSurface;
  plat::Rect s{sx, sy, sx + w, sy + h};
  // A negative source start is cut off; the destination point stays where it is.
  if (sx < 0) s.left = 0;
  if (sy < 0) s.top = 0;
  if (s.right > src.width) s.right = src.width;
  if (s.bottom > src.height) s.bottom = src.height;
  if (dx < 0) {
    s.left -= dx;
    dx = 0;
  } else if ((s.right - s.left) + dx > dst.width) {
    s.right = dst.width - dx + s.left;
  }
  if (dy < 0) {
    s.top -= dy;
    dy = 0;
  } else if ((s.bottom - s.top) + dy > dst.height) {
    s.bottom = dst.height - dy + s.top;
  }
  return dst.surface->Copy(dx, dy, *src.surface, s, (flags & 1) != 0);
}

int DDBltStretch(Sheet& dst, int dx, int dy, int dw, int dh, Sheet& src, int sx, int sy, int sw,
                 int sh, int flags) {
  if (dw <= 0 || dh <= 0) return kNoSurface;
  if (!dst.surface || !src.surface) return kNoSurface;
  const double xScale = static_cast<double>(sw) / dw;
  const double yScale = static_cast<double>(sh) / dh;
  plat::Rect d{dx, dy, dx + dw, dy + dh};
  plat::Rect s{sx, sy, sx + sw, sy + sh};
  if (sx < 0) s.left = 0;
  if (sy < 0) s.top = 0;
  // Width and height are compared with the sheet here, not the far edges.
  if (s.right - s.left > src.width) s.right = src.width;
  if (s.bottom - s.top > src.height) s.bottom = src.height;
  if (dx < 0) {
    s.left -= Trunc(dx * xScale);
    d.left = 0;
  }
  if (dx + dw > dst.width) {
    s.right -= Trunc((dx + dw - dst.width) * xScale);
    d.right = dst.width;
  }
  if (dy < 0) {
    s.top -= Trunc(dy * yScale);
    d.top = 0;
  }
  if (dy + dh > dst.height) {
    s.bottom -= Trunc((dy + dh - dst.height) * yScale);
    d.bottom = dst.height;
  }
  return dst.surface->CopyScaled(d, *src.surface, s, flags == 1);
}

int DDBltJitter(Sheet& dst, int x, int y, int w, int h, int bandHeight, int offset, Sheet& src,
                int sx, int sy, int flags) {
  if (bandHeight <= 0) return 0;  // no bands to cut
  const int n = h / bandHeight;
  for (int i = 0; i < n; ++i) {
    const int bandX = (i % 2 == 0) ? x + offset : x - offset;
    DDBltClip(dst, bandX, y + i * bandHeight, w, bandHeight, src, sx, sy + i * bandHeight, flags);
  }
  return n > 0 ? n : 0;
}
