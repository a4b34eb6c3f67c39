// Conversion of a buffer's PCM samples to the mixer's format, done once per
// buffer so that mixing is only multiply and add.
#include <algorithm>
#include <cmath>

#include "platform/sound.h"

namespace plat {

namespace {

// One sample of channel `ch` of source frame `frame`, in -1..1.
float SampleAt(const PcmFormat& f, const uint8_t* data, size_t frame, int ch) {
  const size_t at = frame * f.blockAlign + static_cast<size_t>(ch) * (f.bitsPerSample / 8);
  if (f.bitsPerSample == 8) return (static_cast<int>(data[at]) - 128) / 128.0f;
  const int16_t v = static_cast<int16_t>(data[at] | (data[at + 1] << 8));
  return v / 32768.0f;
}

// Source frame `frame` mapped to output channel `outCh`.
float FrameChannel(const PcmFormat& f, const uint8_t* data, size_t frame, int outCh,
                   int outChannels) {
  if (f.channels == outChannels) return SampleAt(f, data, frame, outCh);
  if (f.channels == 1) return SampleAt(f, data, frame, 0);
  return 0.5f * (SampleAt(f, data, frame, 0) + SampleAt(f, data, frame, 1));
}

// A value in -1..1 as the nearest 16-bit sample; exact for every 8-bit and
// 16-bit source sample, whose values are multiples of 1/32768.
int16_t ToSample16(float v) {
  const long s = std::lround(static_cast<double>(v) * 32768.0);
  return static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
}

}  // namespace

std::vector<int16_t> ConvertPcm(const PcmFormat& f, const uint8_t* data, size_t bytes, int outRate,
                                int outChannels) {
  std::vector<int16_t> out;
  if (f.blockAlign == 0 || f.samplesPerSec == 0 || outRate <= 0 || outChannels <= 0) return out;
  const uint64_t inFrames = bytes / f.blockAlign;
  if (inFrames == 0) return out;
  const uint64_t inRate = f.samplesPerSec;
  const uint64_t outFrames = (inFrames * static_cast<uint64_t>(outRate) + inRate - 1) / inRate;
  out.resize(outFrames * outChannels);
  for (uint64_t i = 0; i < outFrames; ++i) {
    // Exact rational position: source frame i * inRate / outRate.
    const uint64_t num = i * inRate;
    const uint64_t index = num / outRate;
    const float frac = static_cast<float>(num % outRate) / static_cast<float>(outRate);
    const uint64_t nextIndex = index + 1 < inFrames ? index + 1 : index;
    for (int ch = 0; ch < outChannels; ++ch) {
      const float a = FrameChannel(f, data, index, ch, outChannels);
      const float b = frac == 0.0f ? a : FrameChannel(f, data, nextIndex, ch, outChannels);
      out[i * outChannels + ch] = ToSample16(a + (b - a) * frac);
    }
  }
  return out;
}

}  // namespace plat
