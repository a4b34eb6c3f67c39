// The runner's own refusals: empty file names, the heading of its failure
// report, and lost surfaces, which must leave the game's state as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runner.h"

namespace {

using runner::RunHeadless;

TEST(RunnerFailures, AnEmptyFileNameIsRefusedNotTakenAsNone) {
  for (const char* option : {"--replay", "--record", "--script", "--state", "--dump", "--mix"}) {
    SCOPED_TRACE(option);
    const runner::RunResult run = RunHeadless("", {option, "", "--frames", "5"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find(std::string("torvane-headless: bad value for ") + option + ": (empty)"),
              std::string::npos)
        << run.errors;
  }
}

TEST(RunnerFailures, AFailureIsHeadedWithTheRunnersName) {
  const runner::RunResult run = RunHeadless("", {"--fail", "display", "--frames", "5"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors.rfind("torvane-headless: stopped by a failure\n", 0), 0u) << run.errors;
}

// A restored surface used to write the whole working palette into the
// palette object, so after a fade's last step (which leaves palWork a step
// ahead of what is shown) the shown entries changed. The state lines do not
// show those entries; the sync test, which compares whole states, does.
TEST(RunnerFailures, LostSurfacesLeaveTheStateAsItWas) {
  const std::vector<std::string> base = {"--random", "7", "--frames", "3000"};
  std::vector<std::string> lost = base;
  lost.insert(lost.end(), {"--lose-surfaces", "every:50"});
  const runner::RunResult plain = RunHeadless("", base);
  const runner::RunResult withLosses = RunHeadless("", lost);
  ASSERT_EQ(withLosses.status, 0) << withLosses.errors;
  EXPECT_EQ(withLosses.stateText, plain.stateText);
  for (const char* k : {"1", "8"}) {
    std::vector<std::string> synced = lost;
    synced.insert(synced.end(), {"--sync-test", k});
    const runner::RunResult run = RunHeadless("", synced);
    EXPECT_EQ(run.status, 0) << "--sync-test " << k << ": " << run.errors;
  }
}

}  // namespace
