// The recorder's files: made exclusively beside another game's, never moved
// over a finished replay, written once a second, ended at the last recorded
// frame; the folder keeps the newest by when they were written and turns a
// crashed game's unfinished file into a replay that plays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "game/game.h"
#include "session/random.h"
#include "session/replay.h"
#include "session/replay_files.h"
#include "session/session.h"
#include "session/state.h"
#include "shell/shell.h"
#include "support/replay_bytes.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

using namespace replay_bytes;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The first frame of a match, in a world of plain globals.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nPlayMode = 1;
    matchPhase = 0;
    std::memset(players, 0, sizeof players);
    std::memset(ringBalls, 0, sizeof ringBalls);
    fadeOutAngle = 90.0;
    fadeInAngle = 0.0;
    stateFrames = ringAngle = timeLeft = winner = duelStep = duelFrames = resultStep = 0;
    bannerShift = 0;
    RandomSeed(11);
  }
  void TearDown() override {
    SessionRecordStop();
    nPlayMode = 0;
    matchPhase = 0;
    ringAngle = 0;
  }
  // Frames of the match as far as the recorder sees them: the ring turns.
  static void RecordFrames(int count) {
    for (int f = 0; f < count; ++f) {
      RecordBeforeFrame();
      ringAngle = (ringAngle + 1) % 360;
      RecordAfterFrame();
    }
  }
  static Replay Read(const std::string& path) {
    Replay replay;
    std::string error;
    EXPECT_TRUE(ReplayReadFile(path, &replay, &error)) << error;
    return replay;
  }
};

// Online, the game runs up to 8 frames past the last confirmed one on
// predicted pads; the recorder takes confirmed frames only, so a match cut
// short must end, and be checked, at the last of those.
TEST_F(RecorderTest, ACutShortRecordingEndsOnItsLastRecordedFrame) {
  TempDir dir;
  for (int frames : {100, 170, 1}) {
    SCOPED_TRACE(frames);
    const std::string path = dir.File(std::to_string(frames) + ".replay");
    SessionRecordToFile(path);
    ringAngle = 0;
    RecordFrames(frames);
    const uint32_t confirmed = StateChecksum();
    ringAngle = (ringAngle + 8) % 360;  // the predicted frames
    RecordEnd();
    const Replay replay = Read(path);
    EXPECT_EQ(replay.frameCount, static_cast<uint32_t>(frames));
    ASSERT_FALSE(replay.checksums.empty());
    EXPECT_EQ(replay.checksums.back().frames, static_cast<uint32_t>(frames));
    EXPECT_EQ(replay.checksums.back().checksum, confirmed);
  }
}

TEST_F(RecorderTest, WhatIsRecordedReachesTheDiskEveryEightyFiveFrames) {
  TempDir dir;
  const std::string path = dir.File("live.replay");
  SessionRecordToFile(path);
  struct Step {
    int frames;       // recorded so far
    uint32_t whole;   // frames a crash now would keep
  } steps[] = {{1, 0}, {84, 0}, {85, 85}, {169, 85}, {170, 170}};
  int done = 0;
  for (const Step& step : steps) {
    RecordFrames(step.frames - done);
    done = step.frames;
    const std::string part = ReadFile(path + ".part");
    uint32_t frames = 0;
    const size_t whole = ReplayWholePrefix(reinterpret_cast<const uint8_t*>(part.data()), part.size(), &frames);
    EXPECT_EQ(frames, step.whole) << "after " << step.frames << " frames";
    if (step.whole > 0) {
      EXPECT_EQ(whole, part.size()) << "after " << step.frames << " frames";
    }
  }
  RecordEnd();
  EXPECT_FALSE(Exists(path + ".part"));
  EXPECT_EQ(Read(path).frameCount, 170u);
}

std::string Stamp(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

// Another game in the same folder holds the first name of this second (and
// the next few) unfinished, and a finished replay sits under the second name:
// this game's match goes to the third, and neither of theirs is touched.
TEST_F(RecorderTest, ASecondGameInTheFolderTakesTheNextFreeName) {
  TempDir dir;
  std::vector<int> held;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 6; ++t) {
    const int fd = ReplayCreateLocked(ReplayNamed(dir.Path(), Stamp(t), 0) + ".part");
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(write(fd, "theirs", 6), 6);
    held.push_back(fd);
    dir.Write(std::filesystem::path(ReplayNamed(dir.Path(), Stamp(t), 1)).filename(), "finished");
  }
  SessionRecordToFolder(dir.Path());
  RecordFrames(90);
  RecordEnd();
  int ours = 0;
  for (std::time_t t = now; t < now + 6; ++t) {
    EXPECT_EQ(ReadFile(ReplayNamed(dir.Path(), Stamp(t), 0) + ".part"), "theirs");
    EXPECT_EQ(ReadFile(ReplayNamed(dir.Path(), Stamp(t), 1)), "finished");
    ours += Exists(ReplayNamed(dir.Path(), Stamp(t), 2));
  }
  EXPECT_EQ(ours, 1);
  for (int fd : held) close(fd);
}

TEST(ReplayFiles, AFinishedFileIsNeverReplaced) {
  TempDir dir;
  struct Case {
    const char* name;
    bool taken;
  } cases[] = {{"free", false}, {"taken", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = dir.File(std::string(c.name) + ".part");
    const std::string to = dir.File(std::string(c.name) + ".replay");
    dir.Write(std::string(c.name) + ".part", "new");
    if (c.taken) dir.Write(std::string(c.name) + ".replay", "old");
    errno = 0;
    EXPECT_EQ(ReplayRenameNoReplace(from, to), !c.taken);
    EXPECT_EQ(ReadFile(to), c.taken ? "old" : "new");
    EXPECT_EQ(Exists(from), c.taken);
    if (c.taken) {
      EXPECT_EQ(errno, EEXIST);
    }
  }
  // Made exclusively: a taken name is refused, never opened.
  dir.Write("made.part", "old");
  EXPECT_LT(ReplayCreateLocked(dir.File("made.part")), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(dir.File("made.part")), "old");
}

void SetWritten(const std::string& path, int minutesAgo) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

// A clock that was wrong once named 50 replays for 2099: kept by name, every
// new replay would be the oldest and go at once.
TEST(ReplayFolder, KeepsTheNewestWrittenAndNeverTheOneJustWritten) {
  TempDir dir;
  std::vector<std::string> future;
  for (int i = 0; i < 50; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "20990101-0000%02d-00.replay", i);
    dir.Write(name, "x");
    SetWritten(dir.File(name), 1000 - i);  // written in name order, long ago
    future.push_back(name);
  }
  const std::string fresh = "20261215-120000-00.replay";
  dir.Write(fresh, "x");
  ReplayKeepNewest(dir.Path(), kReplaysKept, dir.File(fresh));
  EXPECT_TRUE(Exists(dir.File(fresh)));
  EXPECT_FALSE(Exists(dir.File(future[0])));  // the first written
  for (size_t i = 1; i < future.size(); ++i) EXPECT_TRUE(Exists(dir.File(future[i]))) << future[i];
  // Even a file that says it was written before all the others stays when it
  // is the one just written; equal times go by name.
  const std::string odd = "20261215-120001-00.replay";
  dir.Write(odd, "x");
  SetWritten(dir.File(odd), 5000);
  for (size_t i = 1; i < future.size(); ++i) SetWritten(dir.File(future[i]), 100);
  SetWritten(dir.File(fresh), 100);
  ReplayKeepNewest(dir.Path(), kReplaysKept, dir.File(odd));
  EXPECT_TRUE(Exists(dir.File(odd)));
  EXPECT_FALSE(Exists(dir.File(future[1])));
  EXPECT_TRUE(Exists(dir.File(future[2])));
  EXPECT_TRUE(Exists(dir.File(fresh)));
}

// A kill -9 leaves the frames written up to the last second. On the next
// start each left-over becomes the replay of its whole seconds and plays back.
TEST(ReplayFolder, ALeftOverBecomesAReplayOfItsWholeSeconds) {
  TempDir work;
  const std::string recorded = work.File("whole.replay");
  const runner::RunResult live =
      runner::RunHeadless("", {"--random", "7", "--frames", "900", "--record", recorded});
  ASSERT_EQ(live.status, 0) << live.errors;
  const std::string good = ReadFile(recorded);
  Replay whole;
  std::string error;
  ASSERT_TRUE(ReplayReadFile(recorded, &whole, &error)) << error;
  const long lastWhole = whole.frameCount / 85 * 85;
  struct Case {
    const char* name;
    std::string bytes;
    long frames;  // those of the recovered replay; 0: removed
  } cases[] = {
      {"nothing written", "", 0},
      {"the header only", good.substr(0, FramesStart(good)), 0},
      {"less than a second", good.substr(0, FrameAt(good, 50)), 0},
      {"a second and a bit", good.substr(0, FrameAt(good, 100) + 3), 85},
      {"two seconds exactly", good.substr(0, FrameAt(good, 170)), 170},
      {"all but the end mark", good.substr(0, good.size() - 5), lastWhole},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "20261215-120000-%02d.replay", n++);
    dir.Write(std::string(name) + ".part", c.bytes);
  }
  // And one that a running game holds: not a left-over.
  dir.Write("20261215-130000-00.replay.part", good.substr(0, FrameAt(good, 100)));
  const int held = open(dir.File("20261215-130000-00.replay.part").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  ReplayRecoverFolder(dir.Path());
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char name[64];
    std::snprintf(name, sizeof name, "20261215-120000-%02d.replay", n++);
    EXPECT_FALSE(Exists(dir.File(std::string(name) + ".part")));
    EXPECT_EQ(Exists(dir.File(name)), c.frames > 0);
    if (c.frames == 0) continue;
    const runner::RunResult back = runner::RunHeadless("", {"--replay", dir.File(name)});
    EXPECT_EQ(back.status, 0) << back.errors;
    EXPECT_EQ(static_cast<long>(back.lines.size()), c.frames);
  }
  EXPECT_TRUE(Exists(dir.File("20261215-130000-00.replay.part")));
  EXPECT_FALSE(Exists(dir.File("20261215-130000-00.replay")));
  close(held);
}

// A forged file of 8-byte frames near the size cap: held as read, it takes
// its own size in memory, not 52 bytes a frame.
TEST_F(RecorderTest, AReplayTakesAboutItsFilesSizeInMemory) {
  GameState start;
  SaveState(&start);
  std::vector<uint8_t> file;
  ReplayEncodeHeader(&file, 0, start);
  uint32_t hash = kReplayHashStart;
  size_t hashed = 0;
  int32_t clock = 0;
  FrameInput input{};
  constexpr uint32_t kFrames = 5000000;
  file.reserve(kFrames * 8 + kFrames / 85 * 9 + 1024);
  for (uint32_t f = 1; f <= kFrames; ++f) {
    ReplayEncodeFrame(&file, input, &clock);
    if (f % 85 == 0 || f == kFrames) {
      hash = ReplayHashBytes(hash, file.data() + hashed, file.size() - hashed);
      hashed = file.size();
      ReplayEncodeChecksum(&file, 0, hash);
    }
  }
  ReplayEncodeEnd(&file, kFrames);
  ASSERT_LT(file.size(), kReplayMaxBytes);
  Replay replay;
  ReplayError error;
  ASSERT_TRUE(ReplayParse(file.data(), file.size(), &replay, &error)) << error.reason;
  EXPECT_EQ(replay.frameCount, kFrames);
  EXPECT_LE(ReplayHeldBytes(replay), file.size() + file.size() / 16);
  ReplayCursor cursor = ReplayFirstFrame(replay);
  FrameInput first{};
  EXPECT_TRUE(ReplayNextFrame(replay, &cursor, &first));
  EXPECT_EQ(cursor.frame, 1u);
}

}  // namespace
