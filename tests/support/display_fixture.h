// A display object on the headless host, and sheets made on it, for tests of
// everything that draws.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "platform/faults.h"
#include "hosts/headless/headless.h"
#include "platform/window.h"

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
    ASSERT_EQ(plat::Display::Create(&lpDD), plat::kOk);
    ASSERT_EQ(lpDD->SetDisplayMode(320, 240, 8), plat::kOk);
  }

  void TearDown() override {
    for (Sheet* s : made_) DDReleaseSheet(*s);
    for (Sheet* s : made_) delete s;
    made_.clear();
    DDReleaseAll();
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
  }

  // A sheet of the given size; with a pattern, every pixel differs from its
  // neighbours and none is 0.
  Sheet& MakeSheet(int w, int h, bool pattern = false, bool keyed = false) {
    auto* sheet = new Sheet{};
    made_.push_back(sheet);
    EXPECT_TRUE(DDCreateSheet(*sheet, w, h, keyed ? 1 : 0, 0));
    if (pattern) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) Pixel(*sheet, x, y) = PatternAt(x, y);
      }
    }
    return *sheet;
  }

  static uint8_t PatternAt(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251 + 1); }

  static uint8_t& Pixel(Sheet& s, int x, int y) {
    return s.surface->Pixels()[static_cast<size_t>(y) * s.surface->Pitch() + x];
  }

  // The pixels of a sheet, row by row, without the pitch padding.
  static std::vector<uint8_t> Pixels(Sheet& s) {
    std::vector<uint8_t> out;
    for (int y = 0; y < s.surface->Height(); ++y) {
      for (int x = 0; x < s.surface->Width(); ++x) out.push_back(Pixel(s, x, y));
    }
    return out;
  }

 private:
  std::vector<Sheet*> made_;
};
