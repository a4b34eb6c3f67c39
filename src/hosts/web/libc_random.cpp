// rand, srand, initstate and setstate for the browser build, in place of its
// C library's: the game's numbers and its saved generator state are then the
// desktop's (see additive_random.h). Only the forms the game uses are here:
// buffers of 128 bytes or more, the additive type.
#include <cstddef>

#include "hosts/web/additive_random.h"

namespace {
alignas(8) char startBuffer[128];
web::AdditiveRandom current{nullptr, 0};

void Start() {
  if (!current.table) web::AdditiveInit(&current, startBuffer, 1);
}
}  // namespace

extern "C" {

int rand() {
  Start();
  return web::AdditiveNext(&current);
}

void srand(unsigned seed) {
  Start();
  web::AdditiveSeed(&current, seed);
}

char* initstate(unsigned seed, char* buffer, size_t size) {
  Start();
  if (size < 128) return nullptr;
  char* previous = reinterpret_cast<char*>(current.table) - 4;
  web::AdditiveStore(&current);
  web::AdditiveInit(&current, buffer, seed);
  return previous;
}

char* setstate(char* buffer) {
  Start();
  char* previous = reinterpret_cast<char*>(current.table) - 4;
  web::AdditiveStore(&current);
  web::AdditiveRandom next;
  if (!web::AdditiveLoad(&next, buffer)) return nullptr;
  current = next;
  return previous;
}

}  // extern "C"
