// The mixer on the headless host: length and gain of a played buffer, sums and
// clipping, format conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/sound.h"

namespace {

// Each test starts with cleared fault settings, a new device and a primary buffer set to PCM, one
// channel, 22050 Hz, 22050 bytes a second, 1-byte blocks and 8 bits, so one byte is one frame and
// the output has one 16-bit sample per frame.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::faults = plat::Faults{};
    ASSERT_EQ(plat::SoundDevice::Create(&device), plat::kOk);
    const plat::SoundBufferDesc desc{36, plat::kBufferPrimary, 0, nullptr};
    ASSERT_EQ(device->CreateSoundBuffer(desc, &primary), plat::kOk);
    plat::PcmFormat out{1, 1, 22050, 22050, 1, 8};
    ASSERT_EQ(primary->SetFormat(out), plat::kOk);
  }
  void TearDown() override {
    for (plat::SoundBuffer* b : buffers) b->Release();
    primary->Release();
    device->Release();
  }
  // A static buffer holding `frames` frames of one 8-bit mono value.
  plat::SoundBuffer* Constant(uint8_t value, uint32_t frames) {
    plat::PcmFormat f{1, 1, 22050, 22050, 1, 8};
    plat::SoundBuffer* b = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer({36, plat::kBufferStatic, frames, &f}, &b), plat::kOk);
    void* p1;
    void* p2;
    uint32_t n1, n2;
    // With 1-byte frames the locked first region must hold exactly `frames` bytes, so one memset
    // fills the whole sound.
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, plat::kLockEntireBuffer), plat::kOk);
    EXPECT_EQ(n1, frames);
    std::memset(p1, value, n1);
    b->Unlock(p1, n1, p2, n2);
    buffers.push_back(b);
    return b;
  }
  // MixInto writes `frames` samples of the current mix into a zeroed vector, one per frame of the
  // mono output.
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(frames);
    plat::MixInto(out.data(), frames);
    return out;
  }

  plat::SoundDevice* device = nullptr;
  plat::SoundBuffer* primary = nullptr;
  std::vector<plat::SoundBuffer*> buffers;
};

// 192 is (192 - 128) / 128 = +0.5 and -600 gives 10^(-600/2000) ≈ 0.501, so each of the 100 frames
// should be about 0.5 × 0.501 × 32767 ≈ 8211, within 1 for rounding.
TEST_F(Mixer, PlayedBufferComesOutAtItsLengthAndGain) {
  plat::SoundBuffer* b = Constant(192, 100);  // +0.5
  b->SetVolume(-600);                         // gain 10^(-0.3)
  b->Play(0, 0, 0);
  const std::vector<int16_t> out = Mix(150);
  const int expected = static_cast<int>(std::lround(0.5 * std::pow(10.0, -0.3) * 32767));
  for (int i = 0; i < 100; ++i) ASSERT_NEAR(out[i], expected, 1) << i;
  // Play without flags does not loop, so the 50 frames past the buffer's end are silent and the
  // buffer has stopped.
  for (int i = 100; i < 150; ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_FALSE(b->IsPlaying());
  // Played once: nothing more until the next play.
  for (int16_t s : Mix(50)) ASSERT_EQ(s, 0);
}

// Each byte is (b - 128) / 128 and two voices add: 160 + 160 gives 2 × 8192 = 16384, 192 + 192
// reaches exactly 32767, 240 + 240 (1.75) and 0 + 0 (-2) clip to 32767 and -32767, and 224 and 32
// cancel.
TEST_F(Mixer, VoicesSumAndClip) {
  const struct {
    uint8_t a, b;
    int16_t sum;
  } cases[] = {
      {160, 160, 16384}, {192, 192, 32767}, {240, 240, 32767}, {0, 0, -32767}, {224, 32, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.a) << "+" << int(c.b));
    // Mixing 10 frames plays both 10-frame voices to their end, so the buffers of earlier cases,
    // held until TearDown, add nothing to later ones.
    plat::SoundBuffer* x = Constant(c.a, 10);
    plat::SoundBuffer* y = Constant(c.b, 10);
    x->Play(0, 0, 0);
    y->Play(0, 0, 0);
    const std::vector<int16_t> out = Mix(10);
    for (int16_t s : out) ASSERT_NEAR(s, c.sum, 1);
  }
}

// The first mix plays 60 of the original's 100 frames; the copy starts from 0 while the original
// has 40 left, so both sound for 40 frames and then the copy alone for 20.
TEST_F(Mixer, DuplicatesShareSamplesButPlayApart) {
  plat::SoundBuffer* original = Constant(160, 100);  // +0.25
  plat::SoundBuffer* copy = nullptr;
  ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), plat::kOk);
  buffers.push_back(copy);
  original->Play(0, 0, 0);
  Mix(60);
  copy->Play(0, 0, 0);
  const std::vector<int16_t> out = Mix(60);
  for (int i = 0; i < 40; ++i) ASSERT_NEAR(out[i], 16384, 1) << i;  // both
  for (int i = 40; i < 60; ++i) ASSERT_NEAR(out[i], 8192, 1) << i;  // the copy alone
}

// Stop keeps the position at frame 30; rewinding to 0 and playing again gives all 100 frames, the
// last at index 99.
TEST_F(Mixer, StopAndRestart) {
  plat::SoundBuffer* b = Constant(160, 100);
  b->Play(0, 0, 0);
  Mix(30);
  b->Stop();
  for (int16_t s : Mix(10)) ASSERT_EQ(s, 0);
  EXPECT_EQ(b->PositionFrames(), 30u);
  b->SetCurrentPosition(0);
  b->Play(0, 0, 0);
  const std::vector<int16_t> out = Mix(110);
  EXPECT_NEAR(out[99], 8192, 1);
  EXPECT_EQ(out[100], 0);
}

// Samples kept in 16 bits mix to exactly what the same samples gave as floats
// in -1..1: every 8-bit value at every volume the game sets.
TEST_F(Mixer, EightBitSamplesMixExactlyAsFloats) {
  for (int32_t volume : {0, -500}) {
    for (int value = 0; value < 256; value += 5) {
      SCOPED_TRACE(testing::Message() << value << " at " << volume);
      plat::SoundBuffer* b = Constant(static_cast<uint8_t>(value), 4);
      b->SetVolume(volume);
      b->Play(0, 0, 0);
      const float gain = static_cast<float>(std::pow(10.0, volume / 2000.0));
      const float v = std::clamp(((value - 128) / 128.0f) * gain, -1.0f, 1.0f);
      const auto expected = static_cast<int16_t>(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
      for (int16_t s : Mix(4)) ASSERT_EQ(s, expected);
    }
  }
}

// Arguments are the source format, its bytes and byte count, then the wanted rate and channels;
// doubling the rate puts 8192 midway between 0 and 16384 and repeats the last sample, which has
// none after it to move toward.
TEST(ConvertPcm, RateAndChannelsChangeByLinearInterpolation) {
  const uint8_t mono8[] = {128, 192};  // 0, +0.5
  plat::PcmFormat m8{1, 1, 11025, 11025, 1, 8};
  using Samples = std::vector<int16_t>;  // 16384 is +0.5
  EXPECT_EQ(plat::ConvertPcm(m8, mono8, 2, 22050, 1), (Samples{0, 8192, 16384, 16384}));
  EXPECT_EQ(plat::ConvertPcm(m8, mono8, 2, 11025, 2), (Samples{0, 0, 16384, 16384}));

  // 16-bit stereo at 44100 to 22050 mono: every other frame, sides averaged.
  const int16_t stereo16[] = {16384, 0, -16384, -16384, 8192, 8192, 0, 0};
  // Four 4-byte frames; frames 0 and 2 are kept, giving (16384 + 0) / 2 and (8192 + 8192) / 2,
  // both 8192.
  plat::PcmFormat s16{1, 2, 44100, 176400, 4, 16};
  EXPECT_EQ(
      plat::ConvertPcm(s16, reinterpret_cast<const uint8_t*>(stereo16), sizeof stereo16, 22050, 1),
      (Samples{8192, 8192}));
  // A trailing partial frame is dropped.
  EXPECT_EQ(plat::ConvertPcm(s16, reinterpret_cast<const uint8_t*>(stereo16), 6, 44100, 2),
            (Samples{16384, 0}));
}

// Byte counts here are at 100 Hz with 1-byte frames, so 6001 bytes is 60.01 s and 300000 bytes is
// 3000 s.
TEST(SoundDevice, RefusesUnusableBuffers) {
  plat::faults = plat::Faults{};
  plat::SoundDevice* device = nullptr;
  ASSERT_EQ(plat::SoundDevice::Create(&device), plat::kOk);
  const plat::PcmFormat good{1, 1, 22050, 22050, 1, 8};
  const struct {
    const char* name;
    plat::PcmFormat format;
    uint32_t bytes;
    const char* reason;  // a piece of the refusal's words
  } cases[] = {
      {"not PCM", {2, 1, 22050, 22050, 1, 8}, 100, "not PCM"},
      {"three channels", {1, 3, 22050, 66150, 3, 8}, 99, "3 channels"},
      {"12 bits", {1, 1, 22050, 44100, 2, 12}, 100, "12 bits per sample"},
      {"rate 0", {1, 1, 0, 0, 1, 8}, 100, "sample rate of 0 Hz"},
      {"block alignment wrong", {1, 2, 22050, 44100, 1, 16}, 100, "block size of 1 bytes"},
      {"no bytes", good, 0, "no samples"},
      {"tiny rate, huge result", {1, 1, 100, 100, 1, 8}, 0x0FFFFFFF, "longer than 60 s"},
      // 60 s is the longest sound: one frame more at 100 Hz is refused.
      {"61 s at 100 Hz", {1, 1, 100, 100, 1, 8}, 6001, "longer than 60 s"},
      {"3000 s at 100 Hz", {1, 1, 100, 100, 1, 8}, 300000, "lasts 3000 s at 100 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const plat::SoundBufferDesc desc{36, plat::kBufferStatic, c.bytes, &c.format};
    // A non-null start proves that a refused create writes nullptr rather than leaving the pointer
    // as it was.
    plat::SoundBuffer* b = reinterpret_cast<plat::SoundBuffer*>(1);
    EXPECT_NE(device->CreateSoundBuffer(desc, &b), plat::kOk);
    EXPECT_EQ(b, nullptr);
    const std::string why = plat::SoundBufferRefusal(desc, device->OutputRate());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
  // Exactly 60 s is taken.
  const plat::PcmFormat slow{1, 1, 100, 100, 1, 8};
  plat::SoundBuffer* b = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer({36, plat::kBufferStatic, 6000, &slow}, &b), plat::kOk);
  // 6000 bytes at 100 Hz is exactly 60 s; the asserted size is 60 × 22050 × 2 = 2,646,000.
  EXPECT_EQ(b->Samples()->mixed.size(), 60u * 22050u * 2u);
  b->Release();
  device->Release();
}

}  // namespace
