// The sound device: creation, the output it opens, buffers and duplicates.
#include <algorithm>
#include <cstdio>

#include "platform/faults.h"
#include "platform/sound.h"
#include "shell/shell.h"

namespace plat {

// Counters of sound calls; Release adds one to deviceReleases on every call, including calls that
// only drop a reference.
SoundCallCounts soundCalls;

namespace {

// The device the mixer reads through CurrentSoundDevice; each Create replaces it, and it is
// cleared only when that same device's last reference is released.
SoundDevice* currentDevice = nullptr;

// The size limit of a static buffer.
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// Returns why a sample format cannot be played, or an empty string when it can; the checks run in
// order and only the first failure is reported.
std::string FormatRefusal(const PcmFormat& f) {
  if (f.formatTag != 1) return "is not PCM (format tag " + std::to_string(f.formatTag) + ")";
  if (f.channels != 1 && f.channels != 2)
    return "has " + std::to_string(f.channels) + " channels; only 1 or 2 can be played";
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
    return "has " + std::to_string(f.bitsPerSample) +
           " bits per sample; only 8 or 16 can be played";
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000)
    return "has a sample rate of " + std::to_string(f.samplesPerSec) +
           " Hz; only 100 to 200000 Hz can be played";
  // For 1 channel of 8 bits this is 1 byte, and for 2 channels of 16 bits it is 4, which
  // blockAlign must then equal.
  const int frameBytes = f.channels * f.bitsPerSample / 8;
  if (f.blockAlign != frameBytes)
    return "has a block size of " + std::to_string(f.blockAlign) + " bytes where " +
           std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) +
           " bits take " + std::to_string(frameBytes);
  return "";
}

}  // namespace

// Returns why a buffer description is refused, or empty when it is accepted; outRate is the rate
// the samples will be converted to, and zero or less falls back to the buffer's own rate for the
// length check.
std::string SoundBufferRefusal(const SoundBufferDesc& desc, int outRate) {
  if (!desc.format) return "has no sample format";
  const PcmFormat& f = *desc.format;
  const std::string format = FormatRefusal(f);
  if (!format.empty()) return format;
  // DirectSound-style devices refuse empty buffers, and an effect that is
  // silent by accident is a broken file rather than a wish for silence.
  if (desc.bufferBytes == 0) return "holds no samples (an empty sound is taken for a broken file)";
  if (desc.bufferBytes < f.blockAlign) return "holds less than one frame of samples";
  if (desc.bufferBytes > kMaxBufferBytes)
    return "holds " + std::to_string(desc.bufferBytes) +
           " bytes of samples, more than a sound buffer holds";
  // Trailing bytes that do not fill a whole frame are not counted.
  const uint64_t frames = desc.bufferBytes / f.blockAlign;
  const uint64_t rate = outRate > 0 ? static_cast<uint64_t>(outRate) : f.samplesPerSec;
  // Frames after resampling, rounded up: 1000 frames at 22050 Hz sent out at 44100 Hz give
  // (1000*44100 + 22049) / 22050 = 2000.
  const uint64_t outFrames = (frames * rate + f.samplesPerSec - 1) / f.samplesPerSec;
  // The limit is measured at the output rate, so the length allowed follows the rate the sound is
  // converted to.
  if (outFrames > kMaxSoundSeconds * rate)
    return "lasts " + std::to_string(frames / f.samplesPerSec) + " s at " +
           std::to_string(f.samplesPerSec) + " Hz; sounds longer than " +
           std::to_string(kMaxSoundSeconds) + " s are refused";
  return "";
}

SoundDevice* CurrentSoundDevice() { return currentDevice; }

// Fails with kErrGeneric while the soundDevice fault is set, leaving *out null; otherwise each
// call makes a new device current without releasing the previous one.
int SoundDevice::Create(SoundDevice** out) {
  *out = nullptr;
  if (faults.soundDevice) return kErrGeneric;
  // The newest device is the one that is heard.
  currentDevice = new SoundDevice();
  *out = currentDevice;
  return kOk;
}

// The window is ignored and nothing is stored; only levels 1 to 3 are accepted.
int SoundDevice::SetCooperativeLevel(Window*, int level) {
  return level >= 1 && level <= 3 ? kOk : kErrGeneric;
}

// Marks the output as tried even when opening fails, so a later SetOutputFormat with the same rate
// and channels does nothing; a failure only traces a message.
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
  // The early return needs a first attempt, so the first call always opens the output even when
  // the format matches.
  if (outputTried_ && rate == outRate_ && channels == outChannels_) return;
  if (outputOpen_) host::AudioClose();
  outputOpen_ = false;
  // The lock keeps the mixer from reading buffers while their converted samples and positions
  // change.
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
  // Every buffer stops and rewinds, since positions counted in the old output's frames no longer
  // match the new conversion.
  for (SoundBuffer* b : buffers_) {
    b->playing_ = false;
    b->position_ = 0;
  }
  host::AudioUnlock();
  OpenOutput();
}

// A primary buffer must carry neither size nor format and skips the fault and format checks; a
// secondary one returns kErrOutOfMemory on an injected fault, kErrUnsupported for an unplayable
// format, and kErrGeneric when refused for its size or length.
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
  if (!desc.format || !FormatRefusal(*desc.format).empty()) return kErrUnsupported;
  if (!SoundBufferRefusal(desc, outRate_).empty()) return kErrGeneric;

  auto samples = std::make_shared<SoundSamples>();
  samples->format = *desc.format;
  // Silence in the buffer's own format, so a buffer never written stays quiet.
  samples->raw.assign(desc.bufferBytes, desc.format->bitsPerSample == 8 ? 0x80 : 0x00);
  // Converted at creation to the current output rate and channels, so the mixer can read mixed
  // directly.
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

// The copy shares the original's samples, so writes through either are heard in both, and takes
// its volume and gain; primary buffers and buffers of another device are refused.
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

// Removes every entry for the buffer under the lock so the mixer no longer reaches it; the buffer
// itself is not deleted here.
void SoundDevice::Forget(SoundBuffer* buffer) {
  host::AudioLock();
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
  host::AudioUnlock();
}

// Returns the remaining count while references remain; at zero it closes the output, stops and
// detaches every buffer still listed, clears the current device if it is this one, and deletes
// itself.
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
