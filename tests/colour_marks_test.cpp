// The colour marks must tell the three ball colours apart for players who
// cannot: under the Machado (2009) simulations of protanopia, deuteranopia
// and tritanopia at full severity (linear sRGB) and in plain greyscale, the
// three marked balls and shots differ in shape by a clear margin. A mark
// counts where it shows against the same ball without it, by OKLab
// lightness; two colours' marks must differ in many such places, not only
// in shade.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

constexpr const char* kAccessory = "bmp\\アクセサリ.bmp";

struct Vision {
  const char* name;
  double m[3][3];
};

// Machado, Oliveira and Fernandes (2009), severity 1; greyscale keeps the
// luminance alone.
const Vision kVisions[] = {
    {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
    {"greyscale",
     {{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}},
};

double Linear(uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// OKLab lightness of a palette entry as one kind of vision sees it.
double Lightness(const plat::RgbQuad& q, const Vision& v) {
  const double in[3] = {Linear(q.rgbRed), Linear(q.rgbGreen), Linear(q.rgbBlue)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    rgb[i] = v.m[i][0] * in[0] + v.m[i][1] * in[1] + v.m[i][2] * in[2];
    rgb[i] = std::fmin(1.0, std::fmax(0.0, rgb[i]));
  }
  const double l = 0.4122214708 * rgb[0] + 0.5363325363 * rgb[1] + 0.0514459929 * rgb[2];
  const double m = 0.2119034982 * rgb[0] + 0.6806995451 * rgb[1] + 0.1073969566 * rgb[2];
  const double s = 0.0883024619 * rgb[0] + 0.2817188376 * rgb[1] + 0.6299787005 * rgb[2];
  return 0.2104542553 * std::cbrt(l) + 0.7936177850 * std::cbrt(m) - 0.0040720619 * std::cbrt(s);
}

uint8_t Pixel(const plat::Bitmap& bm, int x, int y) {
  return bm.bmBits[static_cast<size_t>(bm.bmHeight - 1 - y) * bm.bmWidthBytes + x];
}

// A mark shows where the lightness moves this much from the unmarked sprite.
constexpr double kShows = 0.15;

struct Sprites {
  const char* what;
  int w, h;
  int plainX[3], plainY[3], markedX[3], markedY[3];
  // A 7 x 7 mark shows in 18 to 31 pixels; two shapes must differ in at
  // least 10 places, so that at least a third of what shows is not shared.
  int minPixels;  // of each mark that must show
  int minApart;   // places where two colours' marks differ
};

const Sprites kSprites[] = {
    {"ball", 16, 16, {16, 32, 48}, {0, 0, 0}, {16, 32, 48}, {384, 384, 384}, 16, 10},
    {"shot flying right", 48, 48, {0, 0, 0}, {96, 144, 192}, {0, 0, 0}, {240, 288, 336}, 16, 10},
    {"shot flying left", 48, 48, {48, 48, 48}, {96, 144, 192}, {48, 48, 48}, {240, 288, 336}, 16, 10},
};

// Where the mark of colour c (0 red, 1 blue, 2 green) shows.
std::vector<bool> MarkShows(const plat::Bitmap& bm, const Sprites& s, int c, const Vision& v) {
  std::vector<bool> shows(static_cast<size_t>(s.w * s.h));
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint8_t plain = Pixel(bm, s.plainX[c] + x, s.plainY[c] + y);
      const uint8_t marked = Pixel(bm, s.markedX[c] + x, s.markedY[c] + y);
      // Transparent counts as the black it is drawn over.
      const double a = Lightness(bm.colours[plain], v);
      const double b = Lightness(bm.colours[marked], v);
      shows[static_cast<size_t>(y * s.w + x)] = std::fabs(a - b) >= kShows;
    }
  }
  return shows;
}

TEST(ColourMarks, ShapesDifferUnderEveryKindOfVision) {
  plat::Bitmap bm;
  ASSERT_TRUE(plat::LoadBitmapFile(kAccessory, &bm)) << plat::LastFileError();
  const char* colours[3] = {"red", "blue", "green"};
  for (const Sprites& s : kSprites) {
    for (const Vision& v : kVisions) {
      std::vector<bool> shows[3];
      std::string seen = std::string(s.what) + ", " + v.name + ":";
      int fewest = 1 << 30, closest = 1 << 30;
      for (int c = 0; c < 3; ++c) {
        shows[c] = MarkShows(bm, s, c, v);
        int n = 0;
        for (bool b : shows[c]) n += b;
        fewest = std::min(fewest, n);
        seen += std::string(" ") + colours[c] + " mark " + std::to_string(n);
        EXPECT_GE(n, s.minPixels) << s.what << ", " << v.name << ": the " << colours[c]
                                  << " mark shows in only " << n << " pixels";
      }
      for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
          int apart = 0;
          for (size_t i = 0; i < shows[a].size(); ++i) apart += shows[a][i] != shows[b][i];
          closest = std::min(closest, apart);
          seen += std::string(", ") + colours[a] + "-" + colours[b] + " " + std::to_string(apart);
          EXPECT_GE(apart, s.minApart) << s.what << ", " << v.name << ": " << colours[a] << " and "
                                       << colours[b] << " differ in " << apart << " pixels";
        }
      }
      std::printf("%s (fewest %d, closest %d)\n", seen.c_str(), fewest, closest);
    }
  }
}

}  // namespace
