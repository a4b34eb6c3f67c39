/*
 * Implements additive feedback over a caller's buffer: the first word holds the position and the
 * next 31 the table. AdditiveInit and AdditiveLoad point `table` one word in, so index -1 reaches
 * the position word.
 */
#include "hosts/web/additive_random.h"

#include <cstring>

namespace web {
namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;
constexpr int kType = 3;
constexpr int kTypes = 5;
constexpr int kDiscarded = 10 * kDegree;

int32_t Word(const int32_t* table, int i) {
  int32_t v;
  // memcpy reads the caller's buffer without assuming it is aligned for int32_t.
  std::memcpy(&v, table + i, sizeof v);
  return v;
}

void SetWord(int32_t* table, int i, int32_t v) { std::memcpy(table + i, &v, sizeof v); }

}  // namespace

void AdditiveStore(const AdditiveRandom* r) { SetWord(r->table, -1, r->rear * kTypes + kType); }

void AdditiveSeed(AdditiveRandom* r, uint32_t seed) {
  // A zero seed would leave the whole table zero, and sums of zeros stay zero.
  if (seed == 0) seed = 1;
  int32_t word = static_cast<int32_t>(seed);
  SetWord(r->table, 0, word);
  // 16807 * word % (2^31 - 1) without overflowing 31 bits.
  for (int i = 1; i < kDegree; ++i) {
    // 127773 and 2836 are (2^31 - 1) / 16807 and its remainder.
    const int64_t hi = word / 127773;
    const int64_t lo = word % 127773;
    word = static_cast<int32_t>(16807 * lo - 2836 * hi);
    if (word < 0) word += 2147483647;
    SetWord(r->table, i, word);
  }
  r->rear = 0;
  for (int i = 0; i < kDiscarded; ++i) AdditiveNext(r);
}

void AdditiveInit(AdditiveRandom* r, void* buffer, uint32_t seed) {
  r->table = static_cast<int32_t*>(buffer) + 1;
  AdditiveSeed(r, seed);
  AdditiveStore(r);
}

int32_t AdditiveNext(AdditiveRandom* r) {
  const int front = (r->rear + kSeparation) % kDegree;
  const uint32_t sum = static_cast<uint32_t>(Word(r->table, front)) +
                       static_cast<uint32_t>(Word(r->table, r->rear));
  SetWord(r->table, front, static_cast<int32_t>(sum));
  r->rear = (r->rear + 1) % kDegree;
  // The unsigned sum wraps modulo 2^32, and dropping its low bit leaves 0..2^31-1.
  return static_cast<int32_t>(sum >> 1);
}

bool AdditiveLoad(AdditiveRandom* r, void* buffer) {
  int32_t* table = static_cast<int32_t*>(buffer) + 1;
  const int32_t position = Word(table, -1);
  // A rear of 4 is stored as 23, since 23 % 5 == 3 and 23 / 5 == 4 < 31.
  if (position < 0 || position % kTypes != kType || position / kTypes >= kDegree) return false;
  r->table = table;
  r->rear = position / kTypes;
  return true;
}

}  // namespace web
