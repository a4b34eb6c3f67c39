// Where the SDL host puts the picture: whole multiples of the game's 320 x 240
// pixels, whether the picture is 320 x 240 or its 640 x 480 stretch, and a
// window that fits the display's usable area.
#include "hosts/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace {

using sdlhost::Borders;
using sdlhost::Box;

struct PlaceCase {
  const char* what;
  Box usable;
  Borders borders;
  Box window;  // client area
};

TEST(WindowFit, WindowTakesTheLargestWholeScaleTheUsableAreaHolds) {
  const PlaceCase cases[] = {
      {"640 x 480 screen, no frame: 2x fills it", {0, 0, 640, 480}, {0, 0, 0, 0}, {0, 0, 640, 480}},
      {"640 x 480 screen with a title bar: 1x, centred",
       {0, 0, 640, 480},
       {24, 0, 0, 0},
       {160, 24 + 108, 320, 240}},
      {"640 x 480 less a panel: 1x", {0, 32, 640, 448}, {0, 0, 0, 0}, {160, 32 + 104, 320, 240}},
      {"1280 x 720: 3x", {0, 0, 1280, 720}, {0, 0, 0, 0}, {160, 0, 960, 720}},
      {"1920 x 1080 less a 40-pixel panel, with a frame: 4x",
       {0, 0, 1920, 1040},
       {30, 2, 2, 2},
       {2 + 318, 30 + 24, 1280, 960}},
      {"second display to the right",
       {1920, 0, 1280, 1024},
       {0, 0, 0, 0},
       {1920 + 0, 32, 1280, 960}},
      {"smaller than the game: still 1x, at the corner",
       {0, 0, 200, 100},
       {10, 1, 1, 1},
       {1, 10, 320, 240}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Box got = sdlhost::PlaceWindow(c.usable, c.borders);
    EXPECT_EQ(got.x, c.window.x);
    EXPECT_EQ(got.y, c.window.y);
    EXPECT_EQ(got.w, c.window.w);
    EXPECT_EQ(got.h, c.window.h);
  }
}

struct FitCase {
  int outW, outH;
  Box picture;
};

// The box does not depend on the picture's own size: both displays fill the
// same area, the 640 x 480 picture at halves of its own pixels.
TEST(WindowFit, PictureFillsTheSameWholeScaleBoxOnEitherDisplay) {
  const FitCase cases[] = {
      {1280, 720, {160, 0, 960, 720}}, {1920, 1080, {320, 60, 1280, 960}},
      {640, 480, {0, 0, 640, 480}},    {320, 240, {0, 0, 320, 240}},
      {960, 720, {0, 0, 960, 720}},    {300, 200, {-10, -20, 320, 240}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
    const Box got = sdlhost::FitPicture(c.outW, c.outH);
    EXPECT_EQ(got.x, c.picture.x);
    EXPECT_EQ(got.y, c.picture.y);
    EXPECT_EQ(got.w, c.picture.w);
    EXPECT_EQ(got.h, c.picture.h);
  }
}

struct PartCase {
  int outW, outH;
  int scale;
  int fieldTop, fieldHeight;  // the 160 x 160 field's rows on the output
  Box source;                 // the game pixels wholly on the output
};

// The drawn part fills the output at whole scales: the field is 640, 800 and
// 960 pixels tall on the common screens, and the picture around it shows
// where there is room.
TEST(WindowFit, DrawnPartFillsTheOutputAtTheLargestWholeScale) {
  const PartCase cases[] = {
      {1280, 720, 4, 40, 640, {0, 30, 320, 180}},
      {1280, 800, 5, 0, 800, {32, 40, 256, 160}},
      {1920, 1080, 6, 60, 960, {0, 30, 320, 180}},
      {640, 480, 2, 80, 320, {0, 0, 320, 240}},
      {1080, 1920, 4, 640, 640, {25, 0, 270, 240}},
      {1280, 640, 4, 0, 640, {0, 40, 320, 160}},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
    const sdlhost::Framing f = sdlhost::FramePart(c.outW, c.outH, sdlhost::kDrawnPart);
    EXPECT_EQ(f.scale, c.scale);
    EXPECT_EQ(f.picture.y + 40 * f.scale, c.fieldTop);
    EXPECT_EQ(160 * f.scale, c.fieldHeight);
    EXPECT_EQ(f.picture.x + 160 * f.scale, c.outW / 2);  // the field's middle in the middle
    EXPECT_EQ(f.source.x, c.source.x);
    EXPECT_EQ(f.source.y, c.source.y);
    EXPECT_EQ(f.source.w, c.source.w);
    EXPECT_EQ(f.source.h, c.source.h);
    // The shown pixels lie on the output, at the picture's place.
    EXPECT_EQ(f.screen.x, f.picture.x + f.source.x * f.scale);
    EXPECT_GE(f.screen.x, 0);
    EXPECT_LE(f.screen.x + f.screen.w, c.outW);
    EXPECT_GE(f.screen.y, 0);
    EXPECT_LE(f.screen.y + f.screen.h, c.outH);
  }
}

// The whole picture is one switch away, framed as it always was.
TEST(WindowFit, WholePictureFramesAsBefore) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {640, 480}, {300, 200}}) {
    const sdlhost::Framing f = sdlhost::FramePart(w, h, sdlhost::kWholePicture);
    const Box before = sdlhost::FitPicture(w, h);
    EXPECT_EQ(f.picture.x, before.x);
    EXPECT_EQ(f.picture.y, before.y);
    EXPECT_EQ(f.picture.w, before.w);
    EXPECT_EQ(f.scale, sdlhost::WholeScale(w, h));
  }
}

// A window of the drawn part's rows takes the scale the part would get.
TEST(WindowFit, WindowOfTheFieldRowsFollowsTheScreen) {
  const Box got = sdlhost::PlaceWindow({0, 0, 1280, 720}, {0, 0, 0, 0}, sdlhost::kWindowPart);
  EXPECT_EQ(got.w, 1280);
  EXPECT_EQ(got.h, 640);
  EXPECT_EQ(got.y, 40);
}

}  // namespace
