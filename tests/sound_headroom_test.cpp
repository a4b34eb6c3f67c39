// Headroom of the sounds: the mixer adds the playing voices and clips the sum,
// so the loudest moments the game can make must stay below full scale. Checked
// twice: from the generated files, moment by moment, and in the mix of whole
// matches of both modes played through the headless runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/sound.h"
#include "support/runner.h"
#include "support/temp_dir.h"

namespace {

constexpr double kFullScale = 32767.0;

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The "data" chunk of a RIFF/WAVE file; empty when there is none.
std::string DataChunk(const std::string& file) {
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = Le(file, at + 4, 4);
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, size);
    at += 8 + size + (size & 1);
  }
  return {};
}

// A group's sound as the mixer adds it: 8-bit samples widened to 16 bits, at
// the group's volume.
std::vector<double> GroupSamples(int group) {
  std::string name = soundTable[group].fileName;
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string data = DataChunk(ReadFile(name));
  const double gain = std::pow(10.0, soundTable[group].volume / 2000.0);
  std::vector<double> out;
  for (char c : data) out.push_back(std::fabs((static_cast<uint8_t>(c) - 128) * 256.0 * gain));
  return out;
}

double Peak(const std::vector<double>& w) {
  return w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
}

// The loudest a sound can still be from t samples after its start on.
std::vector<double> TailPeaks(const std::vector<double>& w) {
  std::vector<double> tail(w.size() + 1, 0.0);
  for (size_t i = w.size(); i-- > 0;) tail[i] = std::max(w[i], tail[i + 1]);
  return tail;
}

double TailAt(const std::vector<double>& tail, size_t t) { return t < tail.size() ? tail[t] : 0.0; }

// The groups in the order of the sound table.
enum Group {
  kCursor,
  kHit,
  kOk,
  kShotRed,
  kShotBlue,
  kShotGreen,
  kScream,
  kLastScream,
  kCountdown
};

class SoundHeadroom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int g = 0; g < 9; ++g) sounds[g] = GroupSamples(g);
  }
  static std::vector<double> sounds[9];
};
std::vector<double> SoundHeadroom::sounds[9];

// Sounds that can start together, or close enough that their peaks may meet,
// count with their peaks; each count is how many voices can sound at once.
TEST_F(SoundHeadroom, PeaksThatCanMeetStayBelowFullScale) {
  for (int g = 0; g < 9; ++g) ASSERT_FALSE(sounds[g].empty()) << soundTable[g].fileName;
  struct Moment {
    const char* what;
    std::vector<std::pair<Group, int>> voices;
  };
  const Moment moments[] = {
      // Two quick presses of an arrow, and the first button on the second.
      {"title: two cursor blips and the choice", {{kCursor, 2}, {kHit, 1}}},
      // A CPU take sounds both hit voices; the other side fires twice; the
      // countdown beeps in the same frame.
      {"play: take, shots fired, countdown", {{kHit, 2}, {kOk, 2}, {kCountdown, 1}}},
      // Both contestants hit in one frame, one of them by the last round's shot.
      {"duel: a draw", {{kScream, 1}, {kLastScream, 1}}},
  };
  for (const Moment& m : moments) {
    double sum = 0;
    for (const auto& [group, count] : m.voices) sum += count * Peak(sounds[group]);
    EXPECT_LT(sum, kFullScale) << m.what;
  }
}

// The duel opens with both shots at once (two voices of one group when the
// colours agree); whatever the play started before still rings, no louder
// than its remaining tail.
TEST_F(SoundHeadroom, TheDuelsOpeningStaysBelowFullScale) {
  const std::vector<double> hitTail = TailPeaks(sounds[kHit]);
  const std::vector<double> okTail = TailPeaks(sounds[kOk]);
  const std::vector<double> countdownTail = TailPeaks(sounds[kCountdown]);
  const Group shots[] = {kShotRed, kShotBlue, kShotGreen};
  double loudest = 0;
  for (Group a : shots) {
    for (Group b : shots) {
      const size_t n = std::max(sounds[a].size(), sounds[b].size());
      for (size_t t = 0; t < n; ++t) {
        const double shotsNow = (t < sounds[a].size() ? sounds[a][t] : 0.0) +
                                (t < sounds[b].size() ? sounds[b][t] : 0.0);
        const double ringing =
            2 * TailAt(hitTail, t) + 2 * TailAt(okTail, t) + TailAt(countdownTail, t);
        loudest = std::max(loudest, shotsNow + ringing);
      }
    }
  }
  EXPECT_LT(loudest, kFullScale);
}

// Whole matches of both modes, mixed at the game's pace: not one sample at
// full scale. --random 7 plays a one-player match, a two-player match and a
// second one-player match within 20000 frames.
TEST(SoundMix, WholeMatchesOfBothModesNeverReachFullScale) {
  TempDir dir;
  const std::string wav = dir.File("mix.wav");
  runner::RunResult run =
      runner::RunHeadless("", {"--random", "7", "--frames", "20000", "--mix", wav});
  ASSERT_EQ(run.status, 0) << run.errors;

  // Matches that ran to their end: the mode went back to the title.
  int matchesEnded[3] = {0, 0, 0};
  int doubleHits = 0, duels = 0;
  long lastMode = 0;
  for (const std::string& line : run.lines) {
    const long mode = runner::JsonInt(line, "mode");
    if (mode == 0 && lastMode != 0) ++matchesEnded[lastMode];
    lastMode = mode;
    const std::vector<std::string> plays = runner::JsonStrings(line, "sounds");
    const auto hits = std::count_if(plays.begin(), plays.end(),
                                    [](const std::string& p) { return p.rfind("sndHit:", 0) == 0; });
    if (hits >= 2) ++doubleHits;  // both voices at once: a CPU take
    for (const char* shot : {"sndShotRed", "sndShotBlue", "sndShotGreen"})
      duels += runner::Played(line, shot);
  }
  EXPECT_GE(matchesEnded[1], 1);
  EXPECT_GE(matchesEnded[2], 1);
  EXPECT_GT(doubleHits, 0) << "no CPU take in the run";
  EXPECT_GT(duels, 0) << "no shot in the run";

  const std::string data = DataChunk(ReadFile(wav));
  ASSERT_EQ(Le(ReadFile(wav), 34, 2), 16u) << "16-bit samples";
  // 20000 frames at 85 per second, mono at 22050 Hz.
  ASSERT_EQ(data.size(), 2u * (20000u * 22050u / 85u));
  size_t fullScale = 0, heard = 0;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const int16_t s = static_cast<int16_t>(Le(data, i, 2));
    fullScale += s == 32767 || s == -32768;
    heard += s > 1000 || s < -1000;
  }
  EXPECT_EQ(fullScale, 0u);
  EXPECT_GT(heard, 22050u) << "the mix is nearly silent";
}

}  // namespace
