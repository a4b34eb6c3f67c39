// sound_check GAME_DIR CAPTURE_FILE
// Plays two sound groups through the real SDL output path with SDL's disk
// audio driver, and checks that the captured stream holds them: non-silent
// samples, and no clipping run. Exit status 0 when it does.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "sound/sound.h"

namespace {

// The capture's size so far: SDL's disk driver writes what the output plays,
// at the pace of a real device, which a loaded machine slows down.
long CaptureBytes(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// Waits until the output has played `seconds` more of sound (16-bit mono at
// 22050 Hz) into the capture, with a generous deadline; says what it saw when
// the deadline passes.
bool PlayedInto(const char* capture, double seconds) {
  const long from = CaptureBytes(capture);
  const long want = from + static_cast<long>(seconds * 22050) * 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  long seen = from;
  while ((seen = CaptureBytes(capture)) < want) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr,
                   "sound_check: %.1f s of sound were not played within 60 s: the capture grew "
                   "from %ld to %ld bytes, not to %ld\n",
                   seconds, from, seen, want);
      DSReleaseAll();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_check GAME_DIR CAPTURE_FILE\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", argv[2], 1);
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  if (!DS_Init(nullptr, 22050, 8, 1) || !DSCreateBufferGroup(sndGroups, soundTable)) {
    std::fprintf(stderr, "sound_check: the sound start-up failed\n");
    DSReleaseAll();
    return 1;
  }
  if (!lpDS->OutputOpen()) {
    std::fprintf(stderr, "sound_check: SDL's disk audio output did not open\n");
    DSReleaseAll();
    return 1;
  }
  // The second group starts while the first still sounds, as in a match.
  DSPlayBufferGroup(sndOK, 0);
  if (!PlayedInto(argv[2], 0.3)) return 1;
  DSPlayBufferGroup(sndCountdown, 0);
  if (!PlayedInto(argv[2], 0.4)) return 1;
  DSReleaseAll();  // closes the output, which flushes the capture

  // The output was opened as 16-bit mono at 22050 Hz, as the primary asks.
  FILE* fp = std::fopen(argv[2], "rb");
  if (!fp) {
    std::perror(argv[2]);
    return 1;
  }
  std::vector<int16_t> samples;
  int16_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, sizeof(int16_t), 4096, fp)) > 0)
    samples.insert(samples.end(), buf, buf + n);
  std::fclose(fp);
  size_t loud = 0, peak = 0;
  for (int16_t s : samples) {
    const size_t a = static_cast<size_t>(s < 0 ? -s : s);
    if (a > 2000) ++loud;
    if (a > peak) peak = a;
  }
  std::printf("sound_check: %zu samples captured, %zu loud, peak %zu\n", samples.size(), loud,
              peak);
  // The two effects last 0.3 s together; a good part of that must be heard.
  if (loud < 2000) {
    std::fprintf(stderr, "sound_check: the capture is silent\n");
    return 1;
  }
  if (peak >= 32767) {
    std::fprintf(stderr, "sound_check: the capture clips\n");
    return 1;
  }
  return 0;
}
