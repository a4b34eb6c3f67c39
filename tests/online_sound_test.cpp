// The sounds of frames that run again: what a frame already played is not
// played again, and what only the corrected run makes is heard while the
// frame is at most 3 frames old.
#include <gtest/gtest.h>

#include <vector>

#include "session/online.h"

namespace {

// Runs frame `f` with the plays `groups`; the gate's answers, in order.
std::vector<bool> Played(uint32_t f, bool rerun, const std::vector<int>& groups) {
  OnlineSoundsBeginRun(f, rerun);
  std::vector<bool> heard;
  for (int g : groups) heard.push_back(OnlineSoundGate(g));
  return heard;
}

TEST(OnlineSound, RunsAgainHearOnlyWhatIsNewAndRecent) {
  online = OnlineSession{};
  online.playedSounds.assign(kRollbackRing, {});
  online.frameSounds.assign(kRollbackRing, {});
  online.frame = 11;  // frames 0..10 have run; 10 is the newest
  EXPECT_EQ(Played(10, false, {1, 4}), (std::vector<bool>{true, true}));
  EXPECT_EQ(Played(7, false, {2}), (std::vector<bool>{true}));
  EXPECT_EQ(Played(6, false, {}), (std::vector<bool>{}));
  const struct {
    const char* what;
    uint32_t frame;
    std::vector<int> plays;
    std::vector<bool> heard;
  } cases[] = {
      {"the same plays again: silent", 10, {1, 4}, {false, false}},
      {"a second play of a group heard once: heard", 10, {1, 1}, {false, true}},
      {"a new play 3 frames old: heard", 7, {2, 5}, {false, true}},
      {"a new play 4 frames old: silent", 6, {5}, {false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Played(c.frame, true, c.plays), c.heard) << c.what;
    // Whatever the run played is written down with the voice it took.
    EXPECT_EQ(OnlineFrameSounds(c.frame).size(), c.plays.size()) << c.what;
  }
  // A play heard in a run again counts as heard from then on.
  EXPECT_EQ(Played(10, true, {1, 1}), (std::vector<bool>{false, false}));
  online = OnlineSession{};
}

}  // namespace
