// user_data/options.ini: each usable line applies, each other line is skipped
// with its reason; an unusable file gives the defaults and a trace, never a
// hang or a failure; what the game writes it reads back unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/options.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

struct ParseCase {
  const char* text;
  GameOptions expected;
  std::vector<std::string> complaints;
};

GameOptions With(int32_t cpu, bool marks, int32_t volume, bool muted, bool full, bool whole) {
  return GameOptions{cpu, marks, volume, muted, full, whole};
}

TEST(OptionsFile, EachLineAppliesOrIsSkippedWithItsReason) {
  const GameOptions defaults;
  const ParseCase cases[] = {
      {"", defaults, {}},
      {"cpu = easy\nmarks = on\nvolume = 30\nmute = on\ndisplay = window\npicture = whole\n",
       With(kCpuEasy, true, 30, true, false, true), {}},
      {"  cpu=normal  # a comment\r\n\n# only a comment\nvolume\t=\t0\r\n",
       With(kCpuNormal, false, 0, false, true, false), {}},
      {"speed = 3\ncpu = easy\n", With(kCpuEasy, false, 100, false, true, false),
       {"line 1: unknown key \"speed\""}},
      {"volume = 35\nvolume = 110\nvolume = -10\nvolume = 1e2\nmarks = maybe\n", defaults,
       {"line 1: the volume is 0 to 100 in steps of 10, not \"35\"",
        "line 2: the volume is 0 to 100 in steps of 10, not \"110\"",
        "line 3: the volume is 0 to 100 in steps of 10, not \"-10\"",
        "line 4: the volume is 0 to 100 in steps of 10, not \"1e2\"",
        "line 5: colour marks are on or off, not \"maybe\""}},
      {"cpu = hard\njust words\n\x01\xff = 1\n", defaults,
       {"line 1: the CPU level must be arcade, normal or easy, not \"hard\"",
        "line 2: no \"=\" in \"just words\"", "line 3: unknown key \"??\""}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    GameOptions got;
    std::vector<std::string> complaints;
    OptionsParse(c.text, &got, &complaints);
    EXPECT_EQ(OptionsFormat(got), OptionsFormat(c.expected));
    EXPECT_EQ(complaints, c.complaints);
  }
}

TEST(OptionsFile, WhatIsWrittenReadsBackTheSame) {
  const GameOptions samples[] = {GameOptions{}, With(kCpuEasy, true, 0, true, false, true),
                                 With(kCpuNormal, false, 70, false, true, false)};
  for (const GameOptions& o : samples) {
    GameOptions again = With(kCpuArcade, !o.marks, 50, !o.muted, !o.fullScreen, !o.wholePicture);
    std::vector<std::string> complaints;
    OptionsParse(OptionsFormat(o), &again, &complaints);
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(OptionsFormat(again), OptionsFormat(o));
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The runner given an options file that cannot be used starts with the
// defaults (the arcade CPU: the same state lines as without the file) and a
// trace naming the file and the reason.
TEST(OptionsFile, AnUnusableFileGivesTheDefaultsAndATrace) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    void (*make)(const std::string& path);
    const char* trace;
  } cases[] = {
      {"directory", [](const std::string& p) { fs::create_directories(p); },
       "is a directory, not a file; the default options are used"},
      {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is a named pipe, not a regular file; the default options are used"},
      {"garbage",
       [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(300, '\xfe'); },
       "garbage.ini: line 1: no \\\"=\\\" in"},
      {"too long",
       [](const std::string& p) { std::ofstream(p) << std::string(70000, '#'); },
       "longer than 64 KB, so not an options file; the default options are used"},
  };
  TempDir work;
  const std::vector<std::string> plain = {TORVANE_HEADLESS, "--random", "5", "--frames", "400",
                                          "--state", work.File("plain.jsonl")};
  ASSERT_EQ(RunChild(TORVANE_GAME_DIR, plain).status, 0);
  const std::string expected = ReadAll(work.File("plain.jsonl"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = work.File(std::string(c.name) + ".ini");
    c.make(file);
    const std::string state = work.File(std::string(c.name) + ".jsonl");
    const ChildRun run =
        RunChild(TORVANE_GAME_DIR, {TORVANE_HEADLESS, "--random", "5", "--frames", "400",
                                    "--options", file, "--state", state});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string seen = ReadAll(state);
    EXPECT_NE(seen.find(c.trace), std::string::npos) << seen.substr(0, 600);
    // Past the first frame's traces, the run is the plain one.
    EXPECT_EQ(seen.substr(seen.find('\n')), expected.substr(expected.find('\n')));
  }
}

// The samples of a 16-bit WAV that the runner's --mix wrote (after its
// 44-byte header) that are not silent.
long LoudSamples(const std::string& wav) {
  long loud = 0;
  for (size_t at = 44; at + 1 < wav.size(); at += 2) {
    const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | wav[at + 1] << 8);
    loud += v != 0;
  }
  return loud;
}

// M mutes on any screen and is kept in the options file, so the next start
// is silent too; M again brings the sound back.
TEST(OptionsFile, MMutesAndTheNextStartStaysMuted) {
  TempDir work;
  const std::string options = work.File("options.ini");
  const std::string startMatch = "0\n30 M\n32\n60 Z\n62\n";
  const std::string justPlay = "0\n60 Z\n62\n";
  const struct {
    const char* name;
    std::string script;
    bool loud;
    const char* file;  // what the options file says after the run
  } runs[] = {
      {"M pressed", startMatch, false, "mute = on"},
      {"started again", justPlay, false, "mute = on"},
      {"M pressed again", startMatch, true, "mute = off"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    std::ofstream(work.File("script.txt")) << r.script;
    const std::string mix = work.File(std::string(r.name) + ".wav");
    const ChildRun run = RunChild(
        TORVANE_GAME_DIR, {TORVANE_HEADLESS, "--script", work.File("script.txt"), "--frames", "600",
                           "--options", options, "--mix", mix});
    ASSERT_EQ(run.status, 0) << run.errors;
    const long loud = LoudSamples(ReadAll(mix));
    EXPECT_EQ(loud > 0, r.loud) << loud << " samples not silent";
    EXPECT_NE(ReadAll(options).find(r.file), std::string::npos) << ReadAll(options);
  }
}

}  // namespace
