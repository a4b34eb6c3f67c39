// Wave files from the outside world: WaveLoad must refuse or read, never crash
// or read past the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/torvane_fuzz_wave_" + std::to_string(::getpid()) + ".wav";
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return 0;
  std::fwrite(data, 1, size, fp);
  std::fclose(fp);
  WaveData wave{};
  if (WaveLoad(path.c_str(), &wave)) {
    // Touch every byte handed out: ASan catches a short allocation.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < wave.size; ++i) sum = sum + wave.samples[i];
    if (wave.size > size) std::abort();
    WaveFree(&wave);
    WaveFree(&wave);
  }
  return 0;
}
