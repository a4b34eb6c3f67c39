// The headless runner as tests and replays use it: options, scripts, exit
// status, and byte-identical output for the same arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_folder.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

using runner::RunHeadless;
using runner::RunResult;

// Five frames give exactly five state lines numbered from 0, so the last starts with frame 4 in
// mode 0, and the limit ends the run with status 0.
TEST(Runner, FramesEndTheRunLikeEscape) {
  const RunResult r = RunHeadless("", {"--frames", "5"});
  EXPECT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 5u);
  EXPECT_EQ(r.lines[4].rfind("{\"f\":4,\"mode\":0,", 0), 0u);
}

TEST(Runner, EscapeInTheScriptClosesBeforeThatFrame) {
  // The comment and blank line are skipped; ESCAPE at frame 3 ends the run before that frame
  // writes a line, so only frames 0 to 2 appear despite the 50-frame limit.
  const RunResult r = RunHeadless("# quit early\n\n3 ESCAPE\n", {"--frames", "50"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.lines.size(), 3u);
}

TEST(Runner, LargeScreenSettingStretchesOntoSixForty) {
  TempDir dir;
  const std::string game = OwnGameFolder(dir);
  // The third argument to RunHeadless picks the frames to dump and the fourth is the game folder,
  // so frame 59's picture shows that ScreenType=1 gives 640 by 480.
  dir.Write("game/Setting.ini", "ScreenType=1\r\n");
  const RunResult r = RunHeadless("", {"--frames", "60"}, "59", game);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The start-up trace goes with frame 0.
  EXPECT_EQ(runner::JsonStrings(r.lines[0], "traces"),
            std::vector<std::string>{"lpSet->nScreenType = 1"});
  EXPECT_EQ(r.pictures.at(59).size(), 640u * 480u);
}

TEST(Runner, MalformedScriptsAreRefusedWithTheirLine) {
  // Each script holds one bad line: an unknown key, a repeated frame, a frame that is not a
  // number, or an out-of-range joystick value; each is refused before any frame runs.
  const char* scripts[] = {"0 LEFT\n5 NOSUCHKEY\n", "5 LEFT\n5 RIGHT\n", "x LEFT\n",
                           "0 J0X=70000\n", "0 J0B33\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const RunResult r = RunHeadless(script, {"--frames", "5"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("line "), std::string::npos) << r.errors;
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(Runner, DeactivationStopsFramesUntilReactivated) {
  // The frames during deactivation write no lines, so reactivation still leads to exactly eight.
  const RunResult r = RunHeadless("", {"--frames", "8", "--deactivate", "2:5000"});
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.lines.size(), 8u);
}

TEST(Runner, SameArgumentsGiveIdenticalStateAndPictures) {
  const std::string script = "0\n60 DOWN\n70\n80 Z\n90\n";
  // Two runs with the same script and arguments must match byte for byte in both state text and
  // dumped pictures.
  const RunResult a = RunHeadless(script, {"--frames", "200"}, "0,50-52,every:60");
  const RunResult b = RunHeadless(script, {"--frames", "200"}, "0,50-52,every:60");
  ASSERT_EQ(a.status, 0) << a.errors;
  EXPECT_EQ(a.stateText, b.stateText);
  EXPECT_EQ(a.dumpFiles, b.dumpFiles);
  EXPECT_EQ(a.dumpFiles.size(), 7u);  // 0, 50, 51, 52, 60, 120, 180
}

TEST(Runner, FailuresEndWithStatusOneAndTheirMessage) {
  // Offering only an 800x600 mode makes setting the display fail, which ends the run with status 1
  // and the game's error name.
  const RunResult r = RunHeadless("", {"--frames", "5", "--modes", "800x600"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("SETDISPLAYMODE_ERR"), std::string::npos) << r.errors;
}

TEST(Runner, AMissingFontFailsStartUpNamingTheFile) {
  TempDir dir;
  // Passing false builds a folder without the font picture, so start-up names both the error and
  // the file before any frame runs.
  const RunResult r = RunHeadless("", {"--frames", "5"}, "", OwnGameFolder(dir, false));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("LOADIMAGE_ERR"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("bmp/文字.bmp"), std::string::npos) << r.errors;
  EXPECT_TRUE(r.lines.empty());
}

}  // namespace
