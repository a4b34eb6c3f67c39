// The desktop C library's default random generator, computed the same way on
// any C library: additive feedback over 31 words, seeded by the 16807
// multiplier, in a state buffer laid out word for word as the desktop's. The
// browser's own C library computes other numbers, and the game's frames and
// saved states must be the desktop's. Plain code, tested against the desktop
// library itself.
#pragma once
#include <cstdint>

namespace web {

// One generator over a caller's buffer: word 0 holds the position (rear index
// times 5, plus the type 3), words 1..31 the table.
struct AdditiveRandom {
  int32_t* table;  // the buffer's word 1
  int rear;        // index of the rear pointer in the table
};

// Takes a buffer of at least 128 bytes and seeds it (initstate's work).
void AdditiveInit(AdditiveRandom* r, void* buffer, uint32_t seed);
// Seeds the table in place, as srand does to the current buffer.
void AdditiveSeed(AdditiveRandom* r, uint32_t seed);
// The next number in 0..2^31-1.
int32_t AdditiveNext(AdditiveRandom* r);
// Writes the position into the buffer's word 0, as switching away does.
void AdditiveStore(const AdditiveRandom* r);
// Takes up a buffer whose word 0 holds a position; false for one that cannot be.
bool AdditiveLoad(AdditiveRandom* r, void* buffer);

}  // namespace web
