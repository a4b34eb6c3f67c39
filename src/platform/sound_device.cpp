// The sound device: creation, the output it opens, buffers and duplicates.
#include <algorithm>
#include <cstdio>

#include "platform/faults.h"
#include "platform/sound.h"
#include "shell/shell.h"

namespace plat {

SoundCallCounts soundCalls;

namespace {

SoundDevice* currentDevice = nullptr;

// Anything beyond this many output frames (about 25 minutes at 44100 Hz) would
// only be a way to exhaust memory with a tiny file at a tiny sample rate.
constexpr uint64_t kMaxMixedFrames = uint64_t{1} << 26;
// The size limit of a static buffer.
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

bool FormatUsable(const PcmFormat& f) {
  if (f.formatTag != 1) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return false;
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

}  // namespace

SoundDevice* CurrentSoundDevice() { return currentDevice; }

int SoundDevice::Create(SoundDevice** out) {
  *out = nullptr;
  if (faults.soundDevice) return kErrGeneric;
  // The newest device is the one that is heard.
  currentDevice = new SoundDevice();
  *out = currentDevice;
  return kOk;
}

int SoundDevice::SetCooperativeLevel(Window*, int level) {
  return level >= 1 && level <= 3 ? kOk : kErrGeneric;
}

void SoundDevice::OpenOutput() {
  outputTried_ = true;
  std::string why;
  outputOpen_ = host::AudioOpen(outRate_, outChannels_, &why);
  if (!outputOpen_) {
    char text[256];
    std::snprintf(text, sizeof text, "no sound output (%s): the game runs silent", why.c_str());
    DebugTrace("%s", text);
  }
}

void SoundDevice::SetOutputFormat(int rate, int channels) {
  if (outputTried_ && rate == outRate_ && channels == outChannels_) return;
  if (outputOpen_) host::AudioClose();
  outputOpen_ = false;
  host::AudioLock();
  outRate_ = rate;
  outChannels_ = channels;
  // Buffers made before the format changed are converted again; in practice the
  // primary's format is set before any buffer exists.
  std::vector<SoundSamples*> done;
  for (SoundBuffer* b : buffers_) {
    SoundSamples* s = b->samples_.get();
    if (!s || std::find(done.begin(), done.end(), s) != done.end()) continue;
    s->mixed = ConvertPcm(s->format, s->raw.data(), s->raw.size(), outRate_, outChannels_);
    done.push_back(s);
  }
  for (SoundBuffer* b : buffers_) {
    b->playing_ = false;
    b->position_ = 0;
  }
  host::AudioUnlock();
  OpenOutput();
}

int SoundDevice::CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out) {
  *out = nullptr;
  if (desc.flags & kBufferPrimary) {
    if (desc.bufferBytes != 0 || desc.format) return kErrGeneric;
    auto* b = new SoundBuffer(this, true);
    host::AudioLock();
    buffers_.push_back(b);
    host::AudioUnlock();
    *out = b;
    return kOk;
  }
  if (FaultAt(faults.soundBufferAt, faults.soundBufferCalls)) return kErrOutOfMemory;
  if (!desc.format || !FormatUsable(*desc.format)) return kErrUnsupported;
  if (desc.bufferBytes < desc.format->blockAlign || desc.bufferBytes > kMaxBufferBytes)
    return kErrGeneric;
  const uint64_t frames = desc.bufferBytes / desc.format->blockAlign;
  if (frames * static_cast<uint64_t>(outRate_) / desc.format->samplesPerSec > kMaxMixedFrames)
    return kErrOutOfMemory;

  auto samples = std::make_shared<SoundSamples>();
  samples->format = *desc.format;
  // Silence in the buffer's own format, so a buffer never written stays quiet.
  samples->raw.assign(desc.bufferBytes, desc.format->bitsPerSample == 8 ? 0x80 : 0x00);
  samples->mixed =
      ConvertPcm(samples->format, samples->raw.data(), samples->raw.size(), outRate_, outChannels_);

  auto* b = new SoundBuffer(this, false);
  b->samples_ = std::move(samples);
  host::AudioLock();
  buffers_.push_back(b);
  host::AudioUnlock();
  *out = b;
  return kOk;
}

int SoundDevice::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
  *out = nullptr;
  if (!original || original->primary_ || original->owner_ != this) return kErrGeneric;
  if (FaultAt(faults.soundBufferAt, faults.soundBufferCalls)) return kErrOutOfMemory;
  auto* b = new SoundBuffer(this, false);
  b->samples_ = original->samples_;
  b->volume_ = original->volume_;
  b->gain_ = original->gain_;
  host::AudioLock();
  buffers_.push_back(b);
  host::AudioUnlock();
  *out = b;
  return kOk;
}

void SoundDevice::Forget(SoundBuffer* buffer) {
  host::AudioLock();
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
  host::AudioUnlock();
}

int SoundDevice::Release() {
  ++soundCalls.deviceReleases;
  if (--refs_ > 0) return refs_;
  if (outputOpen_) host::AudioClose();
  outputOpen_ = false;
  // Buffers the program still holds become silent orphans.
  host::AudioLock();
  for (SoundBuffer* b : buffers_) {
    b->owner_ = nullptr;
    b->playing_ = false;
  }
  buffers_.clear();
  if (currentDevice == this) currentDevice = nullptr;
  host::AudioUnlock();
  delete this;
  return 0;
}

}  // namespace plat
