// One sound buffer: format, lock and unlock, and the calls of a voice.
#include <algorithm>
#include <cmath>

#include "platform/faults.h"
#include "platform/sound.h"

namespace plat {

// Only the device's primary can change the format: PCM with 1 or 2 channels at 100..200000 Hz,
// with the bit depth left unchecked.
int SoundBuffer::SetFormat(const PcmFormat& format) {
  if (!primary_ || !owner_) return kErrGeneric;
  if (format.formatTag != 1 || format.channels < 1 || format.channels > 2 ||
      format.samplesPerSec < 100 || format.samplesPerSec > 200000)
    return kErrUnsupported;
  // The mix is always 16 bits; the primary's bit depth is taken as a wish.
  owner_->SetOutputFormat(static_cast<int>(format.samplesPerSec), format.channels);
  return kOk;
}

int SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                      void** region2, uint32_t* bytes2, uint32_t flags) {
  *region1 = nullptr;
  *bytes1 = 0;
  if (region2) *region2 = nullptr;
  if (bytes2) *bytes2 = 0;
  // The output regions are zeroed above, so every refusal here hands out null regions, including a
  // second Lock before Unlock.
  if (primary_ || !samples_ || locked_) return kErrGeneric;
  if (faults.soundLock) return kErrGeneric;
  std::vector<uint8_t>& raw = samples_->raw;
  if (flags & kLockEntireBuffer) {
    offset = 0;
    bytes = static_cast<uint32_t>(raw.size());
  }
  // With a raw size of 1000 and offset 900, a request for 500 bytes gets 100 bytes starting at
  // 900.
  if (offset >= raw.size() || bytes == 0) return kErrGeneric;
  *region1 = raw.data() + offset;
  *bytes1 = std::min<uint32_t>(bytes, static_cast<uint32_t>(raw.size()) - offset);
  locked_ = true;
  return kOk;
}

// The regions passed in are ignored; all of raw is converted at the device's current output
// format.
int SoundBuffer::Unlock(void*, uint32_t, void*, uint32_t) {
  if (!locked_) return kErrNotLocked;
  locked_ = false;
  if (!owner_) return kOk;
  // Convert outside the audio lock; only the hand-over is guarded.
  std::vector<int16_t> mixed =
      ConvertPcm(samples_->format, samples_->raw.data(), samples_->raw.size(), owner_->outRate_,
                 owner_->outChannels_);
  host::AudioLock();
  samples_->mixed.swap(mixed);
  host::AudioUnlock();
  return kOk;
}

int SoundBuffer::Stop() {
  host::AudioLock();
  playing_ = false;
  host::AudioUnlock();
  return kOk;
}

int SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  if (primary_ || !samples_) return kErrGeneric;
  const PcmFormat& f = samples_->format;
  // Bytes become source frames, then output frames: blockAlign 2 at 11025 Hz with output at 22050
  // turns byte 2000 into frame 1000, then position 2000.
  const uint64_t frame = bytes / f.blockAlign;
  const uint64_t rate = owner_ ? static_cast<uint64_t>(owner_->outRate_) : f.samplesPerSec;
  host::AudioLock();
  position_ = static_cast<uint32_t>(frame * rate / f.samplesPerSec);
  host::AudioUnlock();
  return kOk;
}

int SoundBuffer::Play(uint32_t, uint32_t, uint32_t) {
  if (primary_ || !owner_) return kErrGeneric;
  // The output is opened on the first play, only once, because outputTried_ blocks any retry.
  if (!owner_->outputTried_) owner_->OpenOutput();
  host::AudioLock();
  playing_ = true;
  host::AudioUnlock();
  host::SoundPlayed(this);
  return kOk;
}

int SoundBuffer::SetVolume(int32_t volume) {
  // Both counters rise before the range check, so refused calls are counted too.
  ++soundCalls.setVolumeCalls;
  ++volumeCalls_;
  if (volume < kVolumeMin || volume > kVolumeMax) return kErrGeneric;
  // gain = 10^(volume/2000): 0 gives 1, -2000 gives 0.1, and -10000 gives 0.00001.
  const float gain = static_cast<float>(std::pow(10.0, volume / 2000.0));
  host::AudioLock();
  volume_ = volume;
  gain_ = gain;
  host::AudioUnlock();
  return kOk;
}

int SoundBuffer::Release() {
  ++soundCalls.bufferReleases;
  if (--refs_ > 0) return refs_;
  // Removed from the device's list before deletion, so the mixer no longer holds this pointer.
  if (owner_) owner_->Forget(this);
  delete this;
  return 0;
}

}  // namespace plat
