// The two full pictures: the match background (背景.bmp) and the title
// (タイトル.bmp), 160 x 160 each, drawn at (80, 40) on the screen.
#include <cmath>

#include "art_font.h"
#include "art_sheets.h"

namespace {

// Screen to sheet: both pictures are drawn at (80, 40).
constexpr int kOriginX = 80;
constexpr int kOriginY = 40;
// Where the balls' centres run: their top-left corners circle (153, 97) at
// radius 36, and a ball is 16 x 16.
constexpr double kRingX = 153 + 7.5 - kOriginX;
constexpr double kRingY = 97 + 7.5 - kOriginY;

void FloorPattern(Canvas& c) {
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      Put(c, x, y, ((x + y) % 8 == 0 && (x - y) % 16 == 0) ? kDarkGrey : kNavy);
  }
}

void RoundedRect(Canvas& c, int x, int y, int w, int h, uint8_t colour) {
  FillRect(c, x + 1, y, w - 2, h, colour);
  FillRect(c, x, y + 1, w, h - 2, colour);
}

// A framed panel: a light rim around a dark inside.
void Panel(Canvas& c, int x, int y, int w, int h) {
  RoundedRect(c, x, y, w, h, kMidGrey);
  RoundedRect(c, x + 1, y + 1, w - 2, h - 2, kDarkGrey);
}

// Marks an arc of the track's outer rim from `from` to `to` degrees.
void RimArc(Canvas& c, double from, double to, uint8_t colour) {
  for (double a = from; a <= to; a += 0.25) {
    const double r = a * M_PI / 180.0;
    for (double d = 44.5; d < 48.0; d += 0.5) {
      Put(c, static_cast<int>(std::floor(kRingX + d * std::cos(r))),
          static_cast<int>(std::floor(kRingY + d * std::sin(r))), colour);
    }
  }
}

void Ring(Canvas& c) {
  FillRing(c, kRingX, kRingY, 25.0, 46.5, kMidGrey);
  FillRing(c, kRingX, kRingY, 26.0, 45.5, kDarkGrey);
  FillRing(c, kRingX, kRingY, 35.5, 36.5, kMidGrey);  // the balls' lane
  // Where each contestant can reach a ball.
  RimArc(c, 172, 188, kOrange);
  RimArc(c, -8, 8, kPurple);
  // The hub under the timer: a plain dark field.
  FillCircle(c, kRingX, kRingY, 21.0, kDarkGrey);
  FillCircle(c, kRingX, kRingY, 20.0, kBlack);
}

void Pedestal(Canvas& c, int x, uint8_t colour) {
  // Feet stand on sheet row 79; the pedestal's top is the row below.
  RoundedRect(c, x + 1, 78, 30, 8, kMidGrey);
  RoundedRect(c, x + 2, 79, 28, 6, colour);
  FillRect(c, x + 3, 79, 26, 1, kLightGrey);
}

void StackTray(Canvas& c, int x) {
  Panel(c, x - 3, 125, 54, 22);
  for (int i = 0; i < 3; ++i) {
    FillCircle(c, x + 16 * i + 7.5, 128 + 7.5, 7.5, kBlack);
    FillRing(c, x + 16 * i + 7.5, 128 + 7.5, 7.0, 8.0, kNavy);
  }
}

// clang-format off
// A small 3 x 5 hand for the key hint, just the letters it needs.
const struct {
  char ch;
  std::vector<std::string> rows;
} smallLetters[] = {
    {'C', {"WWW", "W..", "W..", "W..", "WWW"}},
    {'E', {"WWW", "W..", "WW.", "W..", "WWW"}},
    {'L', {"W..", "W..", "W..", "W..", "WWW"}},
    {'S', {"WWW", "W..", "WWW", "..W", "WWW"}},
    {'T', {"WWW", ".W.", ".W.", ".W.", ".W."}},
    {'Z', {"WWW", "..W", ".W.", "W..", "WWW"}},
};
// clang-format on

int SmallAdvance(char ch) { return ch == ' ' ? 2 : 4; }

int SmallTextWidth(const std::string& text) {
  int width = 0;
  for (char ch : text) width += SmallAdvance(ch);
  return width - 1;
}

// Draws small capitals 4 pixels apart (a space is 2 wide), recoloured from
// white by `swap`.
void SmallText(Canvas& c, int x, int y, const std::string& text, const char* swap) {
  for (char ch : text) {
    for (const auto& letter : smallLetters) {
      if (letter.ch == ch) DrawGrid(c, x, y, letter.rows, swap);
    }
    x += SmallAdvance(ch);
  }
}

void WinSockets(Canvas& c, int x) {
  for (int i = 0; i < 3; ++i) {
    FillCircle(c, x + 16 * i + 7.5, 7.5, 6.5, kDarkGrey);
    FillCircle(c, x + 16 * i + 7.5, 7.5, 5.0, kNavy);
  }
}

}  // namespace

Canvas BuildBackground() {
  Canvas c = MakeCanvas(160, 160);
  FloorPattern(c);
  WinSockets(c, 192 - kOriginX);
  WinSockets(c, 80 - kOriginX);
  Ring(c);
  Pedestal(c, 80 - kOriginX, kOrange);
  Pedestal(c, 208 - kOriginX, kPurple);
  // The stack trays at screen y 168, under the score panel (labels at screen
  // y 152, scores at 168).
  StackTray(c, 88 - kOriginX);
  StackTray(c, 184 - kOriginX);
  Panel(c, 136 - kOriginX, 150 - kOriginY, 48, 36);
  return c;
}

Canvas BuildTitle() {
  Canvas c = MakeCanvas(160, 160);
  FloorPattern(c);
  // The name, large, in gold over orange.
  Canvas name = MakeCanvas(160, 40);
  const int w = TextWidth("TORVANE", 2);
  DrawText(name, (160 - w) / 2, 8, "TORVANE", kGold, 2, 2);
  for (int y = 18; y < 28; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (Get(name, x, y) == kGold) Put(name, x, y, kOrange);
    }
  }
  Outline(name, kDarkRed);
  Blit(c, 0, 6, name);
  // Three balls, one of each colour.
  DrawBall(c, 54, 42, 1);
  DrawBall(c, 72, 42, 2);
  DrawBall(c, 90, 42, 3);
  // The two contestants facing each other, twice their size in the match.
  const Canvas chara = BuildCharacters();
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t left = Get(chara, x / 2, 32 + y / 2);
      const uint8_t right = Get(chara, 96 + x / 2, 32 + y / 2);
      if (left) Put(c, 4 + x, 56 + y, left);
      if (right) Put(c, 92 + x, 56 + y, right);
    }
  }
  // The two choices, level with the cursor rows at screen y 168 and 184. The
  // lower row's cursor cell ends on the picture's last row, so the text sits
  // two rows into each cell and the (twelve rows high) cursor ends three rows
  // above the edge: the box's bottom rim fits under it, with a shadow below.
  constexpr int kRow0 = 168 - kOriginY;
  constexpr int kRow1 = 184 - kOriginY;
  Panel(c, 8, 125, 144, 33);
  FillRect(c, 10, 158, 143, 1, kBlack);
  FillRect(c, 152, 127, 1, 31, kBlack);
  DrawText(c, 36, kRow0 + 2, "1P VS CPU", kWhite);
  DrawText(c, 36, kRow1 + 2, "1P VS 2P", kWhite);
  // The key that chooses, small, at the right between the rows.
  const int hintX = 146 - SmallTextWidth("Z SELECT");
  SmallText(c, hintX, kRow1 - 3, "Z", "WY");
  SmallText(c, hintX + SmallAdvance('Z') + SmallAdvance(' '), kRow1 - 3, "SELECT", "WL");
  return c;
}
