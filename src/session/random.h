// The game's random generator: the C library's own generator, run on a state
// buffer the game owns so that a session can save and restore it.
#pragma once
#include <cstddef>
#include <cstdint>

// The generator's whole state: what glibc keeps for its default generator
// (one word of position, then the 31-word additive table).
constexpr size_t kRandomStateSize = 128;

// Seeds the game's generator (installing its buffer first): the same numbers
// follow as after srand(seed).
void RandomSeed(uint32_t seed);
// The seed last given to RandomSeed (the host's start says it).
uint32_t RandomLastSeed();
void RandomSave(uint8_t out[kRandomStateSize]);
// False, leaving the generator as it was, for a state the generator could not
// have been in.
bool RandomLoad(const uint8_t in[kRandomStateSize]);
