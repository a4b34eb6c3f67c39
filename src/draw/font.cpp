// The bitmap font: one colour-keyed cell per byte, 16 cells to a row.
#include <cstdarg>
#include <cstdio>

#include "draw/draw.h"

namespace {

// A line holds 320 pixels of glyphs measured from the text's own x.
constexpr int kLineWidth = 320;

// The cell a byte is drawn from. With the kana switch on, the half-width kana
// 0xA6-0xBF come from rows 0-1 and 0xC0-0xDD from rows 8-9 of the sheet.
int GlyphCell(unsigned char b, bool kana) {
  if (kana && b >= 0xA6 && b <= 0xBF) return b - 0xA0;
  if (kana && b >= 0xC0 && b <= 0xDD) return b - 0x40;
  return b;
}

}  // namespace

void DDDrawText(Sheet& dst, int x, int y, int cellWidth, int cellHeight, Sheet& font,
                const char* text) {
  int pen = 0;
  int lineY = y;
  bool kana = true;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char b = static_cast<unsigned char>(*p);
    switch (b) {
      case '\n':
      case ':':
        pen = 0;
        lineY += cellHeight;
        continue;
      case '@':
        kana = true;
        continue;
      case '^':
        kana = false;
        continue;
      case '$':
        continue;
      default:
        break;
    }
    const int cell = GlyphCell(b, kana);
    const int col = cell & 0x0F;
    const int row = cell >> 4;
    DDBltClip(dst, x + pen, lineY, cellWidth, cellHeight, font, col * cellWidth,
              row * cellHeight, 1);
    pen += cellWidth;
    if (pen >= kLineWidth) {
      lineY += cellHeight;
      pen = 0;
    }
  }
}

void DDPrintf(Sheet& dst, int x, int y, int cellWidth, int cellHeight, Sheet& font,
              const char* format, ...) {
  // Bounded: a text longer than 255 characters is cut, never written past the buffer.
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  DDDrawText(dst, x, y, cellWidth, cellHeight, font, buffer);
}
