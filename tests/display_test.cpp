// Display set-up, lost surfaces and release.
#include <gtest/gtest.h>

#include "display/display.h"
#include "platform/faults.h"
#include "hosts/headless/headless.h"
#include "platform/window.h"
#include "shell/shell.h"

namespace {

class DisplaySetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
    TraceTakeNew();
  }
  void TearDown() override {
    DDReleaseAll();
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
  }
  DisplayMode modes_[2] = {{320, 240, 8}, {640, 480, 8}};
};

// A width of 319 is not a mode the headless display offers, so entry 0 is refused and DDSetScreen
// goes on to entry 1; the primary sheet, the back sheet and the back surface all take its 640 by
// 480 size.
TEST_F(DisplaySetUp, RefusedFirstModeFallsToTheLargeOne) {
  modes_[0].width = 319;
  EXPECT_TRUE(DDSetScreen(nullptr, modes_, 0, 1));
  EXPECT_EQ(sheetPrimary.width, 640);
  EXPECT_EQ(sheetPrimary.height, 480);
  EXPECT_EQ(sheetBack.width, 640);
  EXPECT_EQ(sheetBack.height, 480);
  EXPECT_EQ(sheetBack.surface->Width(), 640);
}

// Only two entries are checked: entry 0 reads blue 255 with flags 1, and entry 200 reads red 200,
// green 200, no blue. The palette must also be the one attached to the primary surface.
TEST_F(DisplaySetUp, InitialPaletteIsAGreenishRampWithBlueZero) {
  ASSERT_TRUE(DDSetScreen(nullptr, modes_, 0, 1));
  const plat::PaletteEntry* e = lpDDPalette->Entries();
  EXPECT_EQ((std::vector<int>{e[0].peRed, e[0].peGreen, e[0].peBlue, e[0].peFlags}),
            (std::vector<int>{0, 0, 255, 1}));
  EXPECT_EQ((std::vector<int>{e[200].peRed, e[200].peGreen, e[200].peBlue, e[200].peFlags}),
            (std::vector<int>{200, 200, 0, 1}));
  EXPECT_EQ(sheetPrimary.surface->AttachedPalette(), lpDDPalette);
}

TEST_F(DisplaySetUp, BothModesRefusedGiveTheModeErrorAndNoSurface) {
  // With only 800 by 600 on offer, neither mode is accepted. Exactly one trace,
  // SETDISPLAYMODE_ERR, must come out, and no surface may be left on the display.
  headless::SetModes({{800, 600}});
  EXPECT_FALSE(DDSetScreen(nullptr, modes_, 0, 1));
  EXPECT_EQ(TraceTakeNew(), std::vector<std::string>{"SETDISPLAYMODE_ERR"});
  EXPECT_EQ(sheetPrimary.surface, nullptr);
  EXPECT_TRUE(plat::CurrentDisplay()->Surfaces().empty());
}

// One set-up step that can fail: the trace name it must give, and a function that arms its fault
// in plat::faults.
struct StepFault {
  const char* trace;
  void (*inject)();
};

TEST_F(DisplaySetUp, EachFailingStepTracesItsNameAndReleasesCleanly) {
  const StepFault steps[] = {
      {"CREATEEX_ERR", [] { plat::faults.displayCreate = true; }},
      {"SETCOOPLEVEL_ERR", [] { plat::faults.cooperativeLevel = true; }},
      {"CREATESURFACE_ERR", [] { plat::faults.surfaceCreateAt = 1; }},
      {"GETATTACHEDSURFACE_ERR", [] { plat::faults.attachedSurface = true; }},
      {"CREATEPALETTE_ERR", [] { plat::faults.paletteCreateAt = 1; }},
      {"SETPALETTE_ERR", [] { plat::faults.setPalette = true; }},
  };
  for (const StepFault& step : steps) {
    SCOPED_TRACE(step.trace);
    // Faults are cleared on each pass, so each run of DDSetScreen fails at exactly one step.
    plat::faults = plat::Faults{};
    step.inject();
    EXPECT_FALSE(DDSetScreen(nullptr, modes_, 0, 1));
    EXPECT_EQ(TraceTakeNew(), std::vector<std::string>{step.trace});
    // Whatever was made is released, and nothing is left on the display object.
    testing::internal::CaptureStderr();
    DDReleaseAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(sheetPrimary.surface, nullptr);
    EXPECT_EQ(lpDDPalette, nullptr);
  }
}

// This surface is made straight on lpDD and belongs to no sheet. DDReleaseAll must write its
// release message to stderr and still clear lpDD.
TEST_F(DisplaySetUp, ALeakedSurfaceIsReportedAtRelease) {
  ASSERT_TRUE(DDSetScreen(nullptr, modes_, 0, 1));
  plat::Surface* leaked = nullptr;
  lpDD->CreateSurface(8, 8, false, &leaked);
  testing::internal::CaptureStderr();
  DDReleaseAll();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "DirectDraw: 解放漏れがあります\n");
  EXPECT_EQ(lpDD, nullptr);
}

// Every test here starts with a screen already set up. TearDown releases each sheet in sheets
// before the base TearDown's DDReleaseAll runs.
class RestoreLost : public DisplaySetUp {
 protected:
  void SetUp() override {
    DisplaySetUp::SetUp();
    ASSERT_TRUE(DDSetScreen(nullptr, modes_, 0, 1));
  }
  void TearDown() override {
    for (Sheet& s : sheets) DDReleaseSheet(s);
    DisplaySetUp::TearDown();
  }
};

TEST_F(RestoreLost, UploadsTheWholeWorkingPaletteAfterALostPrimary) {
  // Each entry gets red equal to its index, green 1 and blue 2. Entries 255 and 17 read back after
  // the restore show that the full table of 256 was uploaded.
  for (int i = 0; i < 256; ++i) palWork.entry[i] = plat::PaletteEntry{uint8_t(i), 1, 2, 1};
  sheetPrimary.surface->MarkLost();
  EXPECT_TRUE(DDRestoreLost());
  EXPECT_EQ(sheetPrimary.surface->IsLost(), plat::kOk);
  EXPECT_EQ(lpDDPalette->Entries()[255].peRed, 255);
  EXPECT_EQ(lpDDPalette->Entries()[17].peBlue, 2);
}

// Only a non-primary sheet is lost. DDRestoreLost still returns true, but the sheet stays lost and
// palWork entry 3 is not uploaded.
TEST_F(RestoreLost, NothingHappensWhileThePrimaryIsKept) {
  palWork.entry[3] = plat::PaletteEntry{9, 9, 9, 1};
  ASSERT_TRUE(DDCreateSheet(sheetLabels, 8, 8, 0, 0));
  sheetLabels.surface->MarkLost();
  EXPECT_TRUE(DDRestoreLost());
  EXPECT_EQ(sheetLabels.surface->IsLost(), plat::kErrSurfaceLost);
  EXPECT_NE(lpDDPalette->Entries()[3].peRed, 9);
}

TEST_F(RestoreLost, SystemMemorySheetsAreRestoredButNotRefilled) {
  // Neither sheet's file exists: a refill would fail the restore.
  ASSERT_TRUE(DDCreateSheet(sheetDigits, 8, 8, 0, 1));
  std::snprintf(sheetDigits.fileName, sizeof sheetDigits.fileName, "bmp\\no-such.bmp");
  ASSERT_TRUE(DDCreateSheet(sheetTitle, 8, 8, 0, 0));
  sheetPrimary.surface->MarkLost();
  sheetDigits.surface->MarkLost();
  EXPECT_TRUE(DDRestoreLost());
  EXPECT_EQ(sheetDigits.surface->IsLost(), plat::kOk);
  EXPECT_EQ(sheetTitle.surface->IsLost(), plat::kOk);  // not lost: left alone

  std::snprintf(sheetTitle.fileName, sizeof sheetTitle.fileName, "bmp\\no-such.bmp");
  sheetPrimary.surface->MarkLost();
  sheetTitle.surface->MarkLost();
  EXPECT_FALSE(DDRestoreLost());
}

}  // namespace
