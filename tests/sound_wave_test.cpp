// The wave reader over well-formed and broken files, and the generated sounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "sound/sound.h"
#include "support/wave_maker.h"

namespace {

// PCM, mono, 22050 Hz, 8 bits: the 16-byte layout, then `extra` bytes more.
std::string Fmt(uint16_t tag = 1, size_t extra = 0) {
  // The 16-byte body is format tag, channels, rate, bytes a second, block size and bits; `extra`
  // zero bytes make the 18-, 20- and 40-byte variants the cases use.
  std::string f = Le16(tag) + Le16(1) + Le32(22050) + Le32(22050) + Le16(1) + Le16(8);
  return Chunk("fmt ", f + std::string(extra, '\0'));
}
const std::string kSamples = "\x80\x90\xA0\xB0\xC0";  // odd: a pad byte follows
std::string Data(int64_t size = -1) { return Chunk("data", kSamples, size); }

// The process id keeps test processes running side by side from writing the same file.
std::string TempPath() {
  return (std::filesystem::temp_directory_path() /
          ("torvane_wave_" + std::to_string(::getpid()) + ".wav"))
      .string();
}

// Goes through a real file so the bytes pass through WaveLoad's own file reading; the file is
// removed whether or not the load succeeds.
bool LoadBytes(const std::string& bytes, WaveData* wave) {
  const std::string path = TempPath();
  FILE* fp = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
  const bool ok = WaveLoad(path.c_str(), wave);
  std::filesystem::remove(path);
  return ok;
}

struct WaveCase {
  const char* name;
  std::string bytes;
  bool accepted;
};

}  // namespace

// Only 16- and 18-byte fmt chunks are taken; a chunk is checked against its parent's size, not the
// file's, so spare bytes in the file do not save a chunk that runs past the RIFF form; data is
// read only after fmt, and odd-length chunks and earlier data are skipped.
TEST(WaveLoad, RefusesBrokenFilesAndAcceptsGoodOnes) {
  const std::string body = Fmt() + Data();
  // The explicit RIFF sizes count 4 bytes of form type, the 24-byte fmt chunk and the 8-byte data
  // header, so 4 + 24 + 8 leaves the five samples and their pad byte outside the form.
  const WaveCase cases[] = {
      {"empty file", "", false},
      {"header cut short", std::string("RIFF\x10\0", 6), false},
      {"not RIFF", Chunk("RIFX", "WAVE" + body), false},
      {"not WAVE", Riff("AVI ", body), false},
      {"no fmt", Riff("WAVE", Data()), false},
      {"fmt of 20 bytes", Riff("WAVE", Fmt(1, 4) + Data()), false},
      {"fmt of 40 bytes", Riff("WAVE", Fmt(1, 24) + Data()), false},
      {"format tag 2", Riff("WAVE", Fmt(2) + Data()), false},
      {"data only before fmt", Riff("WAVE", Data() + Fmt()), false},
      {"data size beyond the file", Riff("WAVE", Fmt() + Data(1000)), false},
      {"data size beyond the file, RIFF too", Riff("WAVE", Fmt() + Data(1000), 4 + 24 + 8 + 1000),
       false},
      {"chunk past its parent, inside the file",
       Riff("WAVE", Fmt() + Chunk("LIST", "abcd", 400) + Data()) + std::string(500, '\0'), false},
      {"data past its parent, inside the file",
       Riff("WAVE", Fmt() + Data(), 4 + 24 + 8) + std::string(8, '\0'), false},
      {"16-byte fmt", Riff("WAVE", body), true},
      {"18-byte fmt", Riff("WAVE", Fmt(1, 2) + Data()), true},
      {"chunks between fmt and data",
       Riff("WAVE", Fmt() + Chunk("LIST", "odd") + Chunk("fact", "1234") + Data()), true},
      {"data before and after fmt", Riff("WAVE", Chunk("data", "zz") + body), true},
      {"other chunk before the RIFF form", Chunk("JUNK", "xx") + Riff("WAVE", body), true},
      {"bytes after the RIFF form", Riff("WAVE", body) + "trailing", true},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    WaveData wave{};
    wave.format.cbSize = 0xBEEF;
    const bool ok = LoadBytes(c.bytes, &wave);
    ASSERT_EQ(ok, c.accepted);
    if (!ok) {
      EXPECT_EQ(wave.samples, nullptr);
      continue;
    }
    EXPECT_EQ(wave.format.wFormatTag, 1);
    EXPECT_EQ(wave.format.nChannels, 1);
    EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.format.wBitsPerSample, 8);
    ASSERT_EQ(wave.size, kSamples.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(wave.samples), wave.size), kSamples);
    WaveFree(&wave);
  }
}

// A 16-byte fmt has no extra-size field, so the value set beforehand must survive; the 18-byte one
// reads the two zero bytes Fmt appends.
TEST(WaveLoad, SixteenByteFormatLeavesTheExtraSizeAlone) {
  WaveData wave{};
  wave.format.cbSize = 0xBEEF;
  ASSERT_TRUE(LoadBytes(Riff("WAVE", Fmt() + Data()), &wave));
  EXPECT_EQ(wave.format.cbSize, 0xBEEF);
  WaveFree(&wave);
  wave.format.cbSize = 0xBEEF;
  ASSERT_TRUE(LoadBytes(Riff("WAVE", Fmt(1, 2) + Data()), &wave));
  EXPECT_EQ(wave.format.cbSize, 0);
  WaveFree(&wave);
}

// The name is reported with forward slashes and followed by ": "; rfind from position 0 tests that
// the message starts with that text.
TEST(WaveLoad, RefusalSaysWhichFileAndWhy) {
  WaveData wave{};
  EXPECT_FALSE(WaveLoad("wave\\no such sound.wav", &wave));
  EXPECT_EQ(wave.samples, nullptr);
  EXPECT_EQ(plat::LastFileError().rfind("wave/no such sound.wav: ", 0), 0u);
  EXPECT_FALSE(LoadBytes(Riff("WAVE", Fmt() + Data(1000)), &wave));
  EXPECT_NE(plat::LastFileError().find("runs past"), std::string::npos) << plat::LastFileError();
  EXPECT_FALSE(LoadBytes(Riff("WAVE", Fmt(2) + Data()), &wave));
  EXPECT_NE(plat::LastFileError().find("not a PCM wave file"), std::string::npos);
}

// WaveFree clears samples, which makes freeing the same WaveData twice harmless.
TEST(WaveFree, SecondCallDoesNothing) {
  WaveData wave{};
  ASSERT_TRUE(LoadBytes(Riff("WAVE", Fmt() + Data()), &wave));
  WaveFree(&wave);
  EXPECT_EQ(wave.samples, nullptr);
  WaveFree(&wave);
  EXPECT_EQ(wave.samples, nullptr);
}

// The generated effects: the format the game asks for, the lengths they were
// designed with, and clean edges, no clipping, headroom and no DC offset.
TEST(GeneratedSounds, EveryEffectLoadsAndIsClean) {
  const struct {
    int minMs, maxMs;
  } lengths[9] = {{30, 50},   {60, 100},  {180, 220},  {400, 800}, {400, 800},
                  {400, 800}, {450, 550}, {900, 1100}, {80, 120}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(soundTable[i].fileName);
    WaveData wave{};
    ASSERT_TRUE(WaveLoad(soundTable[i].fileName, &wave));
    EXPECT_EQ(wave.format.wFormatTag, 1);
    EXPECT_EQ(wave.format.nChannels, 1);
    EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.format.wBitsPerSample, 8);
    EXPECT_EQ(wave.format.nBlockAlign, 1);
    // At 8-bit mono one byte is one frame, so size × 1000 / 22050 is the length in ms: 11025 bytes
    // is 500 ms.
    const int ms = static_cast<int>(wave.size * 1000 / 22050);
    EXPECT_GE(ms, lengths[i].minMs);
    EXPECT_LE(ms, lengths[i].maxMs);
    int64_t sum = 0;
    int lowest = 255, highest = 0;
    for (uint32_t k = 0; k < wave.size; ++k) {
      sum += wave.samples[k];
      lowest = std::min<int>(lowest, wave.samples[k]);
      highest = std::max<int>(highest, wave.samples[k]);
    }
    // Silence is 128; bytes at or below 8 or at or above 248 count as clipped.
    EXPECT_GT(lowest, 8) << "clipped low";
    EXPECT_LT(highest, 248) << "clipped high";
    // Each effect leaves room for those it can sound with, since the mixer
    // adds them and clips (sound_headroom_test.cpp adds them up): none reaches
    // half of full scale, and every one still swings over a sixth of it.
    EXPECT_GT(highest - lowest, 40) << "too quiet";
    EXPECT_LT(std::max(highest - 128, 128 - lowest), 64) << "no headroom";
    // The mean byte must sit within 1 of 128 and each end byte within 2 of it.
    EXPECT_NEAR(static_cast<double>(sum) / wave.size, 128.0, 1.0) << "DC offset";
    EXPECT_NEAR(wave.samples[0], 128, 2) << "click at the start";
    EXPECT_NEAR(wave.samples[wave.size - 1], 128, 2) << "click at the end";
    WaveFree(&wave);
  }
}
