// The game's bitmap font: 7 x 12 glyphs for printable ASCII, drawn into 8 x 16
// cells, and text drawn with it (scaled) for captions and labels.
#pragma once
#include <cstdint>
#include <string>

#include "art_canvas.h"

// Rows of a glyph counted from the cell's top: the capitals' top row is 2.
constexpr int kGlyphTop = 2;
constexpr int kGlyphRows = 12;
constexpr int kCapHeight = 10;

// The 7 x 12 glyph of byte ch; false for bytes without one.
bool GlyphPixel(unsigned char ch, int x, int y);

// Draws text with its capitals' top-left corner at (x, y), each glyph pixel a
// scaleX x scaleY block. Glyphs are spaced by their inked width plus one
// pixel (a space is 3 wide). Returns the width drawn.
int DrawText(Canvas& c, int x, int y, const std::string& text, uint8_t colour, int scaleX = 1,
             int scaleY = 1);
int TextWidth(const std::string& text, int scaleX = 1);

// The font sheet: 16 x 16 cells of 8 x 16, the glyph of byte b in cell b.
Canvas BuildFont();
