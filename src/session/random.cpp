// The game keeps calling rand(): the tests and the ring rely on it giving the
// C library's numbers. Here the library is pointed at a buffer of our own with
// initstate, and setstate switches in and out of it, so the generator's state
// is plain bytes we can copy.
#include "session/random.h"

#include <cstdlib>
#include <cstring>

namespace {

// 32-bit words, aligned for the library's use of them.
alignas(8) char gameRandom[kRandomStateSize];
// A second buffer to switch to while the game's buffer is rewritten: setstate
// records the position of the buffer it leaves.
alignas(8) char parkRandom[kRandomStateSize];
bool installed = false;

// glibc's default generator: additive feedback over 31 words.
constexpr uint32_t kTypeAdditive = 3;
constexpr uint32_t kTypes = 5;
constexpr uint32_t kDegree = 31;

void Install() {
  if (installed) return;
  initstate(1, parkRandom, sizeof parkRandom);
  // Seed 1 is the library's starting state, so installing changes no number.
  initstate(1, gameRandom, sizeof gameRandom);
  installed = true;
}

}  // namespace

namespace {
uint32_t lastSeed = 0;
}  // namespace

uint32_t RandomLastSeed() { return lastSeed; }

void RandomSeed(uint32_t seed) {
  lastSeed = seed;
  Install();
  setstate(gameRandom);
  srand(seed);
}

void RandomSave(uint8_t out[kRandomStateSize]) {
  Install();
  // Switching to the buffer writes the current position into its first word.
  setstate(gameRandom);
  std::memcpy(out, gameRandom, kRandomStateSize);
}

bool RandomLoad(const uint8_t in[kRandomStateSize]) {
  Install();
  uint32_t position = 0;
  std::memcpy(&position, in, sizeof position);
  // The library trusts the position word; a wrong one would send it outside
  // the buffer.
  if (position % kTypes != kTypeAdditive || position / kTypes >= kDegree) return false;
  setstate(parkRandom);
  std::memcpy(gameRandom, in, kRandomStateSize);
  setstate(gameRandom);
  return true;
}
