// The part of the picture the SDL host shows holds everything the game draws:
// measured on the runner's pictures over long random runs of both displays,
// with lost surfaces. Only a winning shot may fly on past it, and only
// between its top and bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hosts/sdl/window_fit.h"
#include "support/game_folder.h"
#include "support/runner.h"

namespace {

using sdlhost::kDrawnPart;

bool InPart(int x, int y) {
  return x >= kDrawnPart.x && x < kDrawnPart.x + kDrawnPart.w && y >= kDrawnPart.y &&
         y < kDrawnPart.y + kDrawnPart.h;
}

struct DrawnCase {
  int screenType;
  int seed;
};

TEST(DrawnPart, EverythingButFlyingShotsLiesInTheShownPart) {
  const DrawnCase cases[] = {{0, 11}, {0, 12}, {1, 13}, {1, 14}};
  for (const DrawnCase& c : cases) {
    SCOPED_TRACE("ScreenType " + std::to_string(c.screenType) + ", seed " + std::to_string(c.seed));
    TempDir dir;
    const std::string game = OwnGameFolder(dir);
    dir.Write("game/Setting.ini", "ScreenType=" + std::to_string(c.screenType) + "\r\n");
    const std::string mask = dir.File("drawn.bmp");
    const runner::RunResult r =
        runner::RunHeadless("", {"--random", std::to_string(c.seed), "--frames", "25000",
                                 "--lose-surfaces", "every:997", "--drawn", mask},
                            "", game);
    ASSERT_EQ(r.status, 0) << r.errors;
    int w = 0, h = 0;
    const std::vector<uint8_t> drawn = runner::ReadBmpIndices(mask, &w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    int left = w, right = 0, outsideByShots = 0, inside = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t v = drawn[y * w + x];
        if (!v) continue;
        if (v == 1) {
          EXPECT_TRUE(InPart(x, y)) << "drawn outside the part at (" << x << ", " << y << ")";
          left = std::min(left, x);
          right = std::max(right, x + 1);
          ++inside;
        } else {
          EXPECT_TRUE(y >= kDrawnPart.y && y < kDrawnPart.y + kDrawnPart.h)
              << "a shot above or below the part at (" << x << ", " << y << ")";
          outsideByShots += InPart(x, y) ? 0 : 1;
        }
      }
    }
    // Said when it passes too: what this run reached.
    std::printf("drawn x %d..%d (%d pixels), %d pixels beyond by flying shots\n", left, right,
                inside, outsideByShots);
    EXPECT_GT(inside, kDrawnPart.w * 100);  // a run that showed the match at all
  }
}

// --drawn is the union of exactly the pictures the dumps hold.
TEST(DrawnPart, TheMeasureIsTheUnionOfTheDumps) {
  TempDir dir;
  const std::string mask = dir.File("drawn.bmp");
  const runner::RunResult r = runner::RunHeadless(
      "", {"--random", "21", "--frames", "800", "--drawn", mask}, "0-799");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.pictures.size(), 800u);
  std::vector<uint8_t> fromDumps(320 * 240, 0);
  for (const auto& [frame, pixels] : r.pictures) {
    for (size_t i = 0; i < pixels.size(); ++i) fromDumps[i] |= pixels[i] ? 1 : 0;
  }
  int w = 0, h = 0;
  const std::vector<uint8_t> drawn = runner::ReadBmpIndices(mask, &w, &h);
  ASSERT_EQ(drawn.size(), fromDumps.size());
  long marked = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i] != 0, fromDumps[i] != 0) << "at (" << i % 320 << ", " << i / 320 << ")";
    marked += drawn[i] != 0;
  }
  std::printf("%ld pixels drawn in 800 frames\n", marked);
}

}  // namespace
