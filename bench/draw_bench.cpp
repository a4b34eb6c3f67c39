// Speed of the drawing hot paths: a frame at 85 per second may issue a few
// dozen blits, 128-192 one-row copies per shatter, and one full-screen copy.
#include <benchmark/benchmark.h>

#include "display/display.h"
#include "draw/draw.h"
#include "hosts/headless/headless.h"
#include "platform/window.h"

namespace {

struct Screen {
  Sheet back{};
  Sheet sprites{};
  Sheet big{};
  Screen() {
    headless::Reset();
    plat::ResetWindowing();
    plat::Display::Create(&lpDD);
    lpDD->SetDisplayMode(320, 240, 8);
    DDCreateSheet(back, 320, 240, 0, 0);
    DDCreateSheet(sprites, 96, 240, 1, 0);
    DDCreateSheet(big, 640, 480, 0, 0);
    for (int y = 0; y < 240; ++y) DDFillRect(sprites, 0, y, 96, 1, y % 16);
  }
  ~Screen() {
    DDReleaseSheet(back);
    DDReleaseSheet(sprites);
    DDReleaseSheet(big);
    DDReleaseAll();
  }
};

void BM_KeyedSpriteCopy(benchmark::State& state) {
  Screen s;
  for (auto _ : state) DDBltClip(s.back, 100, 80, 48, 48, s.sprites, 0, 48, 1);
}
BENCHMARK(BM_KeyedSpriteCopy);

void BM_ShatterOfAShot(benchmark::State& state) {
  Screen s;
  int radius = 1;
  for (auto _ : state) {
    DDBltShatter(s.back, 100, 80, 48, 48, s.sprites, 0, 96, radius, 1);
    radius = radius % 48 + 1;
  }
}
BENCHMARK(BM_ShatterOfAShot);

void BM_StretchToSixForty(benchmark::State& state) {
  Screen s;
  for (auto _ : state) DDBltStretch(s.big, 0, 0, 640, 480, s.back, 0, 0, 320, 240, 0);
}
BENCHMARK(BM_StretchToSixForty);

}  // namespace
