// The generated pictures, read back the way the game reads them: through the
// platform's BMP decoder from the game folder, by the game's own file names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/files.h"

namespace {

struct Picture {
  const char* path;
  int width;
  int height;
};

const Picture kPictures[] = {
    {"bmp\\文字.bmp", 128, 256},     {"bmp\\背景.bmp", 160, 160},
    {"bmp\\キャラ.bmp", 128, 192},   {"bmp\\アクセサリ.bmp", 96, 400},
    {"bmp\\タイトル.bmp", 160, 160}, {"bmp\\固定文字.bmp", 80, 160},
    {"bmp\\数字.bmp", 208, 40},
};

// Index of the image pixel (x, y), counted from the top row.
uint8_t Pixel(const plat::Bitmap& bm, int x, int y) {
  return bm.bmBits[static_cast<size_t>(bm.bmHeight - 1 - y) * bm.bmWidthBytes + x];
}

int InkedPixels(const plat::Bitmap& bm, int x, int y, int w, int h) {
  int count = 0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) count += Pixel(bm, i, j) != 0;
  }
  return count;
}

// Pixels at which two equally sized rectangles differ.
int Differences(const plat::Bitmap& bm, int ax, int ay, int bx, int by, int w, int h) {
  int count = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) count += Pixel(bm, ax + i, ay + j) != Pixel(bm, bx + i, by + j);
  }
  return count;
}

// The index most used in a rectangle, black left out.
int MainColour(const plat::Bitmap& bm, int x, int y, int w, int h) {
  std::map<int, int> uses;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (Pixel(bm, i, j)) ++uses[Pixel(bm, i, j)];
    }
  }
  int best = 0;
  for (const auto& [colour, n] : uses) {
    if (n > uses[best]) best = colour;
  }
  return best;
}

// How far apart the colour counts of two 32 x 32 cells in one row are.
int HistogramDistance(const plat::Bitmap& bm, int ax, int bx, int y) {
  int counts[256] = {};
  for (int j = y; j < y + 32; ++j) {
    for (int i = 0; i < 32; ++i) {
      ++counts[Pixel(bm, ax + i, j)];
      --counts[Pixel(bm, bx + i, j)];
    }
  }
  int distance = 0;
  for (int c = 1; c < 256; ++c) distance += counts[c] < 0 ? -counts[c] : counts[c];
  return distance;
}

class Assets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const Picture& p : kPictures) {
      plat::Bitmap bm;
      ASSERT_TRUE(plat::LoadBitmapFile(p.path, &bm)) << plat::LastFileError();
      loaded[p.path] = bm;
    }
  }
  static const plat::Bitmap& Get(const char* path) { return loaded.at(path); }
  static std::map<std::string, plat::Bitmap> loaded;
};
std::map<std::string, plat::Bitmap> Assets::loaded;

TEST_F(Assets, SizesAndOnlyTheSixteenFadedColours) {
  for (const Picture& p : kPictures) {
    const plat::Bitmap& bm = Get(p.path);
    EXPECT_EQ(bm.bmWidth, p.width) << p.path;
    EXPECT_EQ(bm.bmHeight, p.height) << p.path;
    std::set<int> above;
    for (int y = 0; y < bm.bmHeight; ++y) {
      for (int x = 0; x < bm.bmWidth; ++x) {
        if (Pixel(bm, x, y) > 15) above.insert(Pixel(bm, x, y));
      }
    }
    EXPECT_TRUE(above.empty()) << p.path << " uses index " << *above.begin();
  }
}

TEST_F(Assets, BackgroundCarriesThePalette) {
  const plat::Bitmap& bg = Get("bmp\\背景.bmp");
  ASSERT_EQ(bg.colourCount, 256);
  EXPECT_EQ(bg.colours[0].rgbRed | bg.colours[0].rgbGreen | bg.colours[0].rgbBlue, 0);
  // Sixteen distinct colours, so that nothing drawn vanishes into another.
  std::set<uint32_t> seen;
  for (int i = 0; i < 16; ++i) {
    const plat::RgbQuad& q = bg.colours[i];
    seen.insert(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue);
  }
  EXPECT_EQ(seen.size(), 16u);
  // Every picture is drawn against the same table.
  for (const Picture& p : kPictures) {
    const plat::Bitmap& bm = Get(p.path);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(bm.colours[i].rgbRed, bg.colours[i].rgbRed) << p.path << " entry " << i;
      EXPECT_EQ(bm.colours[i].rgbGreen, bg.colours[i].rgbGreen) << p.path << " entry " << i;
      EXPECT_EQ(bm.colours[i].rgbBlue, bg.colours[i].rgbBlue) << p.path << " entry " << i;
    }
  }
}

struct Sprite {
  const char* path;
  int x, y, w, h;
  const char* what;
};

TEST_F(Assets, EverySpriteRectangleHoldsAPicture) {
  std::vector<Sprite> sprites = {
      {"bmp\\背景.bmp", 0, 0, 160, 160, "match background"},
      {"bmp\\タイトル.bmp", 0, 0, 160, 160, "title picture"},
      {"bmp\\アクセサリ.bmp", 0, 16, 16, 16, "first player's win icon"},
      {"bmp\\アクセサリ.bmp", 16, 16, 16, 16, "right contestant's win icon"},
      {"bmp\\アクセサリ.bmp", 32, 16, 24, 16, "left score label"},
      {"bmp\\アクセサリ.bmp", 56, 16, 24, 16, "right score label"},
      {"bmp\\アクセサリ.bmp", 16, 32, 32, 16, "fired marker"},
      {"bmp\\アクセサリ.bmp", 0, 32, 16, 16, "title cursor"},
      {"bmp\\固定文字.bmp", 0, 0, 80, 32, "round-start caption"},
      {"bmp\\固定文字.bmp", 0, 32, 80, 32, "start-of-play caption"},
      {"bmp\\固定文字.bmp", 0, 64, 80, 32, "first player's banner"},
      {"bmp\\固定文字.bmp", 0, 96, 80, 32, "CPU's banner"},
      {"bmp\\固定文字.bmp", 0, 128, 80, 32, "second player's banner"},
  };
  for (int colour = 1; colour <= 3; ++colour) {
    sprites.push_back({"bmp\\アクセサリ.bmp", 16 * colour, 0, 16, 16, "ball"});
    sprites.push_back({"bmp\\アクセサリ.bmp", 16 * colour, 384, 16, 16, "marked ball"});
    sprites.push_back({"bmp\\数字.bmp", 8 * colour, 0, 8, 8, "ball number"});
  }
  for (int y = 48; y <= 336; y += 48) {
    sprites.push_back({"bmp\\アクセサリ.bmp", 0, y, 48, 48, "shot flying right"});
    sprites.push_back({"bmp\\アクセサリ.bmp", 48, y, 48, 48, "shot flying left"});
  }
  for (int frame = 1; frame <= 5; ++frame) {
    sprites.push_back({"bmp\\キャラ.bmp", 0, 32 * frame, 32, 32, "left contestant"});
    sprites.push_back({"bmp\\キャラ.bmp", 96, 32 * frame, 32, 32, "right contestant"});
  }
  for (int score = 0; score <= 12; ++score) {
    sprites.push_back({"bmp\\数字.bmp", 16 * score, 8, 16, 16, "score"});
    sprites.push_back({"bmp\\数字.bmp", 16 * score, 24, 16, 16, "score with bonus"});
  }
  for (int b = 33; b < 127; ++b) {
    sprites.push_back({"bmp\\文字.bmp", (b % 16) * 8, (b / 16) * 16, 8, 16, "glyph"});
  }
  for (const Sprite& s : sprites) {
    EXPECT_GT(InkedPixels(Get(s.path), s.x, s.y, s.w, s.h), 0)
        << s.what << " at (" << s.x << ", " << s.y << ") of " << s.path;
  }
}

TEST_F(Assets, ABallsNumberLiesOnItsPlainFieldOnTheRingAndInAStack) {
  const plat::Bitmap& acc = Get("bmp\\アクセサリ.bmp");
  const plat::Bitmap& digits = Get("bmp\\数字.bmp");
  for (int colour = 1; colour <= 3; ++colour) {
    for (int n = 1; n <= 3; ++n) {
      for (int dy : {3, 4}) {
        // Under every inked pixel of the number, the ball shows one colour.
        std::set<int> under;
        for (int j = 0; j < 8; ++j) {
          for (int i = 0; i < 8; ++i) {
            if (Pixel(digits, 8 * n + i, j)) under.insert(Pixel(acc, 16 * colour + 3 + i, dy + j));
          }
        }
        EXPECT_EQ(under.size(), 1u) << "ball " << colour << " number " << n << " at +" << dy;
      }
    }
  }
}

TEST_F(Assets, TheContestantsAndTheBallColoursCanBeToldApart) {
  const plat::Bitmap& chara = Get("bmp\\キャラ.bmp");
  for (int frame = 1; frame <= 5; ++frame) {
    const int inked = InkedPixels(chara, 0, 32 * frame, 32, 32);
    // Not a copy, and not a mirror image in the same colours either.
    EXPECT_GT(Differences(chara, 0, 32 * frame, 96, 32 * frame, 32, 32), inked / 2) << frame;
    EXPECT_GT(HistogramDistance(chara, 0, 96, 32 * frame), inked / 2) << frame;
  }
  const plat::Bitmap& acc = Get("bmp\\アクセサリ.bmp");
  std::set<int> ballColours;
  std::set<int> shotColours;
  for (int colour = 1; colour <= 3; ++colour) {
    ballColours.insert(MainColour(acc, 16 * colour, 0, 16, 16));
    shotColours.insert(MainColour(acc, 0, 48 + 48 * colour, 48, 48));
  }
  EXPECT_EQ(ballColours.size(), 3u);
  EXPECT_EQ(shotColours.size(), 3u);
  EXPECT_NE(MainColour(acc, 0, 16, 16, 16), MainColour(acc, 16, 16, 16, 16)) << "win icons";
}

// The win icons are drawn beside and over the captions and banners (at screen
// x 112..127 and 192..207, the captions' x -8..7 and 72..87), so the captions
// keep their ink between x 8 and 71 of their 80 columns and hide no icon.
TEST_F(Assets, CaptionsAndBannersKeepTheirInkBetweenColumns8And71) {
  const plat::Bitmap& labels = Get("bmp\\固定文字.bmp");
  const char* names[] = {"round-start caption", "start-of-play caption", "first player's banner",
                         "CPU's banner", "second player's banner"};
  for (int k = 0; k < 5; ++k) {
    const int top = 32 * k;
    EXPECT_EQ(InkedPixels(labels, 0, top, 8, 32), 0) << names[k] << ", left margin";
    EXPECT_EQ(InkedPixels(labels, 72, top, 8, 32), 0) << names[k] << ", right margin";
    EXPECT_GT(InkedPixels(labels, 8, top, 64, 32), 0) << names[k];
  }
}

// The menu box of the title closes above the picture's bottom edge: a row of
// its rim lies inside, and the last row shows only the floor.
TEST_F(Assets, TitleMenuBoxClosesInsideThePicture) {
  const plat::Bitmap& title = Get("bmp\\タイトル.bmp");
  std::set<int> floor;
  for (int x = 12; x <= 148; ++x) floor.insert(Pixel(title, x, 0));
  int rimRow = -1;
  for (int y = 150; y < 159; ++y) {
    const int colour = Pixel(title, 12, y);
    bool uniform = !floor.count(colour);
    for (int x = 12; x <= 148; ++x) uniform = uniform && Pixel(title, x, y) == colour;
    if (uniform) rimRow = y;
  }
  EXPECT_GE(rimRow, 150) << "no closing row of the box above the bottom edge";
  for (int x = 12; x <= 148; ++x) EXPECT_TRUE(floor.count(Pixel(title, x, 159))) << "x " << x;
}

}  // namespace
