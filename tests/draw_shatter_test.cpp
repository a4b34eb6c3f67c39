// The shatter effect, drawn into real sheets and read back pixel by pixel.
#include <utility>
#include <vector>

#include "support/display_fixture.h"

namespace {

constexpr int kDstW = 200;
constexpr int kDstH = 200;
constexpr int kSrcW = 64;
constexpr int kSrcH = 64;
constexpr int kSpriteX = 8;  // where the sprite sits in its sheet
constexpr int kSpriteY = 4;

// Strip 1-8 of the pixel at column c, row r of a square of side 2 * half:
// the eight triangles between the diagonals and the centre lines.
int StripOf(int c, int r, int half) {
  if (r < half) {
    const int i = r;
    if (c < i) return 1;
    if (c < half) return 2;
    if (c < 2 * half - i) return 3;
    return 4;
  }
  const int i = r - half;
  if (c < half - i) return 5;
  if (c < half) return 6;
  if (c < half + i) return 7;
  return 8;
}

struct Move {
  int mx;
  int my;
};

class DrawShatter : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    dst = &MakeSheet(kDstW, kDstH);
    src = &MakeSheet(kSrcW, kSrcH, false, true);
  }

  void ClearAll() {
    DDFillRect(*dst, 0, 0, kDstW, kDstH, 0);
    DDFillRect(*src, 0, 0, kSrcW, kSrcH, 0);
  }

  // Paints the sprite's pixels, side x side at (kSpriteX, kSpriteY); colour 0 is keyed.
  template <typename F>
  void PaintSprite(int side, F colourOf) {
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) {
        Pixel(*src, kSpriteX + c, kSpriteY + r) = static_cast<uint8_t>(colourOf(c, r));
      }
    }
  }

  std::vector<uint8_t> Dst() { return Pixels(*dst); }

  // Draws only strip k's triangle of a side x side sprite and checks that it
  // lands whole, moved by exactly `move`, trimmed to the sheet.
  void ExpectStripMoved(int side, int x, int y, int radius, int k, Move move) {
    ClearAll();
    const int half = side / 2;
    PaintSprite(side, [&](int c, int r) { return StripOf(c, r, half) == k ? 200 + k : 0; });
    DDBltShatter(*dst, x, y, side, side, *src, kSpriteX, kSpriteY, radius, 1);
    std::vector<uint8_t> want(kDstW * kDstH, 0);
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) {
        if (StripOf(c, r, half) != k) continue;
        const int px = x + c + move.mx;
        const int py = y + r + move.my;
        if (px >= 0 && px < kDstW && py >= 0 && py < kDstH) want[py * kDstW + px] = 200 + k;
      }
    }
    ASSERT_EQ(Dst(), want) << "strip " << k << " radius " << radius;
  }

  Sheet* dst = nullptr;
  Sheet* src = nullptr;
};

struct RadiusCase {
  int radius;
  Move magnitude[8];  // (|mx|, |my|) of strips 1 to 8
};

// Left for strips 1, 2, 5, 6; up for strips 1 to 4.
Move Signed(int k, Move m) {
  const bool left = k == 1 || k == 2 || k == 5 || k == 6;
  const bool up = k <= 4;
  return {left ? -m.mx : m.mx, up ? -m.my : m.my};
}

TEST_F(DrawShatter, StripDisplacements) {
  // Even radii leave the vertical parts of strips 1 and 4 and the horizontal
  // part of strip 3 one pixel short, because the factors are not exactly 0.5.
  const RadiusCase cases[] = {
      {1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {2, {{1, 0}, {1, 1}, {0, 1}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {4, {{3, 1}, {2, 3}, {1, 3}, {3, 1}, {3, 2}, {2, 3}, {2, 3}, {3, 2}}},
      {48, {{41, 23}, {24, 41}, {23, 41}, {41, 23}, {41, 24}, {24, 41}, {24, 41}, {41, 24}}},
  };
  for (const RadiusCase& c : cases) {
    for (int side : {32, 48}) {
      for (int k = 1; k <= 8; ++k) {
        ExpectStripMoved(side, 76, 76, c.radius, k, Signed(k, c.magnitude[k - 1]));
      }
    }
  }
}

TEST_F(DrawShatter, StripsMovedOffTheSheetAreTrimmed) {
  const Move at48[8] = {{41, 23}, {24, 41}, {23, 41}, {41, 23},
                        {41, 24}, {24, 41}, {24, 41}, {41, 24}};
  for (int k = 1; k <= 8; ++k) ExpectStripMoved(32, 2, 180, 48, k, Signed(k, at48[k - 1]));
  for (int k = 1; k <= 8; ++k) ExpectStripMoved(48, 170, 3, 48, k, Signed(k, at48[k - 1]));
}

TEST_F(DrawShatter, WholeSpriteInPlaceAtRadiusZeroAndOne) {
  for (int side : {32, 48}) {
    for (int radius : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "side " << side << " radius " << radius);
      ClearAll();
      auto colour = [](int c, int r) { return 1 + (c * 7 + r * 13) % 250; };
      PaintSprite(side, colour);
      DDBltShatter(*dst, 30, 40, side, side, *src, kSpriteX, kSpriteY, radius, 0);
      std::vector<uint8_t> want(kDstW * kDstH, 0);
      for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) want[(40 + r) * kDstW + 30 + c] = colour(c, r);
      }
      ASSERT_EQ(Dst(), want);
    }
  }
}

TEST_F(DrawShatter, EveryPixelIsDrawnOnce) {
  // The triangles move apart from the centre, so moved strips never overlap:
  // a sprite without keyed pixels must come out with as many pixels of each
  // colour as it holds, none lost and none drawn twice.
  for (auto [side, radius] : {std::pair{32, 2}, {32, 4}, {32, 48}, {48, 3}, {48, 48}}) {
    SCOPED_TRACE(testing::Message() << "side " << side << " radius " << radius);
    ClearAll();
    const int half = side / 2;
    auto colour = [&](int c, int r) { return 10 * StripOf(c, r, half) + (c + r) % 5 + 1; };
    PaintSprite(side, colour);
    DDBltShatter(*dst, 76, 76, side, side, *src, kSpriteX, kSpriteY, radius, 1);
    std::vector<int> wantCount(256, 0), gotCount(256, 0);
    for (int r = 0; r < side; ++r) {
      for (int c = 0; c < side; ++c) ++wantCount[colour(c, r)];
    }
    for (uint8_t v : Dst()) ++gotCount[v];
    gotCount[0] = 0;
    EXPECT_EQ(gotCount, wantCount);
  }
}

TEST_F(DrawShatter, TooFlatASpriteDrawsNothing) {
  ClearAll();
  PaintSprite(32, [](int, int) { return 5; });
  DDBltShatter(*dst, 76, 76, 32, 1, *src, kSpriteX, kSpriteY, 0, 0);
  DDBltShatter(*dst, 76, 76, 32, 0, *src, kSpriteX, kSpriteY, 0, 0);
  EXPECT_EQ(Dst(), std::vector<uint8_t>(kDstW * kDstH, 0));
}

}  // namespace
