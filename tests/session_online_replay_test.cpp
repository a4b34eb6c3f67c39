// Replays of online matches cut short by the frame limit: the game runs up to
// 8 frames ahead of the last confirmed one on predicted pads, and both
// machines' recordings must end at, and check against, that confirmed frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/match_plan.h"
#include "support/online_pair.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

// The host picks two players, then both sides press now and then, so that
// predictions go wrong and the game runs ahead of what is confirmed.
std::string Presses(bool host) {
  plan::Script script;
  if (host) plan::ChooseMode(script, 2);
  const char* keys[] = {"Z", "X", "LEFT", "RIGHT", "UP", "DOWN"};
  for (int frame = 120, k = host ? 0 : 3; frame < 1500; frame += 17 + k % 11, ++k) {
    script.Press(frame, keys[k % 6]);
  }
  return script.Text();
}

// A state line without its frame number and traces: what a replay repeats.
std::string WithoutFrameAndTraces(const std::string& line) {
  const size_t comma = line.find(',');
  const size_t traces = line.rfind(",\"traces\":");
  return line.substr(comma, traces - comma);
}

TEST(OnlineReplay, AMatchCutShortPlaysBackOnBothMachines) {
  const struct {
    const char* name;
    std::vector<std::string> net;
  } conditions[] = {
      {"no conditioning", {}},
      {"40 ms delay, 20 ms jitter", {"--net-delay", "40", "--net-jitter", "20"}},
  };
  TempDir dir;
  int salt = 0;
  for (const auto& c : conditions) {
    SCOPED_TRACE(c.name);
    const std::string hostFile = dir.File("host" + std::to_string(salt) + ".replay");
    const std::string guestFile = dir.File("guest" + std::to_string(salt) + ".replay");
    std::vector<std::string> hostArgs = {"--frames", "1500", "--net-seed", "3", "--record", hostFile};
    std::vector<std::string> guestArgs = {"--frames", "1500", "--net-seed", "4", "--record", guestFile};
    hostArgs.insert(hostArgs.end(), c.net.begin(), c.net.end());
    guestArgs.insert(guestArgs.end(), c.net.begin(), c.net.end());
    const online_pair::Pair p = online_pair::Play(online_pair::FreshPort(40 + salt++), Presses(true),
                                                  hostArgs, Presses(false), guestArgs);
    ASSERT_EQ(p.host.status, 0) << p.host.errors;
    ASSERT_EQ(p.guest.status, 0) << p.guest.errors;
    for (const online_pair::Peer* peer : {&p.host, &p.guest}) {
      const std::string& file = peer == &p.host ? hostFile : guestFile;
      SCOPED_TRACE(file);
      const runner::RunResult back = runner::RunHeadless("", {"--replay", file});
      ASSERT_EQ(back.status, 0) << back.errors;
      // It goes through the machine's own confirmed frames (it may hold a
      // few confirmed after the last line was written).
      int load = 0;
      while (runner::JsonInt(peer->lines[load], "mode") == 0) ++load;
      ++load;
      ASSERT_GT(back.lines.size(), 1000u);
      const size_t common = std::min(back.lines.size(), peer->lines.size() - load);
      EXPECT_EQ(WithoutFrameAndTraces(back.lines[common - 1]),
                WithoutFrameAndTraces(peer->lines[load + common - 1]));
    }
  }
}

}  // namespace
