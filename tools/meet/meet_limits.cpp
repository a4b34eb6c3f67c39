// The meeting point's limits: token buckets per source address and in total,
// and a source table of bounded size, so no stream of datagrams can make the
// server hold more than its limits allow.
#include <algorithm>

#include "meet_server.h"

namespace {
constexpr uint32_t kQuietSourceMs = 60000;
}

bool MeetBucketTake(MeetBucket* b, uint32_t nowMs, double perSecond, double burst) {
  if (!b->started) {
    *b = MeetBucket{burst, nowMs, true};
  }
  const uint32_t elapsed = nowMs - b->atMs;
  b->atMs = nowMs;
  b->tokens = std::min(burst, b->tokens + elapsed * perSecond / 1000.0);
  if (b->tokens < 1.0) return false;
  b->tokens -= 1.0;
  return true;
}

MeetSource* MeetSourceOf(MeetServer* s, uint32_t ip, uint32_t nowMs) {
  auto it = s->sources.find(ip);
  if (it == s->sources.end()) {
    if (s->sources.size() >= s->limits.maxSources) return nullptr;
    it = s->sources.emplace(ip, MeetSource{}).first;
  }
  it->second.lastMs = nowMs;
  return &it->second;
}

void MeetForgetQuietSources(MeetServer* s, uint32_t nowMs) {
  for (auto it = s->sources.begin(); it != s->sources.end();) {
    const bool quiet = nowMs - it->second.lastMs >= kQuietSourceMs;
    it = quiet && it->second.rooms == 0 ? s->sources.erase(it) : std::next(it);
  }
}

uint64_t MeetAddressKey(const MeetAddress& a) { return static_cast<uint64_t>(a.ip) << 16 | a.port; }

// The real server takes each code and nonce from the kernel, so no run of
// codes tells the next; the tests use splitmix64 from a seed, to repeat.
uint64_t MeetNextRandom(MeetServer* s) {
  if (s->entropy) return s->entropy();
  uint64_t z = (s->random += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
