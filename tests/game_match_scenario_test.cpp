// Whole rounds and matches through the real frame loop, read back from the
// headless runner's state lines and pictures.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/match_plan.h"
#include "support/runner.h"

namespace {

using runner::FindFirst;
using runner::JsonInt;
using runner::Played;
using runner::RunResult;
using runner::RunHeadless;

long At(const RunResult& run, int frame, const char* path) {
  if (frame < 0 || frame >= static_cast<int>(run.lines.size())) {
    ADD_FAILURE() << "no frame " << frame << " for " << path;
    return -999999;
  }
  return JsonInt(run.lines[frame], path);
}

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

// The caption area above the ring's top ball: only the background and the
// captions are ever drawn there in the first round.
std::vector<uint8_t> CaptionBand(const std::vector<uint8_t>& picture) {
  std::vector<uint8_t> band;
  if (picture.size() < 320u * 240u) return band;
  for (int y = 40; y < 62; ++y) {
    for (int x = 120; x < 200; ++x) band.push_back(picture[y * 320 + x]);
  }
  return band;
}

TEST(MatchScenario, CaptionsAndTheFirstTimer) {
  plan::Script script;
  plan::ChooseMode(script, 2);
  RunResult first = RunHeadless(script.Text(), {"--frames", "400"});
  ASSERT_EQ(first.status, 0) << first.errors;
  std::vector<int> starts = plan::PlayStarts(first);
  ASSERT_FALSE(starts.empty());
  int play = starts[0];
  int roundStart = play - 101;
  EXPECT_EQ(At(first, roundStart - 1, "match.state"), 1);  // the last fade-in frame
  EXPECT_EQ(At(first, roundStart, "match.state"), 2);
  EXPECT_EQ(At(first, roundStart + 1, "match.stateFrames"), 1);
  EXPECT_EQ(At(first, play - 1, "match.stateFrames"), 0);
  EXPECT_EQ(At(first, play, "match.ringAngle"), 1);

  std::string frames;
  for (int f : {roundStart, roundStart + 1, play - 1, play, play + 100, play + 101, play + 102}) {
    frames += (frames.empty() ? "" : ",") + std::to_string(f);
  }
  RunResult run = RunHeadless(script.Text(), {"--frames", std::to_string(play + 110)}, frames);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.pictures.size(), 7u);
  std::vector<uint8_t> bare = CaptionBand(run.pictures[roundStart]);
  ASSERT_FALSE(bare.empty());
  EXPECT_NE(CaptionBand(run.pictures[roundStart + 1]), bare) << "first ready frame";
  EXPECT_NE(CaptionBand(run.pictures[play - 1]), bare) << "hundredth ready frame";
  EXPECT_NE(CaptionBand(run.pictures[play]), bare) << "first play frame";
  EXPECT_NE(CaptionBand(run.pictures[play + 100]), bare) << "101st play frame";
  EXPECT_EQ(CaptionBand(run.pictures[play + 101]), bare) << "102nd play frame";
  EXPECT_EQ(CaptionBand(run.pictures[play + 102]), bare);

  // The first round of a run shows 30 for one second.
  int thirty = 0;
  for (int f = play; f < play + 110; ++f) thirty += At(run, f, "match.timeLeft") == 30;
  EXPECT_EQ(thirty, 91);
  EXPECT_EQ(At(run, play + 91, "match.timeLeft"), 29);
}

// Frames in [from, to) whose sounds hold the group.
std::vector<int> SoundFrames(const RunResult& run, const char* group, int from, int to) {
  std::vector<int> out;
  for (int f = from; f < to && f < static_cast<int>(run.lines.size()); ++f) {
    if (Played(run.lines[f], group)) out.push_back(f);
  }
  return out;
}

// Checks a duel that starts at frame d: its winner, when shots shatter and who is hit.
void CheckDuel(const RunResult& run, int d, long winner, bool leftShotBreaks, bool rightShotBreaks,
               int leftHit, int rightHit) {
  SCOPED_TRACE("duel from frame " + std::to_string(d));
  EXPECT_EQ(At(run, d - 1, "match.state"), 4) << "the duel begins in the deciding frame";
  EXPECT_EQ(At(run, d, "match.winner"), winner);
  int travel1 = d + 91;
  EXPECT_EQ(At(run, travel1 - 1, "match.duelStep"), 2) << "change-over frame";
  EXPECT_EQ(At(run, travel1 + 7, "players.0.shot.4"), 0);
  EXPECT_EQ(At(run, travel1 + 7, "players.1.shot.4"), 0);
  EXPECT_EQ(At(run, travel1 + 8, "players.0.shot.4"), leftShotBreaks ? 1 : 0);
  EXPECT_EQ(At(run, travel1 + 8, "players.1.shot.4"), rightShotBreaks ? 1 : 0);
  for (int t = 1; t <= 200; ++t) {
    int f = travel1 + t - 1;
    EXPECT_EQ(At(run, f, "players.0.body.0") != 0, leftHit > 0 && t >= leftHit) << t;
    EXPECT_EQ(At(run, f, "players.1.body.0") != 0, rightHit > 0 && t >= rightHit) << t;
  }
  EXPECT_EQ(At(run, travel1 + 199, "match.duelStep"), 0);
  EXPECT_NE(At(run, travel1 + 199, "match.state"), 4);
}

struct Round {
  int play = 0;      // first play frame
  int decided = 0;   // frame that enters the duel
};

std::vector<Round> Rounds(const RunResult& run) {
  std::vector<Round> rounds;
  for (int p : plan::PlayStarts(run)) {
    Round r;
    r.play = p;
    r.decided = FindFirst(run, "match.state", 4, p);
    rounds.push_back(r);
  }
  return rounds;
}

TEST(MatchScenario, TwoPlayersWholeMatch) {
  plan::Script script;
  plan::ChooseMode(script, 2);
  std::vector<std::string> args = {"--joysticks", "1"};

  // Round 1: a ring on which both can build stacks of equal score.
  plan::Choice equal;
  int firstPlay = -1;
  for (int ms = 1000; ms < 1300 && firstPlay < 0; ++ms) {
    std::vector<std::string> tryArgs = With(args, {"--start-ms", std::to_string(ms)});
    RunResult r = RunHeadless(script.Text(), With(tryArgs, {"--frames", "300"}));
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<int> starts = plan::PlayStarts(r);
    ASSERT_FALSE(starts.empty());
    if (plan::ChooseEqual(plan::RingAt(r.lines[starts[0]]), &equal)) {
      firstPlay = starts[0];
      args = tryArgs;
    }
  }
  ASSERT_GE(firstPlay, 0) << "no ring with two equal stacks";
  int shotLeft1 = plan::AddLeft(script, firstPlay, equal.left);
  int shotRight1 = plan::AddRight(script, firstPlay, equal.right);

  // Round 2: nobody fires. Rounds 3 to 5: the first player alone. Each run
  // reaches one round further: a round takes at most 30 seconds of play.
  int lastPlay = firstPlay;
  std::vector<int> shots(6, -1);
  for (int round = 3; round <= 5; ++round) {
    RunResult r = RunHeadless(script.Text(), With(args, {"--frames", std::to_string(lastPlay + 4500)}));
    ASSERT_EQ(r.status, 0) << r.errors;
    std::vector<int> starts = plan::PlayStarts(r);
    ASSERT_GE(starts.size(), static_cast<size_t>(round)) << "round " << round;
    lastPlay = starts[round - 1];
    plan::Choice choice;
    ASSERT_TRUE(plan::ChooseLeft(plan::RingAt(r.lines[lastPlay]), &choice));
    shots[round] = plan::AddLeft(script, lastPlay, choice.left);
  }
  RunResult pass = RunHeadless(script.Text(), With(args, {"--frames", std::to_string(lastPlay + 1400)}));
  int result = FindFirst(pass, "match.state", 5);
  ASSERT_GT(result, 0);
  int dismiss = result + 21;
  script.Press(dismiss, "Z");
  RunResult run = RunHeadless(script.Text(), With(args, {"--frames", std::to_string(dismiss + 120)}));
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<Round> rounds = Rounds(run);
  ASSERT_EQ(rounds.size(), 5u);

  // Round 1: the second player plays on joystick 0; both fire equal scores.
  const Round& r1 = rounds[0];
  EXPECT_EQ(At(run, r1.play, "match.timeLeft"), 30);
  EXPECT_EQ(At(run, shotRight1, "players.1.fired"), 1);
  EXPECT_EQ(At(run, shotRight1, "players.1.count"), 3);
  EXPECT_EQ(At(run, shotLeft1, "players.0.fired"), 1);
  EXPECT_EQ(r1.decided, std::max(shotLeft1, shotRight1)) << "both fired: the duel begins at once";
  EXPECT_LE(At(run, r1.decided, "match.timeLeft"), 5);
  EXPECT_GT(At(run, r1.decided, "match.timeLeft"), 0);
  EXPECT_EQ(At(run, r1.decided, "players.0.score"), equal.leftScore);
  EXPECT_EQ(At(run, r1.decided, "players.1.score"), equal.rightScore);
  CheckDuel(run, r1.decided + 1, 3, true, true, 0, 0);
  // Both fired, so both shot sounds play at the duel's entry, the first player's first.
  std::vector<std::string> entry = runner::JsonStrings(run.lines[r1.decided + 1], "sounds");
  ASSERT_EQ(entry.size(), 2u);
  EXPECT_EQ(entry[0].rfind("sndShot", 0), 0u);
  EXPECT_EQ(entry[1].rfind("sndShot", 0), 0u);

  // Round 2: later rounds show 29 from the first play frame; time runs out.
  const Round& r2 = rounds[1];
  EXPECT_EQ(At(run, r2.play, "match.timeLeft"), 29);
  EXPECT_EQ(At(run, r2.decided, "match.timeLeft"), 0);
  EXPECT_EQ(At(run, r2.decided, "players.0.fired"), 0);
  EXPECT_EQ(At(run, r2.decided, "players.1.fired"), 0);
  CheckDuel(run, r2.decided + 1, 3, true, true, 0, 0);
  EXPECT_EQ(At(run, r2.decided + 291, "players.0.wins"), 0);
  EXPECT_EQ(At(run, r2.decided + 291, "players.1.wins"), 0);

  // Rounds 3 to 5: the first player fires alone; the shot clamps the time silently.
  for (int k = 2; k < 5; ++k) {
    const Round& r = rounds[k];
    int shot = shots[k + 1];
    SCOPED_TRACE("round " + std::to_string(k + 1));
    EXPECT_GT(At(run, shot - 1, "match.timeLeft"), 5);
    EXPECT_EQ(At(run, shot, "match.timeLeft"), 5);
    EXPECT_TRUE(Played(run.lines[shot], "sndOK"));
    std::vector<int> countdown = SoundFrames(run, "sndCountdown", r.play, r.decided + 1);
    ASSERT_EQ(countdown.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(run, countdown[i], "match.timeLeft"), 4 - i);
    EXPECT_EQ(countdown.back(), r.decided);
    CheckDuel(run, r.decided + 1, 0, false, true, 0, 40);
    int hit = r.decided + 1 + 91 + 39;
    EXPECT_TRUE(Played(run.lines[hit], k == 4 ? "sndLastScream" : "sndScream"));
    EXPECT_EQ(At(run, r.decided + 291, "players.0.wins"), k - 1);
  }

  // The result: the banner settles from 79 until the first button.
  EXPECT_EQ(result, rounds[4].decided + 291);
  EXPECT_EQ(At(run, result, "match.state"), 5);
  EXPECT_EQ(At(run, result + 1, "match.bannerShift"), 79);
  EXPECT_EQ(At(run, result + 1, "match.resultStep"), 1);
  EXPECT_EQ(At(run, dismiss - 1, "match.state"), 5);
  EXPECT_EQ(At(run, dismiss, "match.state"), 6);
  EXPECT_EQ(At(run, dismiss, "match.bannerShift"), 0);
  EXPECT_EQ(At(run, dismiss, "palAnim"), 1);
  EXPECT_EQ(At(run, dismiss + 44, "match.phase"), 1);
  EXPECT_EQ(At(run, dismiss + 45, "match.phase"), -1);
  EXPECT_EQ(At(run, dismiss + 45, "palAnim"), 0);
  EXPECT_EQ(At(run, dismiss + 46, "mode"), 0);
  // Back on the title, the cursor stands on the row chosen before.
  EXPECT_EQ(At(run, dismiss + 47, "title.phase"), 1);
  EXPECT_EQ(At(run, dismiss + 47, "title.state"), 0);
  EXPECT_EQ(At(run, dismiss + 47, "title.row"), 1);
  EXPECT_EQ(At(run, dismiss + 47 + 44, "title.state"), 1);
  EXPECT_EQ(At(run, dismiss + 47 + 45, "title.y"), 184);
}

TEST(MatchScenario, OnePlayerAgainstTheCpuToThreeWins) {
  plan::Script script;
  // Down twice wraps back to the upper row.
  script.Press(45, "DOWN");
  script.Press(47, "DOWN");
  script.Press(49, "Z");
  RunResult pass = RunHeadless(script.Text(), {"--frames", "20000"});
  ASSERT_EQ(pass.status, 0) << pass.errors;
  int result = FindFirst(pass, "match.state", 5);
  ASSERT_GT(result, 0) << "the CPU never won three rounds";
  EXPECT_EQ(At(pass, result, "players.1.wins"), 3);
  EXPECT_EQ(At(pass, result, "match.winner"), 1);
  EXPECT_EQ(At(pass, result, "players.1.side"), 1);
  // Nobody presses: the banner waits.
  EXPECT_EQ(At(pass, result + 200, "match.state"), 5);
  EXPECT_EQ(At(pass, result + 200, "match.bannerShift"), 0);

  int dismiss = result + 30;
  script.Press(dismiss, "Z");
  RunResult run = RunHeadless(script.Text(), {"--frames", std::to_string(dismiss + 140)});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(FindFirst(run, "mode", 1), 95);
  EXPECT_EQ(At(run, dismiss, "match.state"), 6);
  EXPECT_EQ(At(run, dismiss + 45, "match.phase"), -1);
  EXPECT_EQ(At(run, dismiss + 46, "mode"), 0);
  EXPECT_EQ(At(run, dismiss + 47, "title.row"), 0);
  EXPECT_EQ(At(run, dismiss + 47 + 45, "title.y"), 168);
}

TEST(MatchScenario, RandomRunsAreDeterministic) {
  std::vector<std::string> args = {"--random", "7", "--frames", "3000"};
  RunResult a = RunHeadless("", args, "500,1500,2999");
  RunResult b = RunHeadless("", args, "500,1500,2999");
  ASSERT_EQ(a.status, 0) << a.errors;
  ASSERT_EQ(a.lines.size(), 3000u);
  EXPECT_TRUE(a.stateText == b.stateText);
  EXPECT_EQ(a.pictures.size(), 3u);
  EXPECT_TRUE(a.pictures == b.pictures);
  // The random input does play: it leaves the title.
  EXPECT_TRUE(FindFirst(a, "mode", 1) >= 0 || FindFirst(a, "mode", 2) >= 0);
  RunResult c = RunHeadless("", {"--random", "8", "--frames", "3000"});
  EXPECT_FALSE(a.stateText == c.stateText);
}

}  // namespace
