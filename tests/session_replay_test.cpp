// Replays through the runner: a recorded match plays back to the same state
// lines and pictures, and every kind of bad file is refused by name, frame
// and reason with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session/session.h"
#include "support/replay_bytes.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

using runner::RunHeadless;
using namespace replay_bytes;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A state line without its frame number and traces: what a replay repeats.
std::string WithoutFrameAndTraces(const std::string& line) {
  const size_t comma = line.find(',');
  const size_t traces = line.rfind(",\"traces\":");
  return line.substr(comma, traces - comma);
}

// The first frame of the first match: the frame after the title hands over.
int MatchLoadFrame(const runner::RunResult& run) {
  for (size_t f = 0; f < run.lines.size(); ++f) {
    if (runner::JsonInt(run.lines[f], "mode") != 0) return static_cast<int>(f) + 1;
  }
  return -1;
}

struct Recorded {
  runner::RunResult live;
  std::string file;
};

Recorded Record(const TempDir& dir, const std::string& name, const std::string& script,
                std::vector<std::string> args, const std::string& dumpFrames) {
  Recorded r;
  r.file = dir.File(name);
  args.insert(args.end(), {"--record", r.file});
  r.live = RunHeadless(script, args, dumpFrames);
  return r;
}

TEST(Replay, PlaysBackTheMatchToTheSameStateLinesAndPictures) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> args;
  } cases[] = {
      // A whole one-player match, and a two-player one cut short by the frame limit.
      {"one player", "", {"--random", "7", "--frames", "6100"}},
      {"two players",
       "0\n45 DOWN\n47\n50 Z\n52\n200 Z J0B1\n203\n260 X J0X=0\n290\n",
       {"--joysticks", "1", "--frames", "3000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recorded rec = Record(dir, std::string(c.name) + ".replay", c.script, c.args, "every:50");
    ASSERT_EQ(rec.live.status, 0) << rec.live.errors;
    const int load = MatchLoadFrame(rec.live);
    ASSERT_GT(load, 0);
    std::string dumps;
    for (const auto& [frame, picture] : rec.live.pictures) {
      if (frame >= load) dumps += (dumps.empty() ? "" : ",") + std::to_string(frame - load);
    }
    const runner::RunResult back = RunHeadless("", {"--replay", rec.file}, dumps);
    ASSERT_EQ(back.status, 0) << back.errors;
    ASSERT_GT(back.lines.size(), 1000u);
    ASSERT_LE(load + back.lines.size(), rec.live.lines.size());
    for (size_t f = 0; f < back.lines.size(); ++f) {
      ASSERT_EQ(WithoutFrameAndTraces(back.lines[f]),
                WithoutFrameAndTraces(rec.live.lines[load + f]))
          << "replay frame " << f;
    }
    int compared = 0;
    for (const auto& [frame, picture] : rec.live.pictures) {
      const auto it = back.pictures.find(frame - load);
      if (frame < load || it == back.pictures.end()) continue;
      EXPECT_EQ(it->second, picture) << "live frame " << frame;
      ++compared;
    }
    EXPECT_GT(compared, 20);
  }
}

TEST(Replay, AMatchCutShortIsSavedUpToItsLastFrame) {
  TempDir dir;
  // --frames ends the run like Escape, in the middle of the first round.
  const Recorded rec = Record(dir, "cut.replay", "", {"--random", "7", "--frames", "900"}, "");
  ASSERT_EQ(rec.live.status, 0);
  const runner::RunResult back = RunHeadless("", {"--replay", rec.file}, "");
  ASSERT_EQ(back.status, 0) << back.errors;
  EXPECT_EQ(back.lines.size(), 900u - MatchLoadFrame(rec.live));
  EXPECT_EQ(WithoutFrameAndTraces(back.lines.back()), WithoutFrameAndTraces(rec.live.lines.back()));
}

TEST(Replay, AFileOfTheFormerFormatStillPlays) {
  TempDir dir;
  const Recorded rec = Record(dir, "new.replay", "", {"--random", "5", "--frames", "3000"}, "");
  ASSERT_EQ(rec.live.status, 0);
  const std::string file = ReadFile(rec.file);
  ASSERT_EQ(file[8], 2);
  dir.Write("old.replay", AsFormatOne(file, [](int, int) { return true; }));
  const runner::RunResult now = RunHeadless("", {"--replay", rec.file});
  const runner::RunResult old = RunHeadless("", {"--replay", dir.File("old.replay")});
  ASSERT_EQ(old.status, 0) << old.errors;
  EXPECT_EQ(old.stateText, now.stateText);
  EXPECT_EQ(old.lines.size(), 3000u - MatchLoadFrame(rec.live));
}

// Lost surfaces are the runner's own fault injection: the recorded match and
// its playback without losses must agree.
TEST(Replay, ARecordingWithLostSurfacesPlaysBack) {
  TempDir dir;
  const Recorded rec =
      Record(dir, "lost.replay", "", {"--random", "7", "--frames", "2000", "--lose-surfaces", "every:50"}, "");
  ASSERT_EQ(rec.live.status, 0) << rec.live.errors;
  const runner::RunResult back = RunHeadless("", {"--replay", rec.file});
  ASSERT_EQ(back.status, 0) << back.errors;
  EXPECT_EQ(back.lines.size(), 2000u - MatchLoadFrame(rec.live));
}

TEST(Replay, AnUnwritableRecordingIsReportedOnceAndTheGamePlaysOn) {
  const runner::RunResult run = RunHeadless(
      "", {"--random", "7", "--frames", "6100", "--record", "/proc/no/such/folder/x.replay"});
  EXPECT_EQ(run.status, 0) << run.errors;
  int reported = 0;
  for (const std::string& line : run.lines) {
    for (const std::string& trace : runner::JsonStrings(line, "traces")) {
      if (trace.find("replay not saved: /proc/no/such/folder/x.replay.part") == 0) ++reported;
    }
  }
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(run.lines.size(), 6100u);
}

TEST(Replay, BadFilesAreRefusedByNameFrameAndReason) {
  TempDir dir;
  const Recorded rec = Record(dir, "good.replay", "", {"--random", "7", "--frames", "900"}, "");
  ASSERT_EQ(rec.live.status, 0);
  const std::string good = ReadFile(rec.file);
  ASSERT_EQ(good[8], 2);
  const size_t frames = FramesStart(good);
  ASSERT_EQ(good[frames], 'F');
  const size_t versionAt = 11;
  const size_t displayAt = versionAt + static_cast<uint8_t>(good[10]);
  const size_t stateSizeAt = displayAt + 4;
  auto with = [](std::string file, size_t at, char byte) {
    file[at] = byte;
    return file;
  };
  // The same match as format 1 wrote it, whole, without its checksums, and
  // without the one after its last frame.
  const std::string plain = AsFormatOne(good, [](int, int) { return true; });
  const std::string unchecked = AsFormatOne(good, [](int, int) { return false; });
  const std::string noFinal = AsFormatOne(good, [](int i, int count) { return i + 1 < count; });
  const std::string ownVersion = good.substr(versionAt, static_cast<uint8_t>(good[10]));
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"text", "this is not a replay at all\n", "not a replay file"},
      {"header cut", good.substr(0, 12), ": truncated: the file ends in its header"},
      {"state cut", good.substr(0, frames - 100), ": truncated: the file ends in the saved state"},
      {"frames cut", good.substr(0, frames + 43),
       ": frame 5: truncated: the file ends inside the frame"},
      {"no end mark", good.substr(0, good.size() - 5),
       ": truncated: the file ends before its end mark"},
      {"newer format", with(good, 8, 3),
       "made by a newer version of the game (replay format 3; this one reads format 2)"},
      {"state changed", with(good, frames - 30, 0x55),
       ": corrupt: the saved state does not match its checksum"},
      {"unknown record", with(good, frames + 8 * 3, 'Z'), ": frame 3: corrupt: unknown record 0x5a"},
      {"pad out of range", with(good, frames + 1, 16),
       ": frame 0: corrupt: a pad value is out of range"},
      {"after the end", good + "x", ": corrupt: data follows the end mark"},
      {"other state size", with(good, stateSizeAt, static_cast<char>(good[stateSizeAt] + 4)),
       ": made by another version of the game, or corrupt: its saved state has "},
      // The header's other fields: another game version, named with ours,
      // and a display setting the game never has.
      {"other version", with(good, versionAt, '7'),
       ": made by another version of the game (version \"7" + ownVersion.substr(1) +
           "\"; this is version \"" + ownVersion + "\")"},
      {"display setting", with(good, displayAt, 2),
       ": corrupt: display setting 2 is not one the game has (0 or 1)"},
      // A take in the first round that the match never saw. Format 2 finds the
      // changed input in the hash of the next checksum, after 255 frames;
      // format 1 only when the state leaves the recording's path.
      {"an input changed", with(good, FrameAt(good, 230) + 2, 1),
       ": frame 255: corrupt: the file before this frame does not match its hash"},
      {"an input changed, format 1", with(plain, FrameAt(plain, 230) + 2, 1),
       ": frame 254: the game's state differs from the recording (checksum "},
      // The checksums are not optional, in either format.
      {"no checksum records", unchecked, ": frame 85: corrupt: the checksum record before it is missing"},
      {"no final checksum", noFinal, ": corrupt: the checksum after the last frame is missing"},
      {"a checksum out of place",
       plain.substr(0, FrameAt(plain, 3)) + std::string("C\0\0\0\0", 5) + plain.substr(FrameAt(plain, 3)),
       ": frame 3: corrupt: a checksum record is out of place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".replay");
    dir.Write(std::string(c.name) + ".replay", c.bytes);
    const runner::RunResult run = RunHeadless("", {"--replay", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(path + ":"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  // Files that cannot be read at all, and ones that are no files: a named pipe
  // must not keep the runner waiting.
  mkfifo(dir.File("pipe.replay").c_str(), 0600);
  std::filesystem::create_symlink("loop-b.replay", dir.File("loop-a.replay"));
  std::filesystem::create_symlink("loop-a.replay", dir.File("loop-b.replay"));
  const std::pair<std::string, const char*> unreadable[] = {
      {dir.File("missing.replay"), ": cannot be read (no such file)"},
      {dir.File("loop-a.replay"), ": cannot be read (Too many levels of symbolic links)"},
      {dir.Path(), ": not a regular file"},
      {dir.File("pipe.replay"), ": not a regular file"},
  };
  for (const auto& [path, message] : unreadable) {
    const runner::RunResult run = RunHeadless("", {"--replay", path});
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_NE(run.errors.find(path + message), std::string::npos) << run.errors;
  }
}

}  // namespace

namespace {

TEST(ReplayFolder, KeepsTheNewestFiftyRecordingsAndNothingElse) {
  TempDir dir;
  std::vector<std::string> names;
  for (int day = 1; day <= 28; ++day) {
    for (int hour : {9, 21}) {
      char name[64];
      std::snprintf(name, sizeof name, "202612%02d-%02d0000-00.replay", day, hour);
      names.push_back(name);
      dir.Write(name, "x");
    }
  }
  // Unfinished recordings, other files and replays the player named are kept.
  dir.Write("20260101-000000-00.replay.part", "x");
  dir.Write("notes.txt", "x");
  dir.Write("0-best-match.replay", "x");
  ReplayKeepNewest(dir.Path(), kReplaysKept);
  int kept = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const bool exists = std::filesystem::exists(dir.File(names[i]));
    EXPECT_EQ(exists, i >= names.size() - 50) << names[i];
    kept += exists;
  }
  EXPECT_EQ(kept, 50);
  EXPECT_TRUE(std::filesystem::exists(dir.File("20260101-000000-00.replay.part")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("notes.txt")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("0-best-match.replay")));
}

}  // namespace
