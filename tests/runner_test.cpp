// The headless runner as tests and replays use it: options, scripts, exit
// status, and byte-identical output for the same arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

struct RunResult {
  int status;
  std::string state;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs torvane-headless in the game folder with a script and extra arguments.
RunResult RunHeadless(const TempDir& dir, const std::string& script, const std::string& args,
              const std::string& cwd = TORVANE_GAME_DIR) {
  dir.Write("script.txt", script);
  const std::string cmd = "cd '" + cwd + "' && '" + TORVANE_HEADLESS +
                          "' --script '" + dir.File("script.txt") + "' --state '" +
                          dir.File("state.jsonl") + "' " + args + " 2>'" + dir.File("err.txt") + "'";
  const int raw = std::system(cmd.c_str());
  return RunResult{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir.File("state.jsonl")),
                   ReadAll(dir.File("err.txt"))};
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(Runner, FramesEndTheRunLikeEscape) {
  TempDir dir;
  const RunResult r = RunHeadless(dir, "", "--frames 5");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.state), 5);
  EXPECT_EQ(r.state.rfind("{\"f\":4,", 0) == std::string::npos, true);
  EXPECT_NE(r.state.find("\n{\"f\":4,\"mode\":0,"), std::string::npos);
}

TEST(Runner, EscapeInTheScriptClosesBeforeThatFrame) {
  TempDir dir;
  const RunResult r = RunHeadless(dir, "# quit early\n\n3 ESCAPE\n", "--frames 50");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.state), 3);
}

// A game folder of its own: the real pictures and sounds, and a setting file.
std::string GameFolderWithSetting(const TempDir& dir, const std::string& setting) {
  const std::string game = dir.File("game");
  std::filesystem::create_directories(game);
  std::filesystem::create_directory_symlink(std::string(TORVANE_GAME_DIR) + "/bmp", game + "/bmp");
  std::filesystem::create_directory_symlink(std::string(TORVANE_GAME_DIR) + "/wave", game + "/wave");
  dir.Write("game/Setting.ini", setting);
  return game;
}

TEST(Runner, LargeScreenSettingStretchesOntoSixForty) {
  TempDir dir;
  const std::string game = GameFolderWithSetting(dir, "ScreenType=1\r\n");
  std::filesystem::create_directories(dir.File("dump"));
  const RunResult r = RunHeadless(dir, "", "--frames 60 --dump '" + dir.File("dump") + "' --dump-frames 59", game);
  ASSERT_EQ(r.status, 0) << r.err;
  // The start-up trace goes with frame 0.
  const std::string first = r.state.substr(0, r.state.find('\n'));
  EXPECT_NE(first.find("\"traces\":[\"lpSet->nScreenType = 1\"]"), std::string::npos) << first;
  const std::string bmp = ReadAll(dir.File("dump/frame-000059.bmp"));
  ASSERT_GT(bmp.size(), 26u);
  EXPECT_EQ(static_cast<uint8_t>(bmp[18]) | static_cast<uint8_t>(bmp[19]) << 8, 640);
  EXPECT_EQ(static_cast<uint8_t>(bmp[22]) | static_cast<uint8_t>(bmp[23]) << 8, 480);
}

TEST(Runner, MalformedScriptsAreRefusedWithTheirLine) {
  const char* scripts[] = {"0 LEFT\n5 NOSUCHKEY\n", "5 LEFT\n5 RIGHT\n", "x LEFT\n",
                           "0 J0X=70000\n", "0 J0B33\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    TempDir dir;
    const RunResult r = RunHeadless(dir, script, "--frames 5");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("line "), std::string::npos) << r.err;
    EXPECT_EQ(r.state, "");
  }
}

TEST(Runner, DeactivationStopsFramesUntilReactivated) {
  TempDir dir;
  const RunResult r = RunHeadless(dir, "", "--frames 8 --deactivate 2:5000");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.state), 8);
}

TEST(Runner, SameArgumentsGiveIdenticalStateAndPictures) {
  TempDir a, b;
  std::filesystem::create_directories(a.File("dump"));
  std::filesystem::create_directories(b.File("dump"));
  const std::string script = "0\n60 DOWN\n70\n80 Z\n90\n";
  const RunResult ra = RunHeadless(a, script, "--frames 200 --dump '" + a.File("dump") + "' --dump-frames 0,50-52,every:60");
  const RunResult rb = RunHeadless(b, script, "--frames 200 --dump '" + b.File("dump") + "' --dump-frames 0,50-52,every:60");
  ASSERT_EQ(ra.status, 0) << ra.err;
  EXPECT_EQ(ra.state, rb.state);
  int dumps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(a.File("dump"))) {
    const std::string name = entry.path().filename();
    EXPECT_EQ(ReadAll(entry.path()), ReadAll(b.File("dump/" + name))) << name;
    ++dumps;
  }
  EXPECT_EQ(dumps, 7);  // 0, 50, 51, 52, 60, 120, 180
}

TEST(Runner, FailuresEndWithStatusOneAndTheirMessage) {
  TempDir dir;
  const RunResult r = RunHeadless(dir, "", "--frames 5 --modes 800x600");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("SETDISPLAYMODE_ERR"), std::string::npos) << r.err;
}

}  // namespace
