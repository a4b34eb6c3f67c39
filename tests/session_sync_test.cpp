// The runner's sync test: after every frame, the state of K frames back is
// loaded and those frames run again; whole matches in both modes must come
// out the same, and a record the list forgets must be caught by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/match_plan.h"
#include "support/runner.h"

namespace {

using runner::RunHeadless;

// Two players: the first on the keyboard, the second on joystick 0, both
// pressing at random.
std::string TwoPlayerScript() {
  plan::Script script;
  plan::ChooseMode(script, 2);
  const char* first[] = {"Z", "X", "LEFT", "RIGHT"};
  const char* second[] = {"J0B1", "J0B2", "J0X=0", "J0X=65535"};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int frame = 120; frame < 20000; frame += 2 + static_cast<int>(next(40))) {
    if (next(2)) script.Press(frame, first[next(4)]);
    if (next(2)) script.Press(frame, second[next(4)]);
  }
  return script.Text();
}

// Frames at which a match ended (the mode went back to the title).
std::vector<int> MatchEnds(const runner::RunResult& run) {
  std::vector<int> ends;
  long previous = 0;
  for (size_t f = 0; f < run.lines.size(); ++f) {
    const long mode = runner::JsonInt(run.lines[f], "mode");
    if (mode == 0 && previous != 0) ends.push_back(static_cast<int>(f));
    previous = mode;
  }
  return ends;
}

struct Match {
  const char* name;
  std::string script;
  std::vector<std::string> args;
  int wholeMatches;
};

TEST(SyncTest, WholeMatchesInBothModesRunAgainTheSame) {
  // --random 7 plays a one-player match to its end, then a two-player one.
  const Match matches[] = {
      {"random 7", "", {"--random", "7", "--frames", "14400"}, 2},
      {"two players", TwoPlayerScript(), {"--joysticks", "1", "--frames", "19500"}, 1},
  };
  for (const Match& m : matches) {
    const runner::RunResult plain = RunHeadless(m.script, m.args);
    ASSERT_EQ(plain.status, 0) << m.name << plain.errors;
    ASSERT_GE(MatchEnds(plain).size(), static_cast<size_t>(m.wholeMatches)) << m.name;
    for (const char* k : {"1", "8"}) {
      SCOPED_TRACE(std::string(m.name) + ", K=" + k);
      std::vector<std::string> args = m.args;
      args.insert(args.end(), {"--sync-test", k});
      const runner::RunResult synced = RunHeadless(m.script, args);
      EXPECT_EQ(synced.status, 0) << synced.errors;
      // Running frames again leaves no mark on what the run writes.
      EXPECT_EQ(synced.stateText, plain.stateText);
    }
  }
}

TEST(SyncTest, AForgottenRecordIsCaughtAndNamed) {
  struct Case {
    const char* record;
    const char* message;
  } cases[] = {
      {"ringAngle", "the record ringAngle differs"},
      {"timeLeft", "the record timeLeft differs"},
      {"random", "the records ringBalls, random differ"},
      {"titleCursor", "the record titleCursor differs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const runner::RunResult run =
        RunHeadless("", {"--random", "7", "--frames", "14400", "--sync-test", "8", "--fail",
                         std::string("unsaved:") + c.record});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("sync test: frame "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

TEST(SyncTest, RefusesANameThatIsNoRecord) {
  const runner::RunResult run =
      RunHeadless("", {"--frames", "5", "--sync-test", "1", "--fail", "unsaved:noSuchRecord"});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
