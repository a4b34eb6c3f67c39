// A script's keys and joysticks reach the pads through the whole program: the
// runner's state lines show `pads` as [dir, buttons, dirNumber, buttonLatch].
// The title screen filters `dir` and `buttons`; `dirNumber` is the read itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

class RunnerPadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game folder's art and sounds, but this folder's key file.
    ASSERT_EQ(symlink(TORVANE_GAME_DIR "/bmp", (dir_ + "/bmp").c_str()), 0);
    ASSERT_EQ(symlink(TORVANE_GAME_DIR "/wave", (dir_ + "/wave").c_str()), 0);
  }
  int Shell(const std::string& command) {
    int status = std::system(("cd '" + dir_ + "' && " + command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs the game in this folder on a script and gives each frame's two pads.
  std::vector<std::vector<std::vector<int>>> RunPads(const std::string& script, int frames,
                                                     int joysticks) {
    const runner::RunResult run = runner::RunHeadless(
        script, {"--frames", std::to_string(frames), "--joysticks", std::to_string(joysticks)}, "",
        dir_);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<std::vector<std::vector<int>>> result;
    for (const std::string& line : run.lines) {
      std::vector<std::vector<int>> two(2, std::vector<int>(4));
      for (int p = 0; p < 2; ++p) {
        for (int v = 0; v < 4; ++v) {
          two[p][v] = static_cast<int>(
              runner::JsonInt(line, "pads." + std::to_string(p) + "." + std::to_string(v)));
        }
      }
      result.push_back(two);
    }
    return result;
  }

  TempDir temp_;
  const std::string dir_ = temp_.Path();
};

constexpr int kDirNumber = 2;

TEST_F(RunnerPadsTest, FixedMappingReadsJoystickAndKeyboard) {
  const std::string script =
      "0 LEFT UP\n"
      "5 J0X=0 DOWN\n"        // the stick's direction wins over the arrow
      "10 J0Y=65535 RIGHT\n"  // the same with the stick down
      "15 RIGHT DOWN\n"       // stick centred: the arrows decide
      "20 J0X=10001 J0Y=55534\n";
  auto pads = RunPads(script, 25, 1);
  ASSERT_EQ(pads.size(), 25u);
  const struct {
    int frame, dirNumber;
  } expected[] = {{0, 1}, {4, 1}, {5, 4}, {10, 8}, {15, 9}, {20, 5}};
  for (const auto& e : expected) {
    EXPECT_EQ(pads[e.frame][0][kDirNumber], e.dirNumber) << "frame " << e.frame;
    EXPECT_EQ(pads[e.frame][1], (std::vector<int>{0, 0, 0, 0})) << "the second pad is not read";
  }
}

TEST_F(RunnerPadsTest, KeyFileSwitchesToTheConfiguredMapping) {
  ASSERT_EQ(Shell("'" TORVANE_KEYS "' preset keyboard"), 0);
  // Left beats right and up beats down in the configured mapping.
  auto pads = RunPads("0 LEFT RIGHT UP DOWN\n3 RIGHT DOWN\n6 A W\n", 9, 0);
  ASSERT_EQ(pads.size(), 9u);
  EXPECT_EQ(pads[0][0][kDirNumber], 1);
  EXPECT_EQ(pads[3][0][kDirNumber], 9);
  EXPECT_EQ(pads[6][0][kDirNumber], 5) << "the second player's keys do not move the first pad";
}

}  // namespace
