// The mixer: sums the playing voices with their gains and clips to 16 bits.
#include <algorithm>
#include <atomic>

#include "platform/sound.h"

namespace plat {

namespace {
constexpr float kSampleScale = 1.0f / 32768.0f;
// The player's volume over the whole mix; the game thread sets it while the
// audio thread mixes, so it is one atomic word rather than locked state.
std::atomic<float> masterGain{1.0f};
}  // namespace

void SetMasterGain(float gain) { masterGain.store(std::clamp(gain, 0.0f, 1.0f)); }
float MasterGain() { return masterGain.load(); }

void MixInto(int16_t* out, int frames) {
  if (frames <= 0) return;
  SoundDevice* device = CurrentSoundDevice();
  if (!device) return;
  const int channels = device->outChannels_;
  const size_t count = static_cast<size_t>(frames) * channels;
  // Sum in float: a few voices at full scale must clip, not wrap.
  static thread_local std::vector<float> sum;
  sum.assign(count, 0.0f);
  for (SoundBuffer* b : device->buffers_) {
    if (!b->playing_ || !b->samples_) continue;
    const std::vector<int16_t>& src = b->samples_->mixed;
    const size_t total = src.size() / channels;
    size_t pos = b->position_;
    const size_t n = pos < total ? std::min<size_t>(total - pos, frames) : 0;
    const float gain = b->gain_;
    const int16_t* in = src.data() + pos * channels;
    // Scaling by 2^-15 is exact, so each sample is the same float in -1..1 that
    // the conversion computed before it was stored in 16 bits.
    for (size_t i = 0; i < n * channels; ++i) sum[i] += (in[i] * kSampleScale) * gain;
    pos += n;
    b->position_ = static_cast<uint32_t>(pos);
    if (pos >= total) b->playing_ = false;  // played once: stays at its end
  }
  // At full volume the product is the sum itself, so the mix is as it was.
  const float master = masterGain.load();
  for (size_t i = 0; i < count; ++i) {
    const float v = std::clamp(sum[i] * master, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f));
  }
}

}  // namespace plat
