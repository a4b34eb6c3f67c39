// Online play between two headless runners on 127.0.0.1: whole two-player
// matches, with and without a poor network in between, confirm the same
// frames on both machines line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/match_plan.h"
#include "support/online_pair.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

using online_pair::Pair;

// Presses of one machine's own pad (arrows, Z, X), at random from frame 120.
void RandomPresses(plan::Script& script, uint32_t seed, int until) {
  const char* keys[] = {"Z", "X", "LEFT", "RIGHT", "UP", "DOWN"};
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int frame = 120; frame < until; frame += 2 + static_cast<int>(next(40))) {
    script.Press(frame, keys[next(6)]);
  }
}

constexpr int kFrames = 16000;

// The host picks two players on the title; then both press at random.
std::string HostScript() {
  plan::Script script;
  plan::ChooseMode(script, 2);
  RandomPresses(script, 12345, kFrames);
  return script.Text();
}

std::string GuestScript() {
  plan::Script script;
  RandomPresses(script, 777, kFrames);
  return script.Text();
}

// A state line without its frame number and traces: what a replay repeats.
std::string WithoutFrameAndTraces(const std::string& line) {
  const size_t comma = line.find(',');
  const size_t traces = line.rfind(",\"traces\":");
  return line.substr(comma, traces - comma);
}

int MatchesEnded(const std::vector<std::string>& lines, long mode) {
  int ends = 0;
  long previous = 0;
  for (const std::string& line : lines) {
    const long m = runner::JsonInt(line, "mode");
    if (m == 0 && previous == mode) ++ends;
    previous = m;
  }
  return ends;
}

TEST(OnlineRunner, TwoRunnersPlayWholeMatchesToTheSameConfirmedFrames) {
  const struct {
    const char* name;
    std::vector<std::string> net;
    int hostDelay;  // --delay of the host; the guest plays without
  } conditions[] = {
      {"no conditioning", {}, 0},
      {"60 ms delay, 20 ms jitter, 5% loss, reordering",
       {"--net-delay", "60", "--net-jitter", "20", "--net-loss", "5", "--net-reorder", "5"}, 0},
      {"the host with 3 frames of input delay, 40 ms each way",
       {"--net-delay", "40", "--net-dup", "5"}, 3},
  };
  int salt = 0;
  TempDir dir;
  for (const auto& c : conditions) {
    SCOPED_TRACE(c.name);
    const std::string replay = dir.File("guest" + std::to_string(salt) + ".replay");
    std::vector<std::string> hostArgs = {"--frames", std::to_string(kFrames), "--net-seed", "3"};
    std::vector<std::string> guestArgs = {"--frames", std::to_string(kFrames), "--net-seed", "4",
                                          "--record", replay};
    hostArgs.insert(hostArgs.end(), c.net.begin(), c.net.end());
    hostArgs.insert(hostArgs.end(), {"--delay", std::to_string(c.hostDelay)});
    guestArgs.insert(guestArgs.end(), c.net.begin(), c.net.end());
    const Pair p = online_pair::Play(online_pair::FreshPort(salt++), HostScript(), hostArgs,
                                     GuestScript(), guestArgs);
    ASSERT_EQ(p.host.status, 0) << p.host.errors;
    ASSERT_EQ(p.guest.status, 0) << p.guest.errors;
    ASSERT_EQ(p.host.lines.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(p.guest.stateText, p.host.stateText);
    EXPECT_GE(MatchesEnded(p.host.lines, 2), 1);
    // The host's DOWN on the title, read in frame 45, shows in frame 45 at
    // --delay 0, and N frames later at --delay N.
    constexpr int kDown = 8;
    EXPECT_EQ(runner::JsonInt(p.host.lines[44 + c.hostDelay], "pads.0.0") & kDown, 0);
    EXPECT_EQ(runner::JsonInt(p.host.lines[45 + c.hostDelay], "pads.0.0") & kDown, kDown);
    EXPECT_EQ(p.host.errors.find("out of sync"), std::string::npos) << p.host.errors;
    // The guest's recording of the first match, played back alone, goes
    // through the same frames to the same end.
    const runner::RunResult back = runner::RunHeadless("", {"--replay", replay});
    ASSERT_EQ(back.status, 0) << back.errors;
    int load = 0;
    while (runner::JsonInt(p.guest.lines[load], "mode") == 0) ++load;
    ++load;
    ASSERT_GT(back.lines.size(), 1000u);
    ASSERT_LE(load + back.lines.size(), p.guest.lines.size());
    for (size_t f = 0; f < back.lines.size(); ++f) {
      ASSERT_EQ(WithoutFrameAndTraces(back.lines[f]), WithoutFrameAndTraces(p.guest.lines[load + f]))
          << "replay frame " << f;
    }
    EXPECT_EQ(runner::JsonInt(back.lines.back(), "mode"), 0);
    // The sync test holds over the online match's inputs: every frame loaded
    // 8 frames back and run again comes out the same.
    const runner::RunResult synced = runner::RunHeadless("", {"--replay", replay, "--sync-test", "8"});
    EXPECT_EQ(synced.status, 0) << synced.errors;
    EXPECT_EQ(synced.stateText, back.stateText);
    if (!c.net.empty()) {
      // A poor network makes the machines guess wrong and go back.
      EXPECT_EQ(p.host.errors.find(" 0 rollbacks"), std::string::npos) << p.host.errors;
    }
  }
}

}  // namespace
