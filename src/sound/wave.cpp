// The wave file reader: the format block and the raw samples of a PCM file.
#include <cstdlib>

#include "platform/riff.h"
#include "sound/sound.h"

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;

bool Fail(plat::RiffFile* file) {
  plat::RiffClose(file);
  return false;
}

}  // namespace

bool WaveLoad(const char* fileName, WaveData* wave) {
  plat::RiffFile* file = plat::RiffOpen(fileName);
  if (!file) return false;

  plat::RiffChunkInfo riff{};
  riff.fccType = plat::FourCC('W', 'A', 'V', 'E');
  if (plat::RiffDescend(file, &riff, nullptr, plat::kRiffFindRiff) != 0) return Fail(file);

  plat::RiffChunkInfo fmt{};
  fmt.ckid = plat::FourCC('f', 'm', 't', ' ');
  if (plat::RiffDescend(file, &fmt, &riff, plat::kRiffFindChunk) != 0) return Fail(file);
  // Up to the 18 bytes of the extended layout; longer blocks belong to compressed formats.
  if (fmt.cksize > sizeof(WaveFormat)) return Fail(file);
  const int32_t fmtBytes = static_cast<int32_t>(fmt.cksize);
  if (plat::RiffRead(file, &wave->format, fmtBytes) != fmtBytes) return Fail(file);
  if (wave->format.wFormatTag != WAVE_FORMAT_PCM) return Fail(file);

  // The samples are looked for only after the format block.
  plat::RiffAscend(file, &fmt);
  plat::RiffChunkInfo data{};
  data.ckid = plat::FourCC('d', 'a', 't', 'a');
  if (plat::RiffDescend(file, &data, &riff, plat::kRiffFindChunk) != 0) return Fail(file);

  // The chunk lies inside the file (the descent checked it), so the allocation
  // is bounded by the file's size.
  uint8_t* samples = static_cast<uint8_t*>(std::malloc(data.cksize ? data.cksize : 1));
  if (!samples) return Fail(file);
  const int64_t got =
      data.cksize ? plat::RiffRead(file, samples, static_cast<int32_t>(data.cksize)) : 0;
  if (got != static_cast<int64_t>(data.cksize)) {
    std::free(samples);
    return Fail(file);
  }
  wave->size = data.cksize;
  wave->samples = samples;
  plat::RiffClose(file);
  return true;
}

void WaveFree(WaveData* wave) {
  if (wave->samples) {
    std::free(wave->samples);
    wave->samples = nullptr;
  }
}
