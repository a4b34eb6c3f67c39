// The captions sheet (固定文字.bmp) and the digits sheet (数字.bmp), both
// drawn with the font.
#include "art_font.h"
#include "art_sheets.h"

namespace {

// Draws text centred in the box (x, y, w, h) with an outline, without
// touching anything outside the box.
void Caption(Canvas& sheet, int x, int y, int w, int h, const std::string& text, uint8_t colour,
             uint8_t outline, int scaleX, int scaleY) {
  Canvas box = MakeCanvas(w, h);
  const int tw = TextWidth(text, scaleX);
  DrawText(box, (w - tw) / 2, (h - kCapHeight * scaleY) / 2, text, colour, scaleX, scaleY);
  Outline(box, outline);
  Blit(sheet, x, y, box);
}

// A winner banner: a plate in the winner's colour with a gold rim.
void Banner(Canvas& sheet, int y, const std::string& text, uint8_t plate) {
  FillRect(sheet, 2, y + 1, 76, 30, kGold);
  FillRect(sheet, 1, y + 2, 78, 28, kGold);
  FillRect(sheet, 3, y + 3, 74, 26, plate);
  FillRect(sheet, 3, y + 3, 74, 2, kWhite);
  Caption(sheet, 3, y + 5, 74, 22, text, kWhite, kNavy, 1, 2);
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
  Caption(sheet, 0, 0, 80, 32, "READY", kWhite, kDarkBlue, 2, 2);
  Caption(sheet, 0, 32, 80, 32, "GO!", kGold, kDarkRed, 3, 3);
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
