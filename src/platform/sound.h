// Software stand-in for a sound device with static buffers and duplicated
// voices. The core converts and mixes; a host only moves the mix to a speaker.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

// A PCM format block, field for field as wave files and buffer descriptions carry it.
struct PcmFormat {
  uint16_t formatTag;  // 1: PCM, the only one accepted
  uint16_t channels;   // 1 or 2
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;     // channels * bitsPerSample / 8
  uint16_t bitsPerSample;  // 8 (unsigned) or 16 (signed)
};

// Buffer description flags (the values the game's buffer descriptions use).
constexpr uint32_t kBufferPrimary = 0x00000001;
constexpr uint32_t kBufferStatic = 0x00000002;
constexpr uint32_t kBufferCtrlFrequency = 0x00000020;
constexpr uint32_t kBufferCtrlPan = 0x00000040;
constexpr uint32_t kBufferCtrlVolume = 0x00000080;
constexpr uint32_t kBufferGetCurrentPosition2 = 0x00010000;

constexpr int kCooperativePriority = 2;
constexpr uint32_t kLockEntireBuffer = 0x00000002;

// Volume in hundredths of a decibel: 0 is full volume, -10000 silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;

struct SoundBufferDesc {
  uint32_t size;  // structure size, 36 as the game fills it; not checked
  uint32_t flags;
  uint32_t bufferBytes;
  const PcmFormat* format;  // null for the primary buffer
};

// The sample memory of one static buffer, shared by its duplicates.
struct SoundSamples {
  PcmFormat format{};
  std::vector<uint8_t> raw;  // as written through Lock, in the buffer's own format
  // Converted once, at Unlock, to the output's rate and channel count:
  // interleaved 16-bit frames. The mix is 16 bits, so wider samples would only
  // cost memory (twice as much as floats).
  std::vector<int16_t> mixed;
};

class SoundDevice;

class SoundBuffer {
 public:
  // The primary buffer's format decides the output; static buffers refuse it.
  int SetFormat(const PcmFormat& format);

  // Hands out the sample bytes from `offset` (the whole buffer with
  // kLockEntireBuffer) as at most two regions; the second is always empty here.
  // A failed lock hands out null regions of 0 bytes.
  int Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
           uint32_t* bytes2, uint32_t flags);
  // Ends the lock and converts the samples for the mixer.
  int Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2);

  int Stop();
  // Position in bytes of the buffer's own format.
  int SetCurrentPosition(uint32_t bytes);
  // Plays once from the current position, then stops.
  int Play(uint32_t reserved, uint32_t priority, uint32_t flags);
  // Hundredths of a decibel, kVolumeMin..kVolumeMax; anything else is refused.
  int SetVolume(int32_t volume);
  // Returns the references that remain; at 0 the buffer is gone.
  int Release();

  // For the hosts and the tests.
  bool IsPrimary() const { return primary_; }
  bool IsPlaying() const { return playing_; }
  int32_t Volume() const { return volume_; }
  int VolumeCalls() const { return volumeCalls_; }
  // Output frames played so far from the start of the samples.
  uint32_t PositionFrames() const { return position_; }
  const std::shared_ptr<SoundSamples>& Samples() const { return samples_; }

 private:
  friend class SoundDevice;
  friend void MixInto(int16_t* out, int frames);
  SoundBuffer(SoundDevice* owner, bool primary) : owner_(owner), primary_(primary) {}

  SoundDevice* owner_;
  bool primary_;
  bool locked_ = false;
  bool playing_ = false;
  uint32_t position_ = 0;
  int32_t volume_ = 0;
  float gain_ = 1.0f;
  int volumeCalls_ = 0;
  int refs_ = 1;
  std::shared_ptr<SoundSamples> samples_;
};

class SoundDevice {
 public:
  // Creates the device; kOk or an error (fault injection). Opening no output is
  // not an error: the device then mixes for nobody.
  static int Create(SoundDevice** out);

  int SetCooperativeLevel(Window* window, int level);
  // The primary buffer (kBufferPrimary, no size, no format), or a static buffer
  // of PCM samples filled with silence until locked and written.
  int CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out);
  // A new voice over the same samples, with its own position, state and volume.
  int DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out);
  // Returns the references that remain; at 0 the device is gone and its output closed.
  int Release();

  // The mix's format: what the primary buffer was set to (22050 Hz stereo until then).
  int OutputRate() const { return outRate_; }
  int OutputChannels() const { return outChannels_; }
  // True once a host output is open and taking the mix.
  bool OutputOpen() const { return outputOpen_; }

 private:
  friend class SoundBuffer;
  friend void MixInto(int16_t* out, int frames);
  SoundDevice() = default;
  void SetOutputFormat(int rate, int channels);
  void OpenOutput();
  void Forget(SoundBuffer* buffer);

  int refs_ = 1;
  int outRate_ = 22050;
  int outChannels_ = 2;
  bool outputTried_ = false;
  bool outputOpen_ = false;
  std::vector<SoundBuffer*> buffers_;  // every live buffer, the primary included
};

// Converts PCM bytes to interleaved 16-bit frames at another rate and channel
// count (linear interpolation; mono is copied to both sides, stereo averaged to
// mono). 8-bit samples are widened exactly; interpolated ones are rounded to the
// nearest 16-bit step. A trailing partial frame is dropped.
std::vector<int16_t> ConvertPcm(const PcmFormat& format, const uint8_t* data, size_t bytes,
                                int outRate, int outChannels);

// The longest sound a static buffer takes. Sounds are short effects; a longer
// one is a broken or mislabelled file, and a tiny file at a tiny sample rate
// would otherwise grow to gigabytes at the output rate.
constexpr uint32_t kMaxSoundSeconds = 60;

// Why a static buffer of this description would be refused at this output
// rate, in words for the user; empty when it is usable.
std::string SoundBufferRefusal(const SoundBufferDesc& desc, int outRate);

// The device alive at the moment, if any.
SoundDevice* CurrentSoundDevice();

// Mixes every playing voice into `frames` interleaved frames of the output's
// format, clipped to 16 bits. Writes nothing when no device exists (the caller
// clears its buffer first). The SDL host calls
// it from its audio thread (inside its lock); tests call it directly.
void MixInto(int16_t* out, int frames);
// The gain of the whole mix, 0 (silent) to 1 (as the voices are), applied
// after the voices are summed and before clipping; clamped to 0..1.
void SetMasterGain(float gain);
float MasterGain();

// Platform calls made by the sound core, counted for the tests.
struct SoundCallCounts {
  int deviceReleases = 0;
  int bufferReleases = 0;
  int setVolumeCalls = 0;
};
extern SoundCallCounts soundCalls;

}  // namespace plat

namespace host {

// Opens the host's audio output for interleaved 16-bit frames; false with the
// reason when there is none.
bool AudioOpen(int rate, int channels, std::string* whyNot);
void AudioClose();
// Guard the state the audio thread's MixInto reads.
void AudioLock();
void AudioUnlock();
// Told of every play, for the headless recorder.
void SoundPlayed(const plat::SoundBuffer* buffer);

}  // namespace host
