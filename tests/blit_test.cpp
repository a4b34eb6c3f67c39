// The clipped blits trim with their own arithmetic, one-sided checks included;
// the platform refuses whatever is still outside.
#include "support/display_fixture.h"

namespace {

struct Drawn {
  bool any;          // false: the platform must have refused it
  plat::Rect src;    // source rectangle actually copied
  int dx, dy;
};

class BlitTest : public DisplayTest {
 protected:
  // What the destination must hold after copying `d` from a patterned source.
  std::vector<uint8_t> Expected(Sheet& dst, const Drawn& d, int srcW) {
    std::vector<uint8_t> want(static_cast<size_t>(dst.width) * dst.height, 0);
    if (!d.any) return want;
    for (int y = d.src.top; y < d.src.bottom; ++y) {
      for (int x = d.src.left; x < d.src.right; ++x) {
        want[static_cast<size_t>(d.dy + y - d.src.top) * dst.width + d.dx + x - d.src.left] =
            PatternAt(x, y);
      }
    }
    (void)srcW;
    return want;
  }
};

struct ClipCase {
  const char* what;
  int dx, dy, w, h, sx, sy;
  Drawn drawn;
};

TEST_F(BlitTest, BltClipTrimsExactlyAsWritten) {
  const ClipCase cases[] = {
      {"worked example: left and bottom overhang", -5, 230, 32, 32, 64, 0, {true, {69, 0, 96, 10}, 0, 230}},
      {"zero width draws nothing", 10, 10, 0, 16, 0, 0, {false, {}, 0, 0}},
      {"zero height draws nothing", 10, 10, 16, 0, 0, 0, {false, {}, 0, 0}},
      {"right overhang keeps the left 20 columns", 300, 0, 32, 8, 0, 0, {true, {0, 0, 20, 8}, 300, 0}},
      {"negative source start does not move the destination", 40, 50, 32, 4, -8, 0, {true, {0, 0, 24, 4}, 40, 50}},
      {"source past its sheet is cut to the sheet", 0, 0, 32, 4, 112, 0, {true, {112, 0, 128, 4}, 0, 0}},
      {"wholly outside to the right is refused", 330, 0, 16, 16, 0, 0, {false, {}, 0, 0}},
      {"negative source row beyond the height is inverted", 0, 0, 32, 32, 0, -128, {false, {}, 0, 0}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet& dst = MakeSheet(320, 240);
    Sheet& src = MakeSheet(128, 128, true);
    const int result = DDBltClip(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, 0);
    EXPECT_EQ(result == plat::kOk, c.drawn.any);
    EXPECT_EQ(Pixels(dst), Expected(dst, c.drawn, 128));
  }
}

TEST_F(BlitTest, BltClipLeavesTheRightEdgeAloneAfterALeftOverhang) {
  Sheet& narrow = MakeSheet(64, 8);
  Sheet& src = MakeSheet(128, 8, true);
  EXPECT_NE(DDBltClip(narrow, -4, 0, 100, 4, src, 0, 0, 0), plat::kOk);
  EXPECT_EQ(Pixels(narrow), std::vector<uint8_t>(64 * 8, 0));
  EXPECT_EQ(DDBltClip(narrow, 4, 0, 100, 4, src, 0, 0, 0), plat::kOk);  // trimmed to 60
  EXPECT_EQ(Pixel(narrow, 63, 0), PatternAt(59, 0));
}

TEST_F(BlitTest, BltClipWithKeySkipsIndexZero) {
  Sheet& dst = MakeSheet(8, 1);
  Sheet& src = MakeSheet(8, 1, false, true);
  for (int x = 0; x < 8; ++x) {
    Pixel(dst, x, 0) = 9;
    Pixel(src, x, 0) = static_cast<uint8_t>(x % 2 ? 5 : 0);
  }
  DDBltClip(dst, 0, 0, 8, 1, src, 0, 0, 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint8_t>{9, 5, 9, 5, 9, 5, 9, 5}));
  DDBltClip(dst, 0, 0, 8, 1, src, 0, 0, 0);
  EXPECT_EQ(Pixels(dst), (std::vector<uint8_t>{0, 5, 0, 5, 0, 5, 0, 5}));
}

struct FillCase {
  const char* what;
  int x, y, w, h;
  plat::Rect filled;  // empty when refused
};

TEST_F(BlitTest, FillRectTrimsOneSided) {
  const FillCase cases[] = {
      {"negative corner", -10, -10, 50, 50, {0, 0, 40, 40}},
      {"right and bottom overhang", 300, 230, 50, 50, {300, 230, 320, 240}},
      {"left overhang leaves the right edge", -10, 0, 400, 10, {0, 0, 0, 0}},
      {"inside", 5, 6, 7, 8, {5, 6, 12, 14}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet& s = MakeSheet(320, 240);
    DDFillRect(s, c.x, c.y, c.w, c.h, 7);
    int count = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
        EXPECT_EQ(Pixel(s, x, y), inside ? 7 : 0) << x << "," << y;
        count += Pixel(s, x, y) == 7;
      }
      if (HasFailure()) return;
    }
    EXPECT_EQ(count, (c.filled.right - c.filled.left) * (c.filled.bottom - c.filled.top));
  }
}

TEST_F(BlitTest, StretchWorkedExampleAndRefusals) {
  Sheet& back = MakeSheet(320, 240, true);
  Sheet& screen = MakeSheet(640, 480);
  // dx -10: source left 5, destination (0, 0, 630, 480); the scale is the platform's.
  EXPECT_EQ(DDBltStretch(screen, -10, 0, 640, 480, back, 0, 0, 320, 240, 0), plat::kOk);
  EXPECT_EQ(Pixel(screen, 0, 0), PatternAt(5, 0));
  EXPECT_EQ(Pixel(screen, 629, 479), PatternAt(319, 239));
  EXPECT_EQ(Pixel(screen, 630, 0), 0);
  EXPECT_NE(DDBltStretch(screen, 0, 0, 0, 480, back, 0, 0, 320, 240, 0), plat::kOk);
  // A source as wide as the sheet but starting inside it is not trimmed: refused.
  Sheet& other = MakeSheet(640, 480);
  EXPECT_NE(DDBltStretch(other, 0, 0, 640, 480, back, 10, 0, 320, 240, 0), plat::kOk);
  EXPECT_EQ(Pixels(other), std::vector<uint8_t>(640 * 480, 0));
}

TEST_F(BlitTest, StretchDoublesAndHonoursTheKeyFlag) {
  Sheet& src = MakeSheet(2, 1, false, true);
  Pixel(src, 0, 0) = 0;
  Pixel(src, 1, 0) = 4;
  Sheet& dst = MakeSheet(4, 2);
  DDFillRect(dst, 0, 0, 4, 2, 9);
  DDBltStretch(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint8_t>{9, 9, 4, 4, 9, 9, 4, 4}));
  DDBltStretch(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, 0);
  EXPECT_EQ(Pixels(dst), (std::vector<uint8_t>{0, 0, 4, 4, 0, 0, 4, 4}));
}

// The scaled copy's pixels for every shape of rectangle: the nearest source
// pixel below, (left + x * sw / dw, top + y * sh / dh), whichever way the
// platform gets there (the exact double, row copies, the general stepping).
TEST_F(BlitTest, ScaledCopyTakesTheNearestSourcePixelBelowForEverySize) {
  struct ScaleCase {
    plat::Rect src, dst;
  };
  const ScaleCase cases[] = {
      {{0, 0, 320, 240}, {0, 0, 640, 480}},     // the large display
      {{5, 0, 320, 240}, {0, 0, 630, 480}},     // its worked example
      {{3, 7, 50, 40}, {11, 5, 105, 71}},       // exact double of an odd rectangle
      {{0, 0, 320, 240}, {0, 0, 639, 479}},     // just short of double
      {{0, 0, 320, 240}, {0, 0, 320, 240}},     // one to one
      {{10, 10, 310, 230}, {0, 0, 640, 480}},   // uneven up
      {{0, 0, 320, 240}, {7, 9, 167, 129}},     // down by half
      {{1, 2, 129, 99}, {0, 0, 37, 401}},       // down across, up along
      {{0, 0, 1, 1}, {100, 100, 420, 340}},     // one pixel over a big box
      {{2, 3, 9, 4}, {0, 0, 640, 3}},           // a single row, three times shorter
  };
  for (const ScaleCase& c : cases) {
    for (bool keyed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.src.left << "," << c.src.top << "," << c.src.right << ","
                                      << c.src.bottom << " onto " << c.dst.left << "," << c.dst.top
                                      << "," << c.dst.right << "," << c.dst.bottom
                                      << (keyed ? " keyed" : ""));
      Sheet& src = MakeSheet(320, 240, true, true);
      for (int y = 0; y < 240; y += 3) {
        for (int x = y % 5; x < 320; x += 4) Pixel(src, x, y) = 0;  // the key shows here and there
      }
      Sheet& dst = MakeSheet(640, 480);
      DDFillRect(dst, 0, 0, 640, 480, 9);
      ASSERT_EQ(dst.surface->CopyScaled(c.dst, *src.surface, c.src, keyed), plat::kOk);
      const int sw = c.src.right - c.src.left, sh = c.src.bottom - c.src.top;
      const int dw = c.dst.right - c.dst.left, dh = c.dst.bottom - c.dst.top;
      std::vector<uint8_t> want(640 * 480, 9);
      for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
          const uint8_t p = Pixel(src, c.src.left + static_cast<int>(int64_t{x} * sw / dw),
                                  c.src.top + static_cast<int>(int64_t{y} * sh / dh));
          if (!keyed || p != 0) want[static_cast<size_t>(c.dst.top + y) * 640 + c.dst.left + x] = p;
        }
      }
      EXPECT_EQ(Pixels(dst), want);
    }
  }
}

TEST_F(BlitTest, JitterBandsAlternateAndDropTheRemainder) {
  Sheet& src = MakeSheet(80, 40, true);
  Sheet& plain = MakeSheet(320, 240);
  Sheet& jitter = MakeSheet(320, 240);
  EXPECT_EQ(DDBltJitter(jitter, 100, 50, 80, 33, 2, 0, src, 0, 0, 0), 16);
  DDBltClip(plain, 100, 50, 80, 32, src, 0, 0, 0);
  EXPECT_EQ(Pixels(jitter), Pixels(plain));

  Sheet& shaken = MakeSheet(320, 240);
  DDBltJitter(shaken, 100, 50, 80, 4, 2, 3, src, 0, 0, 0);
  EXPECT_EQ(Pixel(shaken, 103, 50), PatternAt(0, 0));  // band 0 to the right
  EXPECT_EQ(Pixel(shaken, 97, 52), PatternAt(0, 2));   // band 1 to the left
  EXPECT_EQ(DDBltJitter(shaken, 0, 0, 8, 8, 0, 0, src, 0, 0, 0), 0);
}

}  // namespace
