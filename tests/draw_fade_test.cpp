// Palette fades: the blend, and the quarter-sine weights step by step.
#include <gtest/gtest.h>

#include <vector>

#include "draw/draw.h"

namespace {

// Weights at 0, 2, 4, ..., 90 degrees. 30 degrees gives 127, not 128.
const int kWeights[46] = {0,   8,   17,  26,  35,  44,  53,  61,  70,  79,  87,  95,
                          104, 112, 120, 127, 135, 143, 150, 157, 164, 171, 177, 184,
                          190, 196, 201, 207, 212, 217, 221, 226, 230, 233, 237, 240,
                          243, 246, 248, 250, 252, 253, 254, 255, 255, 256};

// Entries 1 to 255 of src get distinct values. Entry 0 is kept as a probe for reading a step's
// weight back.
class PalFade : public testing::Test {
 protected:
  void SetUp() override {
    // Both angles are process-wide. Fade-out counts down from 90 degrees and fade-in up from 0,
    // each moving only when its own function is called.
    fadeOutAngle = 90.0;
    fadeInAngle = 0.0;
    for (int i = 0; i < 256; ++i) {
      src.entry[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i % 3)};
    }
    // Entry 0 lets a step's weight be read back: red 255 blended toward 0
    // gives weight - 1 (or 0), green 0 blended toward 255 gives 255 - weight.
    src.entry[0] = {255, 0, 0, 0};
  }

  // The angles are process-wide: leave them as a fresh start has them.
  void TearDown() override {
    fadeOutAngle = 90.0;
    fadeInAngle = 0.0;
  }

  // A red of 255 means the entry was left at its base, weight 256. Otherwise green was blended
  // toward 255, so for weight 127 green is 128, and 255 - 128 gives 127 back.
  static int WeightOf(const PaletteTable& p) {
    return p.entry[0].peRed == 255 ? 256 : 255 - p.entry[0].peGreen;
  }

  // Each call fades entries 0 to 15 toward red 0, green 255, blue 0 in steps of 2 degrees. It
  // records the probed weight and whether the call reported the fade finished.
  std::vector<int> RunFade(bool in, int calls, std::vector<bool>* done) {
    std::vector<int> weights;
    for (int k = 0; k < calls; ++k) {
      const bool finished = in ? PalFadeIn(dst, 0, 15, 0, 255, 0, 2.0, src)
                               : PalFadeOut(dst, 0, 15, 0, 255, 0, 2.0, src);
      weights.push_back(WeightOf(dst));
      done->push_back(finished);
    }
    return weights;
  }

  PaletteTable src{};
  PaletteTable dst{};
};

TEST_F(PalFade, FadeInStepsThroughTheWeightTable) {
  std::vector<bool> done;
  const std::vector<int> weights = RunFade(true, 90, &done);
  for (int k = 0; k < 90; ++k) {
    SCOPED_TRACE(k);
    // The first call already shows the 2-degree weight. The 45th reaches 90 degrees, returns true
    // and puts the angle back at 0, so calls 46 to 90 repeat the same weights.
    const int call = k % 45 + 1;  // a second fade-in follows the first
    EXPECT_EQ(weights[k], kWeights[call]);
    EXPECT_EQ(done[k], call == 45);
  }
  EXPECT_EQ(fadeInAngle, 0.0);
}

TEST_F(PalFade, FadeOutStepsBackThroughTheWeightTable) {
  std::vector<bool> done;
  const std::vector<int> weights = RunFade(false, 90, &done);
  for (int k = 0; k < 90; ++k) {
    SCOPED_TRACE(k);
    const int call = k % 45 + 1;
    // The first fade-out call shows the 88-degree weight and the 45th shows weight 0. The angle
    // then returns to 90 for the repeat.
    EXPECT_EQ(weights[k], kWeights[45 - call]);
    EXPECT_EQ(done[k], call == 45);
  }
  EXPECT_EQ(fadeOutAngle, 90.0);
}

TEST_F(PalFade, EndsRestoreBaseOrReachTheColour) {
  // A finished fade-in leaves entries 0 to 15 at their src colours. A finished fade-out leaves
  // them at the target colour, here black.
  for (int k = 0; k < 45; ++k) PalFadeIn(dst, 0, 15, 0, 0, 0, 2.0, src);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dst.entry[i].peRed, src.entry[i].peRed);
    EXPECT_EQ(dst.entry[i].peGreen, src.entry[i].peGreen);
    EXPECT_EQ(dst.entry[i].peBlue, src.entry[i].peBlue);
  }
  for (int k = 0; k < 45; ++k) PalFadeOut(dst, 0, 15, 0, 0, 0, 2.0, src);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dst.entry[i].peRed, 0);
    EXPECT_EQ(dst.entry[i].peGreen, 0);
    EXPECT_EQ(dst.entry[i].peBlue, 0);
  }
}

TEST_F(PalFade, AnInterruptedFadeContinuesFromItsAngle) {
  for (int k = 0; k < 10; ++k) PalFadeIn(dst, 0, 15, 0, 255, 0, 2.0, src);
  EXPECT_EQ(WeightOf(dst), kWeights[10]);
  // This single fade-out step moves only its own angle, from 90 to 88, giving kWeights[44]. The
  // next fade-in resumes at step 11 and returns false because it has not reached 90 yet.
  PalFadeOut(dst, 0, 15, 0, 255, 0, 2.0, src);  // the other fade has its own angle
  EXPECT_EQ(WeightOf(dst), kWeights[44]);
  EXPECT_FALSE(PalFadeIn(dst, 0, 15, 0, 255, 0, 2.0, src));
  EXPECT_EQ(WeightOf(dst), kWeights[11]);
}

TEST_F(PalFade, BlendCases) {
  struct Case {
    const char* name;
    int first, last, weight, red, green, blue;
    plat::PaletteEntry base;   // src entry 5
    plat::PaletteEntry want;   // dst entry 5
  };
  // Worked values: 200 × 127 / 256 = 99.2, kept as 99. Halfway to white, green is (100 + 255) / 2
  // = 177.5, kept as 177. Only each colour's low byte counts: 0x10A gives 10, -1 gives 255 and
  // 0x200 gives 0. Blended entries get flags 1. With first above last, nothing is blended, so
  // entry 5 keeps flags 2.
  const Case cases[] = {
      {"weight 256 keeps the base", 0, 15, 256, 0, 0, 0, {200, 10, 3, 0}, {200, 10, 3, 1}},
      {"weight 0 takes the colour", 0, 15, 0, 9, 8, 7, {200, 10, 3, 0}, {9, 8, 7, 1}},
      {"127 toward black", 0, 15, 127, 0, 0, 0, {200, 0, 0, 2}, {99, 0, 0, 1}},
      {"half way to white", 0, 15, 128, 255, 255, 255, {0, 100, 255, 0}, {127, 177, 255, 1}},
      {"colour taken as its low byte", 0, 15, 0, 0x10A, -1, 0x200, {1, 2, 3, 0},
       {10, 255, 0, 1}},
      {"outside the range untouched", 6, 15, 0, 0, 0, 0, {200, 10, 3, 2}, {200, 10, 3, 2}},
      {"first > last copies all", 15, 0, 0, 0, 0, 0, {200, 10, 3, 2}, {200, 10, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    src.entry[5] = c.base;
    dst = PaletteTable{};
    PalBlend(dst, c.first, c.last, c.weight, c.red, c.green, c.blue, src);
    EXPECT_EQ(dst.entry[5].peRed, c.want.peRed);
    EXPECT_EQ(dst.entry[5].peGreen, c.want.peGreen);
    EXPECT_EQ(dst.entry[5].peBlue, c.want.peBlue);
    EXPECT_EQ(dst.entry[5].peFlags, c.want.peFlags);
    // Everything outside first..last is an exact copy of src.
    for (int i = 0; i < 256; ++i) {
      // With first above last, no index is skipped here, so all 256 entries are compared.
      if (i >= c.first && i <= c.last) continue;
      SCOPED_TRACE(i);
      EXPECT_EQ(dst.entry[i].peRed, src.entry[i].peRed);
      EXPECT_EQ(dst.entry[i].peGreen, src.entry[i].peGreen);
      EXPECT_EQ(dst.entry[i].peBlue, src.entry[i].peBlue);
      EXPECT_EQ(dst.entry[i].peFlags, src.entry[i].peFlags);
    }
  }
}

}  // namespace
