// A static buffer filled from a wave file, and its duplicates.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/sound.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t kStaticFlags = plat::kBufferStatic | plat::kBufferCtrlFrequency |
                                  plat::kBufferCtrlPan | plat::kBufferCtrlVolume |
                                  plat::kBufferGetCurrentPosition2;  // 0x100E2

}  // namespace

bool DSLoadStaticBuffer(plat::SoundBuffer** buffer, const char* fileName) {
  if (!lpDS) return true;
  char message[256];
  WaveData wave{};
  if (!WaveLoad(fileName, &wave)) {
    std::snprintf(message, sizeof message, "%s読み込み失敗！", fileName);
    DebugTrace("%s", message);
    return false;
  }
  plat::PcmFormat format{wave.format.wFormatTag,     wave.format.nChannels,
                         wave.format.nSamplesPerSec, wave.format.nAvgBytesPerSec,
                         wave.format.nBlockAlign,    wave.format.wBitsPerSample};
  plat::SoundBufferDesc desc{36, kStaticFlags, wave.size, &format};
  if (lpDS->CreateSoundBuffer(desc, buffer) != plat::kOk) {
    std::snprintf(message, sizeof message, "%s生成失敗！", fileName);
    DebugTrace("%s", message);
    // The trace says which sound; the user also needs to know what is wrong with it.
    std::string why = plat::SoundBufferRefusal(desc, lpDS->OutputRate());
    if (why.empty()) why = "the sound device could not make a buffer for it";
    plat::SetLastFileError(plat::MapPath(fileName) + ": " + why);
    WaveFree(&wave);  // the samples are ours until freed, whatever happens
    return false;
  }
  void* region1 = nullptr;
  uint32_t bytes1 = 0;
  void* region2 = nullptr;
  uint32_t bytes2 = 0;
  // A refused lock leaves the buffer silent: nothing is copied without a region.
  if ((*buffer)->Lock(0, 0, &region1, &bytes1, &region2, &bytes2, plat::kLockEntireBuffer) ==
      plat::kOk) {
    std::memcpy(region1, wave.samples, std::min(bytes1, wave.size));
    (*buffer)->Unlock(region1, bytes1, region2, bytes2);
  }
  WaveFree(&wave);
  return true;
}

bool DSDuplicateBuffer(plat::SoundBuffer** duplicate, plat::SoundBuffer* original) {
  if (!lpDS) return true;
  return lpDS->DuplicateSoundBuffer(original, duplicate) == plat::kOk;
}
