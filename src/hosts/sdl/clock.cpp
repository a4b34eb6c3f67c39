// The SDL host's clocks, read from the system's monotonic clock: a
// millisecond counter that sleeps rather than spins, the program-start clock,
// and the pacing log (TORVANE_PACING_LOG names a file that receives each frame's
// start time in microseconds, one a line).
#include <errno.h>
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

// The game paces its frames by asking the counter until enough milliseconds
// have passed. Asked twice in one millisecond, the counter cannot have moved,
// so we sleep instead of letting the game spin a core: to the millisecond in
// which the next frame is due when the game has told us (one wake-up a frame),
// else to the start of the next millisecond. An absolute deadline keeps the
// wake-up on the millisecond boundary however long the call took to get here.
constexpr int32_t kLongestWaitMs = 1000;  // a due time further off is not believed
int64_t lastAnsweredMs = -1;
bool dueKnown = false;
uint32_t dueMs = 0;

void SleepUntilNs(int64_t deadline) {
  timespec t;
  t.tv_sec = static_cast<time_t>(deadline / 1000000000);
  t.tv_nsec = static_cast<long>(deadline % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

int64_t CounterMs() {
  int64_t ms = ElapsedMs();
  if (ms == lastAnsweredMs) {
    int64_t wake = ms + 1;
    if (dueKnown) {
      // A wrapping difference, like the game's own comparison.
      const int32_t ahead = static_cast<int32_t>(dueMs - static_cast<uint32_t>(ms));
      if (ahead > 1 && ahead <= kLongestWaitMs) wake = ms + ahead;
    }
    SleepUntilNs(startNs + wake * kNsPerMs);
    ms = ElapsedMs();
  }
  lastAnsweredMs = ms;
  return ms;
}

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

uint32_t TimeGetTime() { return static_cast<uint32_t>(CounterMs()); }

int32_t ClockMs() { return static_cast<int32_t>(ElapsedMs()); }

void FrameBegins(uint32_t nextDue) {
  dueKnown = true;
  dueMs = nextDue;
  if (!pacingLogChecked) OpenPacingLog();
  if (!pacingLog) return;
  std::fprintf(pacingLog, "%lld\n", static_cast<long long>(NowNs() / 1000));
}

}  // namespace host
