// Broken or odd files in a game folder: start-up names the file and says what
// is wrong with it, and never hangs. Optional files that cannot be used are
// ignored, with a trace that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"
#include "support/wave_maker.h"

namespace {

namespace fs = std::filesystem;

// A copy of the built game folder's pictures and sounds.
void CopyGame(const TempDir& game) {
  for (const char* sub : {"bmp", "wave"}) {
    fs::copy(fs::path(TORVANE_GAME_DIR) / sub, game.File(sub), fs::copy_options::recursive);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Replace(const TempDir& game, const std::string& name, const std::string& bytes) {
  fs::remove_all(game.File(name));
  game.Write(name, bytes);
}
void MakeDirectory(const TempDir& game, const std::string& name) {
  fs::remove_all(game.File(name));
  fs::create_directories(game.File(name));
}
void MakePipe(const TempDir& game, const std::string& name) {
  fs::remove_all(game.File(name));
  fs::create_directories(fs::path(game.File(name)).parent_path());
  ASSERT_EQ(mkfifo(game.File(name).c_str(), 0600), 0);
}

struct RefusalCase {
  const char* name;
  std::function<void(const TempDir&)> breakIt;
  int status;            // 1: start-up stops; 0: the file is ignored and the game runs
  const char* expected;  // in standard error when it stops, in the traces when it runs
};

TEST(RefusedFiles, StartUpNamesTheFileAndTheReason) {
  const std::string longLine(3000, '#');
  const RefusalCase cases[] = {
      {"wave of 12 bits", [](auto& g) { Replace(g, "wave/OK.wav", PcmWave(1, 22050, 12, 2, 100)); },
       1, "wave/OK.wav: has 12 bits per sample"},
      {"wave of 3 channels",
       [](auto& g) { Replace(g, "wave/OK.wav", PcmWave(3, 22050, 8, 3, 99)); }, 1,
       "wave/OK.wav: has 3 channels"},
      {"wave at 50 Hz", [](auto& g) { Replace(g, "wave/OK.wav", PcmWave(1, 50, 8, 1, 100)); }, 1,
       "wave/OK.wav: has a sample rate of 50 Hz"},
      {"wave with a wrong block size",
       [](auto& g) { Replace(g, "wave/OK.wav", PcmWave(2, 22050, 16, 2, 100)); }, 1,
       "wave/OK.wav: has a block size of 2 bytes"},
      {"wave without samples",
       [](auto& g) { Replace(g, "wave/OK.wav", PcmWave(1, 22050, 8, 1, 0)); }, 1,
       "wave/OK.wav: holds no samples"},
      {"directory for a picture", [](auto& g) { MakeDirectory(g, "bmp/文字.bmp"); }, 1,
       "bmp/文字.bmp: is a directory"},
      {"directory for a sound", [](auto& g) { MakeDirectory(g, "wave/OK.wav"); }, 1,
       "wave/OK.wav: is a directory"},
      {"pipe for a picture", [](auto& g) { MakePipe(g, "bmp/背景.bmp"); }, 1,
       "bmp/背景.bmp: is a named pipe"},
      {"pipe for a sound", [](auto& g) { MakePipe(g, "wave/OK.wav"); }, 1,
       "wave/OK.wav: is a named pipe"},
      {"pipe for the setting file", [](auto& g) { MakePipe(g, "Setting.ini"); }, 0,
       "Setting.ini: is a named pipe, not a regular file; the file is ignored"},
      {"pipe for the key file", [](auto& g) { MakePipe(g, "user_data/CustomKey.dat"); }, 0,
       "user_data/CustomKey.dat: is a named pipe, not a regular file; the built-in keys are used"},
      {"setting line too long before the =",
       [&](auto& g) { Replace(g, "Setting.ini", "; " + longLine + "\r\nScreenType=1\r\n"); }, 0,
       "Setting.ini: more than 2047 characters"},
      {"setting value too long",
       [&](auto& g) { Replace(g, "Setting.ini", "ScreenType=" + std::string(3000, '1')); }, 0,
       "Setting.ini: the value after \\\"=\\\" is longer than 2047 characters"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    CopyGame(game);
    c.breakIt(game);
    const ChildRun run = RunChild(
        game.Path(), {TORVANE_HEADLESS, "--frames", "2", "--state", game.File("state.jsonl")});
    EXPECT_EQ(run.status, c.status) << run.errors;
    const std::string seen = c.status == 1 ? run.errors : ReadFile(game.File("state.jsonl"));
    EXPECT_NE(seen.find(c.expected), std::string::npos) << seen.substr(0, 2000);
  }
}

// Nine small files at a tiny sample rate once took gigabytes at the output
// rate. Overlong ones are refused before any conversion, and the longest that
// are taken (60 s each) still start in little memory.
TEST(RefusedFiles, SlowRateSoundsStartInLittleMemory) {
  const long kLimitKilobytes = 200 * 1024;
  const struct {
    const char* name;
    size_t bytes;  // of 8-bit mono samples at 100 Hz
    int status;
    const char* expected;
  } cases[] = {
      {"300 KB each: refused", 300000, 1, "wave/カーソル移動.wav: lasts 3000 s at 100 Hz"},
      {"60 s each: taken", 6000, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    CopyGame(game);
    std::vector<fs::path> sounds(fs::directory_iterator(game.File("wave")), {});
    ASSERT_EQ(sounds.size(), 9u);
    for (const fs::path& sound : sounds) {
      Replace(game, "wave/" + sound.filename().string(), PcmWave(1, 100, 8, 1, c.bytes));
    }
    const ChildRun run = RunChild(game.Path(), {TORVANE_HEADLESS, "--frames", "2"});
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    EXPECT_LT(run.peakKilobytes, kLimitKilobytes);
  }
}

}  // namespace
