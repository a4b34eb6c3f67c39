// The title screen through the real frame loop. Frame 44 ends the fade-in;
// frame 45 takes the first press.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/runner.h"

namespace {

using runner::JsonInt;
using runner::Played;
using runner::RunResult;
using runner::RunHeadless;

// Fails the test unless the run exits with status 0, printing its errors, and writes exactly one
// line per frame. lines[f] then describes frame f.
RunResult RunTitle(const std::string& script, int frames) {
  RunResult run = RunHeadless(script, {"--frames", std::to_string(frames)});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(static_cast<int>(run.lines.size()), frames);
  return run;
}

// Frames in [from, to) whose line reports the group's sound, bounded by the lines actually
// produced.
std::vector<int> FramesWithSound(const RunResult& run, const char* group, int from, int to) {
  std::vector<int> frames;
  for (int f = from; f < to && f < static_cast<int>(run.lines.size()); ++f) {
    if (Played(run.lines[f], group)) frames.push_back(f);
  }
  return frames;
}

TEST(TitleScenario, FirstVisitChoosesOnePlayer) {
  // A script line sets the held keys from that frame on, and a bare frame number releases them.
  // Here Z is held for frame 45 only.
  RunResult run = RunTitle("45 Z\n46\n", 94);
  ASSERT_EQ(run.lines.size(), 94u);
  for (int f = 0; f < 44; ++f) {
    EXPECT_EQ(JsonInt(run.lines[f], "title.state"), 0) << f;
    EXPECT_EQ(JsonInt(run.lines[f], "palAnim"), 1) << f;
  }
  EXPECT_EQ(JsonInt(run.lines[44], "title.state"), 1);
  EXPECT_EQ(JsonInt(run.lines[44], "palAnim"), 0);
  EXPECT_EQ(JsonInt(run.lines[45], "title.state"), 2);
  EXPECT_EQ(JsonInt(run.lines[45], "title.x"), 96);
  EXPECT_EQ(JsonInt(run.lines[45], "title.y"), 168);
  EXPECT_TRUE(Played(run.lines[45], "sndHit"));
  EXPECT_EQ(JsonInt(run.lines[45], "palAnim"), 1);
  // Forty-five frames of fade-out, then one frame of unload.
  EXPECT_EQ(JsonInt(run.lines[89], "title.phase"), 1);
  // Frames 45 to 89 are the fade-out. Frame 90 unloads, and the play mode, 1 for the first row,
  // appears only on frame 91.
  EXPECT_EQ(JsonInt(run.lines[90], "title.phase"), -1);
  EXPECT_EQ(JsonInt(run.lines[90], "palAnim"), 0);
  EXPECT_EQ(JsonInt(run.lines[90], "mode"), 0);
  EXPECT_EQ(JsonInt(run.lines[91], "title.phase"), 0);
  EXPECT_EQ(JsonInt(run.lines[91], "mode"), 1);
  EXPECT_EQ(JsonInt(run.lines[91], "match.phase"), 0);
  // The first match frame both loads and runs the fade-in.
  EXPECT_EQ(JsonInt(run.lines[92], "match.phase"), 1);
  EXPECT_EQ(JsonInt(run.lines[92], "match.state"), 0);
  EXPECT_EQ(JsonInt(run.lines[92], "palAnim"), 1);
}

TEST(TitleScenario, DownThenButtonChoosesTwoPlayers) {
  // The move and its release take two frames, so every later step lands two frames later: mode 2
  // on 93, not 92.
  RunResult run = RunTitle("45 DOWN\n46\n47 Z\n48\n", 94);
  EXPECT_EQ(JsonInt(run.lines[45], "title.row"), 1);
  // Each row is 16 pixels below the last: 168 + 16 = 184.
  EXPECT_EQ(JsonInt(run.lines[45], "title.y"), 184);
  EXPECT_TRUE(Played(run.lines[45], "sndCursor"));
  EXPECT_EQ(JsonInt(run.lines[46], "title.state"), 1);
  EXPECT_EQ(JsonInt(run.lines[47], "title.state"), 2);
  EXPECT_EQ(JsonInt(run.lines[92], "mode"), 0);
  EXPECT_EQ(JsonInt(run.lines[93], "mode"), 2);
}

TEST(TitleScenario, MoveAndButtonInOneFrameChooseTheNewRow) {
  // Up from row 0 wraps to row 1, the last of two rows. The move is handled before the button in
  // the same frame.
  RunResult run = RunTitle("45 UP Z\n46\n", 93);
  EXPECT_EQ(JsonInt(run.lines[45], "title.row"), 1);
  EXPECT_TRUE(Played(run.lines[45], "sndCursor"));
  EXPECT_TRUE(Played(run.lines[45], "sndHit"));
  EXPECT_EQ(JsonInt(run.lines[92], "mode"), 2);
}

TEST(TitleScenario, HeldDownRepeatsAtTwentyFourThenEveryEight) {
  RunResult run = RunTitle("45 DOWN\n106\n", 110);
  // The first repeat comes 24 frames after the press (45 to 69), then one every 8 frames while
  // Down stays held until 106.
  std::vector<int> expect = {45, 69, 77, 85, 93, 101};
  EXPECT_EQ(FramesWithSound(run, "sndCursor", 0, 110), expect);
  for (size_t k = 0; k < expect.size(); ++k) {
    // With two rows, each repeat toggles between row 1 and row 0.
    EXPECT_EQ(JsonInt(run.lines[expect[k]], "title.row"), k % 2 == 0 ? 1 : 0) << expect[k];
  }
}

TEST(TitleScenario, LeftAndRightDoNothing) {
  RunResult run = RunTitle("45 LEFT\n46\n47 RIGHT\n48\n", 50);
  EXPECT_TRUE(FramesWithSound(run, "sndCursor", 0, 50).empty());
  EXPECT_EQ(JsonInt(run.lines[49], "title.row"), 0);
  EXPECT_EQ(JsonInt(run.lines[49], "title.col"), 0);
}

TEST(TitleScenario, FadeInIgnoresInputAndHeldButtonDoesNotChoose) {
  // Down and Z pressed during the fade-in; Z still held when the choice opens.
  RunResult run = RunTitle("10 DOWN Z\n11 Z\n60\n70 Z\n71\n", 72);
  for (int f = 0; f < 45; ++f) {
    EXPECT_EQ(JsonInt(run.lines[f], "title.row"), 0) << f;
    // Nothing plays during the fade-in, not even the cursor sound for the Down press.
    EXPECT_TRUE(runner::JsonStrings(run.lines[f], "sounds").empty()) << f;
  }
  for (int f = 45; f < 70; ++f) EXPECT_EQ(JsonInt(run.lines[f], "title.state"), 1) << f;
  EXPECT_EQ(JsonInt(run.lines[70], "title.state"), 2);
  EXPECT_TRUE(Played(run.lines[70], "sndHit"));
}

TEST(TitleScenario, SecondButtonDoesNothing) {
  RunResult run = RunTitle("45 X\n46\n", 50);
  // X leaves the menu waiting for a choice.
  EXPECT_EQ(JsonInt(run.lines[49], "title.state"), 1);
}

}  // namespace
