// The SDL host's clocks, read from the system's monotonic clock, and the
// pacing log (TORVANE_PACING_LOG names a file that receives each frame's
// start time in microseconds, one a line).
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"

namespace {
constexpr int64_t kNsPerMs = 1000000;

int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Both counters count from the program's first look at the clock.
const int64_t startNs = NowNs();

int64_t ElapsedMs() { return (NowNs() - startNs) / kNsPerMs; }

FILE* pacingLog = nullptr;
bool pacingLogChecked = false;

void OpenPacingLog() {
  pacingLogChecked = true;
  const char* path = std::getenv("TORVANE_PACING_LOG");
  if (!path || !*path) return;
  pacingLog = std::fopen(path, "w");
  if (!pacingLog) {
    std::fprintf(stderr, "torvane: cannot write the pacing log %s\n", path);
    return;
  }
  // A line a frame: a run ended from outside still leaves every frame it ran.
  std::setvbuf(pacingLog, nullptr, _IOLBF, 0);
}
}  // namespace

namespace host {

uint32_t TimeGetTime() { return static_cast<uint32_t>(ElapsedMs()); }

int32_t ClockMs() { return static_cast<int32_t>(ElapsedMs()); }

void FrameBegins() {
  if (!pacingLogChecked) OpenPacingLog();
  if (!pacingLog) return;
  std::fprintf(pacingLog, "%lld\n", static_cast<long long>(NowNs() / 1000));
}

}  // namespace host
