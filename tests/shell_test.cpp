// Start-up, presentation and the window procedure, in process on the headless host.
#include <gtest/gtest.h>

#include "display/display.h"
#include "platform/display.h"
#include "platform/faults.h"
#include "hosts/blocking_loop.h"
#include "hosts/headless/headless.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace {

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
    displayModes[0] = DisplayMode{320, 240, 8};
    ASSERT_TRUE(plat::RegisterWindowClass("Torvane", WndProc, 101));
    hWndMain = plat::CreateGameWindow("Torvane", "Torvane", 100, 100, 320, 240);
    TraceTakeNew();
  }
  void TearDown() override {
    GameExit(hWndMain);
    nPlayMode = 0;
    bReady = 0;
    bActive = 0;
    plat::faults = plat::Faults{};
    plat::ResetWindowing();
  }
  // Starts the game and runs frames that draw no mode.
  void StartAndRunFrames(int frames) {
    ASSERT_TRUE(GameInit(hWndMain));
    nPlayMode = 7;
    plat::presentCounts = plat::PresentCounts{};
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(GameFrame());
  }
};

TEST_F(Shell, PresentsByCopyBelowEightyTwoHertzAndWhenUnknown) {
  for (uint32_t hz : {0u, 60u, 75u, 81u}) {
    SCOPED_TRACE(hz);
    TearDown();
    SetUp();
    headless::SetRefresh(hz);
    StartAndRunFrames(3);
    EXPECT_EQ(bLowRefresh, 1u);
    EXPECT_EQ(plat::presentCounts.copies, 3);
    EXPECT_EQ(plat::presentCounts.flips, 0);
  }
}

TEST_F(Shell, FlipsAtEightyFiveHertz) {
  headless::SetRefresh(85);
  StartAndRunFrames(3);
  EXPECT_EQ(bLowRefresh, 0u);
  EXPECT_EQ(plat::presentCounts.flips, 3);
  EXPECT_EQ(plat::presentCounts.copies, 0);
}

TEST_F(Shell, StretchesOnTheLargeScreenWhateverTheRefresh) {
  headless::SetRefresh(120);
  headless::SetModes({{640, 480}});
  StartAndRunFrames(2);
  EXPECT_EQ(bLowRefresh, 1u);
  EXPECT_EQ(plat::presentCounts.scaledCopies, 2);
  EXPECT_EQ(headless::PictureWidth(), 640);
}

TEST_F(Shell, StartUpLoadsTheBackgroundPaletteIntoBothTables) {
  ASSERT_TRUE(GameInit(hWndMain));
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(palWork.entry[i].peRed, palBase.entry[i].peRed);
    EXPECT_EQ(lpDDPalette->Entries()[i].peGreen, palBase.entry[i].peGreen);
  }
  EXPECT_EQ(palBase.entry[0].peFlags, plat::PC_RESERVED);
  EXPECT_NE(sheetFont.surface, nullptr);
}

TEST_F(Shell, AMissingFontEndsStartUpNamingTheFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("bmp"));
  std::filesystem::copy(std::string(TORVANE_GAME_DIR) + "/wave", dir.File("wave"));
  std::filesystem::copy_file(std::string(TORVANE_GAME_DIR) + "/bmp/背景.bmp", dir.File("bmp/背景.bmp"));
  InDir in(dir.Path());
  EXPECT_FALSE(GameInit(hWndMain));
  EXPECT_EQ(TraceTakeNew(), std::vector<std::string>{"LOADIMAGE_ERR"});
  testing::internal::CaptureStderr();
  TraceReportFailure();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("LOADIMAGE_ERR"), std::string::npos);
  EXPECT_NE(err.find("bmp/文字.bmp"), std::string::npos) << err;
}

TEST_F(Shell, WindowProcedureMessages) {
  ASSERT_TRUE(GameInit(hWndMain));
  WndProc(hWndMain, plat::kMsgActivateApp, 1, 0);
  EXPECT_EQ(bActive, 1);
  WndProc(hWndMain, plat::kMsgActivateApp, 0, 0);
  EXPECT_EQ(bActive, 0);

  // The window's own palette change is ignored; another window's re-attaches ours.
  sheetPrimary.surface->SetPalette(nullptr);
  WndProc(hWndMain, plat::kMsgPaletteChanged, reinterpret_cast<uintptr_t>(hWndMain), 0);
  EXPECT_EQ(sheetPrimary.surface->AttachedPalette(), nullptr);
  WndProc(hWndMain, plat::kMsgPaletteChanged, 0, 0);
  EXPECT_EQ(sheetPrimary.surface->AttachedPalette(), lpDDPalette);

  // Paint before start-up completed copies nothing; after, it shows the back buffer.
  plat::presentCounts = plat::PresentCounts{};
  WndProc(hWndMain, plat::kMsgMove, 0, 0);
  WndProc(hWndMain, plat::kMsgPaint, 0, 0);
  EXPECT_EQ(plat::presentCounts.scaledCopies, 0);
  bReady = 1;
  WndProc(hWndMain, plat::kMsgPaint, 0, 0);
  EXPECT_EQ(plat::presentCounts.scaledCopies, 1);

  // Escape posts a close; the default handling destroys the window, which quits with 0.
  WndProc(hWndMain, plat::kMsgKeyDown, 27, 0);
  plat::Msg msg{};
  ASSERT_TRUE(plat::PeekMessage(&msg));
  while (msg.message != plat::kMsgQuit) {
    plat::DispatchMessage(msg);
    ASSERT_TRUE(plat::PeekMessage(&msg));
  }
  EXPECT_EQ(msg.wParam, 0u);
}

}  // namespace

namespace {

// The whole program in process: deactivated after frame 3 for five virtual
// seconds, it runs no frame until reactivated, then goes on; Escape ends it with 0.
TEST(ShellLoop, NoFrameRunsWhileInactive) {
  headless::Reset(1000);
  plat::faults = plat::Faults{};
  plat::ResetWindowing();
  std::vector<uint32_t> presentedAt;
  headless::SetHooks(headless::Hooks{nullptr, [&](int frame) {
                                       presentedAt.push_back(headless::Now());
                                       if (frame == 3) headless::Deactivate(5000);
                                       if (frame == 6) plat::PostMessage(nullptr, plat::kMsgKeyDown, 27, 0);
                                     }});
  EXPECT_EQ(RunShellBlocking(), 0);
  headless::SetHooks(headless::Hooks{});
  ASSERT_EQ(presentedAt.size(), 7u);
  EXPECT_LT(presentedAt[3] - presentedAt[2], 100u);
  EXPECT_GE(presentedAt[4] - presentedAt[3], 5000u);  // the wait moved the clock on
  EXPECT_LT(presentedAt[5] - presentedAt[4], 100u);
  plat::ResetWindowing();
}

// The turns a host loops over: inactive, a turn runs no frame unless the
// driver plays on without focus (online); a quit ends with its status.
TEST(ShellLoop, TurnsFollowActivationAndTheDriver) {
  headless::Reset(1000);
  plat::faults = plat::Faults{};
  plat::ResetWindowing();
  static int frames;
  static bool unfocused;
  frames = 0;
  unfocused = false;
  const FrameDriver before = ShellFrameDriver();
  FrameDriver counting = before;
  counting.frame = [] { return ++frames, GameStep(true); };
  counting.playsUnfocused = [] { return unfocused; };
  ShellSetFrameDriver(counting);
  ASSERT_TRUE(ShellStart(nullptr));
  int status = -1;
  EXPECT_EQ(ShellRunTurn(&status), kTurnFrame);
  bActive = 0;
  EXPECT_EQ(ShellRunTurn(&status), kTurnIdle);
  EXPECT_EQ(frames, 1);
  unfocused = true;
  EXPECT_EQ(ShellRunTurn(&status), kTurnFrame);
  EXPECT_EQ(frames, 2);
  plat::PostQuitMessage(3);
  EXPECT_EQ(ShellRunTurn(&status), kTurnEnd);
  EXPECT_EQ(status, 3);
  ShellSetFrameDriver(before);
  nPlayMode = 0;
  bReady = 0;
  plat::ResetWindowing();
}

}  // namespace
