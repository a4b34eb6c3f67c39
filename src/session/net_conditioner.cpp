// The conditioner's dice and its queue of held packets.
#include "session/net_conditioner.h"

#include <algorithm>

namespace {

// Extra hold of a reordered packet: long enough to fall behind the next few
// packets at 85 sends a second.
constexpr uint32_t kReorderMinMs = 12;
// With the minimum, a reordered packet is held 12 to 35 ms beyond its normal delay.
constexpr uint32_t kReorderSpanMs = 24;

// Advances the dice on every call, even when below is 0, and then returns 0 to below-1, or 0 for a
// below of 0.
uint32_t Roll(NetConditioner* c, uint32_t below) {
  // xorshift64*: small, fast and the same on every machine.
  c->dice ^= c->dice >> 12;
  c->dice ^= c->dice << 25;
  c->dice ^= c->dice >> 27;
  const uint64_t v = c->dice * 0x2545F4914F6CDD1DULL;
  return below == 0 ? 0 : static_cast<uint32_t>((v >> 33) % below);
}

// A zero percent rolls nothing, so it leaves the dice untouched.
bool Chance(NetConditioner* c, uint32_t percent) { return percent > 0 && Roll(c, 100) < percent; }

// Compares times on a wrapping 32-bit clock: a counts as earlier when it lies less than 2^31 ms
// before b.
bool DueBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

uint32_t DelayFor(NetConditioner* c) {
  const NetConditions& k = c->conditions;
  int64_t delay = k.delayMs;
  // With a jitter of 5 the roll gives 0 to 10, so the delay moves by -5 to +5; a negative total
  // becomes 0.
  if (k.jitterMs > 0) delay += static_cast<int64_t>(Roll(c, 2 * k.jitterMs + 1)) - k.jitterMs;
  return delay < 0 ? 0 : static_cast<uint32_t>(delay);
}

void Hold(NetConditioner* c, uint32_t due, int peer, int channel, bool reliable,
          const std::vector<uint8_t>& bytes) {
  c->held.push_back(NetHeldPacket{due, c->sent++, peer, channel, reliable, bytes});
}

}  // namespace

bool NetConditionsActive(const NetConditions& k) {
  return k.delayMs || k.jitterMs || k.lossPercent || k.duplicatePercent || k.reorderPercent;
}

// Resets counters and held packets; a zero seed is replaced because an xorshift state of zero
// stays zero.
void NetConditionerStart(NetConditioner* c, const NetConditions& conditions, uint64_t seed) {
  *c = NetConditioner{};
  c->conditions = conditions;
  c->dice = seed ? seed : 0x9E3779B97F4A7C15ULL;
}

void NetConditionerSend(NetConditioner* c, uint32_t nowMs, int peer, int channel, bool reliable,
                        const std::vector<uint8_t>& bytes) {
  if (reliable) {
    uint32_t due = nowMs + DelayFor(c);
    // A reliable packet is never due before the previous reliable one, so jitter cannot reorder
    // them.
    if (c->anyReliable && DueBefore(due, c->lastReliableDueMs)) due = c->lastReliableDueMs;
    c->lastReliableDueMs = due;
    c->anyReliable = true;
    Hold(c, due, peer, channel, true, bytes);
    return;
  }
  if (Chance(c, c->conditions.lossPercent)) {
    ++c->lost;
    return;
  }
  uint32_t due = nowMs + DelayFor(c);
  if (Chance(c, c->conditions.reorderPercent)) {
    due += kReorderMinMs + Roll(c, kReorderSpanMs);
    ++c->reordered;
  }
  Hold(c, due, peer, channel, false, bytes);
  // The duplicate gets its own delay and no reorder hold, so it can arrive before the first copy.
  if (Chance(c, c->conditions.duplicatePercent)) {
    ++c->duplicated;
    Hold(c, nowMs + DelayFor(c), peer, channel, false, bytes);
  }
}

// Scans every held packet for the earliest one due at or before nowMs; the cost grows with the
// number held.
bool NetConditionerTakeDue(NetConditioner* c, uint32_t nowMs, NetHeldPacket* out) {
  auto best = c->held.end();
  for (auto it = c->held.begin(); it != c->held.end(); ++it) {
    if (DueBefore(nowMs, it->dueMs)) continue;
    if (best == c->held.end() || DueBefore(it->dueMs, best->dueMs) ||
        (it->dueMs == best->dueMs && it->order < best->order)) {
      best = it;
    }
  }
  if (best == c->held.end()) return false;
  *out = std::move(*best);
  c->held.erase(best);
  return true;
}
