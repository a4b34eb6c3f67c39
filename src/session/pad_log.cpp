// A run of pads that forgets its beginning.
#include "session/pad_log.h"

#include <algorithm>

namespace {

// Forgotten frames are dropped from the front in batches, so forgetting a
// frame at a time costs nothing like moving the whole run each time.
constexpr uint32_t kDropBatch = 1024;

}  // namespace

uint32_t PadLogEnd(const PadLog& log) { return log.base + static_cast<uint32_t>(log.pads.size()); }

uint8_t PadLogAt(const PadLog& log, uint32_t f) { return log.pads[f - log.base]; }

void PadLogPush(PadLog* log, uint8_t bits) { log->pads.push_back(bits); }

void PadLogSet(PadLog* log, uint32_t f, uint8_t bits) {
  if (f >= PadLogEnd(*log)) log->pads.resize(f - log->base + 1);
  log->pads[f - log->base] = bits;
}

void PadLogForget(PadLog* log, uint32_t below) {
  // The last known pad stays: it is the guess for the frames past it.
  const uint32_t end = PadLogEnd(*log);
  if (end == 0) return;
  below = std::min(below, end - 1);
  if (below < log->base + kDropBatch) return;
  log->pads.erase(log->pads.begin(), log->pads.begin() + (below - log->base));
  log->base = below;
}

size_t PadLogHeldBytes(const PadLog& log) { return log.pads.capacity(); }
