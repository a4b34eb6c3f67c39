// The captions sheet (固定文字.bmp) and the digits sheet (数字.bmp), both
// drawn with the font.
#include "art_font.h"
#include "art_sheets.h"

namespace {

// Every caption and banner keeps its ink between these columns of its 80-pixel
// width: the win icons drawn beside and under it (x 112..127 and 192..207 on
// the screen, the sheet's x -8..7 and 72..87) then cover only its empty edges.
constexpr int kInkLeft = 8;
constexpr int kInkRight = 71;
constexpr int kInkWidth = kInkRight - kInkLeft + 1;

// Draws text centred in the box (x, y, w, h) with an outline, without
// touching anything outside the box. A bold caption doubles every stroke to
// the right, for text too wide to be scaled up whole.
void Caption(Canvas& sheet, int x, int y, int w, int h, const std::string& text, uint8_t colour,
             uint8_t outline, int scaleX, int scaleY, bool bold = false) {
  Canvas box = MakeCanvas(w, h);
  const int top = (h - kCapHeight * scaleY) / 2;
  if (bold) {
    // Glyph by glyph, each one pixel further on, so the doubled strokes
    // keep a gap between letters.
    const int tw = TextWidth(text, scaleX) + static_cast<int>(text.size());
    int pen = (w - tw) / 2;
    for (char ch : text) {
      const std::string glyph(1, ch);
      DrawText(box, pen, top, glyph, colour, scaleX, scaleY);
      DrawText(box, pen + 1, top, glyph, colour, scaleX, scaleY);
      pen += TextWidth(glyph, scaleX) + 2 * scaleX;
    }
  } else {
    DrawText(box, (w - TextWidth(text, scaleX)) / 2, top, text, colour, scaleX, scaleY);
  }
  Outline(box, outline);
  Blit(sheet, x, y, box);
}

// A winner banner: a plate in the winner's colour with a gold rim.
void Banner(Canvas& sheet, int y, const std::string& text, uint8_t plate) {
  const int x = kInkLeft;
  const int w = kInkWidth;
  FillRect(sheet, x + 1, y + 1, w - 2, 30, kGold);
  FillRect(sheet, x, y + 2, w, 28, kGold);
  FillRect(sheet, x + 2, y + 3, w - 4, 26, plate);
  FillRect(sheet, x + 2, y + 3, w - 4, 2, kWhite);
  Caption(sheet, x + 2, y + 5, w - 4, 22, text, kWhite, kNavy, 1, 2);
}

// clang-format off
// The numbers printed on the balls: 5 x 6, dark on the ball's light field.
const std::vector<std::string> ballNumbers[3] = {
    {"..NN.", ".NNN.", "..NN.", "..NN.", "..NN.", ".NNNN"},
    {".NNN.", "NN.NN", "...NN", ".NNN.", "NN...", "NNNNN"},
    {"NNNN.", "...NN", ".NNN.", "...NN", "...NN", "NNNN."},
};
// A narrow one for the tens of a score, so that two digits fit 16 pixels.
const std::vector<std::string> narrowOne = {
    "..##", ".###", "####", "..##", "..##", "..##", "..##", "..##", "..##", "..##",
};
// clang-format on

// A score of 0 to 12 centred in its 16 x 16 cell, outlined.
void Score(Canvas& sheet, int x, int y, int score, uint8_t colour, uint8_t outline) {
  Canvas cell = MakeCanvas(16, 16);
  const std::string units = std::to_string(score % 10);
  const int top = (16 - kCapHeight) / 2;
  if (score < 10) {
    DrawText(cell, (16 - TextWidth(units)) / 2, top, units, colour);
  } else {
    const int left = (16 - 5 - TextWidth(units)) / 2;
    DrawGrid(cell, left, top, narrowOne);
    for (uint8_t& p : cell.pixels) {
      if (p) p = colour;
    }
    DrawText(cell, left + 5, top, units, colour);
  }
  Outline(cell, outline);
  Blit(sheet, x, y, cell);
}

}  // namespace

Canvas BuildCaptions() {
  Canvas sheet = MakeCanvas(80, 160);
  // The outline takes a pixel on each side, so the text itself is narrower.
  Caption(sheet, kInkLeft, 0, kInkWidth, 32, "READY", kWhite, kDarkBlue, 1, 2, true);
  Caption(sheet, kInkLeft, 32, kInkWidth, 32, "GO!", kGold, kDarkRed, 3, 3);
  Banner(sheet, 64, "1P WIN", kOrange);
  Banner(sheet, 96, "CPU WIN", kPurple);
  Banner(sheet, 128, "2P WIN", kPurple);
  return sheet;
}

Canvas BuildDigits() {
  Canvas sheet = MakeCanvas(208, 40);
  for (int n = 1; n <= 3; ++n) DrawGrid(sheet, 8 * n + 2, 1, ballNumbers[n - 1]);
  for (int s = 0; s <= 12; ++s) {
    Score(sheet, 16 * s, 8, s, kWhite, kNavy);
    Score(sheet, 16 * s, 24, s, kGold, kDarkRed);
  }
  return sheet;
}
