// The browser build's random generator must give the desktop C library's
// numbers and leave the same bytes in the game's state buffer, so frames,
// saved states and replays agree across the two. Checked here against the
// desktop library itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "hosts/web/additive_random.h"

namespace {

// Switches the library to a buffer of the test's own and back again, leaving
// the game's generator as it was.
struct LibraryBuffer {
  alignas(8) char bytes[128];
  char* previous = nullptr;
  explicit LibraryBuffer(uint32_t seed) { previous = initstate(seed, bytes, sizeof bytes); }
  ~LibraryBuffer() { setstate(previous); }
  // Leaving the buffer writes its position into its first word.
  void Store() {
    alignas(8) static char park[128];
    initstate(1, park, sizeof park);
    setstate(bytes);
  }
};

TEST(WebRandom, SameNumbersAndStateBytesAsTheCLibrary) {
  const uint32_t seeds[] = {0, 1, 1000, 12345, 0x7FFFFFFFu, 0x80000005u, 0xFFFFFFFFu};
  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    LibraryBuffer library(seed);
    alignas(8) char ours[128];
    web::AdditiveRandom r;
    web::AdditiveInit(&r, ours, seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(web::AdditiveNext(&r), rand()) << "number " << i;
    // srand reseeds whichever buffer is current, in place.
    srand(seed + 7);
    web::AdditiveSeed(&r, seed + 7);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(web::AdditiveNext(&r), rand()) << "after srand, number " << i;
    library.Store();
    web::AdditiveStore(&r);
    EXPECT_EQ(std::memcmp(ours, library.bytes, sizeof ours), 0);
  }
}

TEST(WebRandom, LoadsOnlyPositionsTheGeneratorCanHave) {
  alignas(8) char buffer[128] = {};
  web::AdditiveRandom r;
  const struct {
    int32_t position;
    bool taken;
  } cases[] = {{3, true}, {30 * 5 + 3, true}, {31 * 5 + 3, false}, {4, false}, {-2, false}, {0, false}};
  for (const auto& c : cases) {
    std::memcpy(buffer, &c.position, sizeof c.position);
    EXPECT_EQ(web::AdditiveLoad(&r, buffer), c.taken) << c.position;
  }
  // A loaded buffer goes on where it was left.
  alignas(8) char a[128];
  web::AdditiveRandom first;
  web::AdditiveInit(&first, a, 99);
  for (int i = 0; i < 40; ++i) web::AdditiveNext(&first);
  web::AdditiveStore(&first);
  alignas(8) char b[128];
  std::memcpy(b, a, sizeof b);
  web::AdditiveRandom second;
  ASSERT_TRUE(web::AdditiveLoad(&second, b));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(web::AdditiveNext(&second), web::AdditiveNext(&first));
}

}  // namespace
