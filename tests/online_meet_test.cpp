// Online play through the meeting point, on 127.0.0.1: two headless runners
// meet by room code and play to the same confirmed frames, directly after
// punching or through the relay; a guest that cannot start says why and
// exits with status 1 within the stated limit.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/meet_child.h"
#include "support/online_pair.h"
#include "support/temp_dir.h"

namespace {

constexpr int kFrames = 600;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RunResult {
  int status = -1;
  std::string errors;
  std::string state;
  double seconds = 0;
};

// One runner, killed after `limit` seconds, its standard error kept in `name`.err.
RunResult Runner(const TempDir& dir, const std::string& name, const std::string& args, int limit = 60,
                 const std::string& env = "") {
  const auto start = std::chrono::steady_clock::now();
  const std::string cmd = "cd '" TORVANE_GAME_DIR "' && " + env + " timeout -s KILL " + std::to_string(limit) +
                          " '" TORVANE_HEADLESS "' " + args + " --state '" + dir.File(name + ".jsonl") +
                          "' 2>'" + dir.File(name + ".err") + "'";
  const int rc = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.errors = ReadAll(dir.File(name + ".err"));
  r.state = ReadAll(dir.File(name + ".jsonl"));
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

// Polls a runner's log until `text` shows (true) or 10 s pass.
bool LogShows(const TempDir& dir, const std::string& name, const std::string& text) {
  for (int waited = 0; waited < 10000; waited += 50) {
    if (ReadAll(dir.File(name + ".err")).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The code the host printed, once it shows in its log (up to 10 s).
std::string RoomCode(const TempDir& dir) {
  const std::string marker = "room code ";
  for (int waited = 0; waited < 10000; waited += 50) {
    const std::string log = ReadAll(dir.File("host.err"));
    const size_t at = log.find(marker);
    if (at != std::string::npos && log.size() >= at + marker.size() + 6) {
      return log.substr(at + marker.size(), 6);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

struct PathCase {
  const char* name;
  const char* guestFlags;
  const char* saysBoth;  // what both machines' logs say of the path
  int salt;              // for the host's port
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class OnlineMeet : public ::testing::TestWithParam<PathCase> {};

TEST_P(OnlineMeet, TwoRunnersMeetByCodeAndPlayToTheSameConfirmedFrames) {
  MeetChild meet = MeetChildStart();
  ASSERT_NE(meet.port, 0) << meet.seen;
  const std::string where = "127.0.0.1:" + std::to_string(meet.port);
  TempDir dir;
  const std::string frames = " --frames " + std::to_string(kFrames);
  const std::string port = std::to_string(online_pair::FreshPort(40 + GetParam().salt));
  auto host = std::async(std::launch::async, [&] {
    return Runner(dir, "host", "--host " + port + " --meet " + where + " --random 3" + frames);
  });
  const std::string code = RoomCode(dir);
  ASSERT_EQ(code.size(), 6u) << ReadAll(dir.File("host.err"));
  const RunResult guest = Runner(dir, "guest", "--join " + code + " --meet " + where + " --random 4" +
                                             frames + " " + GetParam().guestFlags);
  const RunResult h = host.get();
  EXPECT_EQ(h.status, 0) << h.errors;
  EXPECT_EQ(guest.status, 0) << guest.errors;
  EXPECT_NE(h.errors.find(GetParam().saysBoth), std::string::npos) << h.errors;
  EXPECT_NE(guest.errors.find(GetParam().saysBoth), std::string::npos) << guest.errors;
  EXPECT_EQ(std::count(h.state.begin(), h.state.end(), '\n'), kFrames);
  EXPECT_EQ(h.state, guest.state);
  EXPECT_TRUE(MeetChildLogShows(&meet, "room " + code + " closed")) << meet.seen;
  EXPECT_EQ(MeetChildStop(&meet), 0);
  std::printf("%s: guest took %.1f s for %d frames\n", GetParam().name, guest.seconds, kFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OnlineMeet,
    ::testing::Values(PathCase{"Direct", "", "reached the other player directly", 1},
                      PathCase{"Relayed", "--net-relay",
                               "could not reach the other player directly; playing relayed", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineMeetRefusal, AGuestThatCannotStartSaysWhyAndExitsWithStatusOne) {
  MeetChild meet = MeetChildStart();
  ASSERT_NE(meet.port, 0) << meet.seen;
  const std::string where = "127.0.0.1:" + std::to_string(meet.port);
  // A port nobody listens on: the meeting point below ours, which the system gave us.
  const std::string silent = "127.0.0.1:" + std::to_string(meet.port == 1 ? 2 : meet.port - 1);
  const struct {
    std::string env;
    std::string args;
    std::string says;
    double limitSeconds;
  } cases[] = {
      {"", "--join ACDEFG --meet " + where, "no room ACDEFG at the meeting point " + where + " (it may have expired)", 5},
      {"TORVANE_MEET=" + where, "--join ACDEFG", "no room ACDEFG at the meeting point " + where, 5},
      {"", "--join acdefg --meet " + silent, "the meeting point at " + silent + " does not answer (waited 5 s)", 8},
      {"", "--join ABCDEF --meet " + where, "with --meet, --join wants a room code of six letters, not ABCDEF", 5},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const RunResult r = Runner(dir, "guest", c.args + " --frames 10", 30, c.env);
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.errors;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << c.args << "\n" << r.errors;
    EXPECT_LT(r.seconds, c.limitSeconds) << c.args;
  }
  EXPECT_EQ(MeetChildStop(&meet), 0);
}

TEST(OnlineMeetRefusal, AThirdMachineHearsTheRoomIsFull) {
  MeetChild meet = MeetChildStart();
  ASSERT_NE(meet.port, 0) << meet.seen;
  const std::string where = "127.0.0.1:" + std::to_string(meet.port);
  TempDir dir;
  const std::string frames = " --frames 8000";  // seconds of play, for the third to arrive in
  auto host = std::async(std::launch::async, [&] {
    return Runner(dir, "host", "--host " + std::to_string(online_pair::FreshPort(43)) + " --meet " + where +
                                   " --random 3" + frames);
  });
  const std::string code = RoomCode(dir);
  ASSERT_EQ(code.size(), 6u) << ReadAll(dir.File("host.err"));
  auto guest = std::async(std::launch::async, [&] {
    return Runner(dir, "guest", "--join " + code + " --meet " + where + " --random 4" + frames);
  });
  EXPECT_TRUE(LogShows(dir, "guest", "reached the other player")) << ReadAll(dir.File("guest.err"));
  const RunResult third = Runner(dir, "third", "--join " + code + " --meet " + where + " --frames 10", 30);
  EXPECT_EQ(third.status, 1) << third.errors;
  EXPECT_NE(third.errors.find("the room " + code + " is full"), std::string::npos) << third.errors;
  EXPECT_EQ(host.get().status, 0);
  EXPECT_EQ(guest.get().status, 0);
  EXPECT_TRUE(MeetChildLogShows(&meet, "room " + code + " refused 127.0.0.1:")) << meet.seen;
  EXPECT_EQ(MeetChildStop(&meet), 0);
}

}  // namespace
