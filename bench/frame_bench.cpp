// The whole frame: GameFrame on the headless host without the pacing's wait,
// followed by the conversion the SDL host makes to present it. Each
// iteration is one frame of the kind asked for, picked from real play: the
// game runs on (untimed) until the frame after which it is in that state.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "hosts/headless/headless.h"
#include "hosts/headless/script.h"
#include "hosts/headless/sound_log.h"
#include "hosts/sdl/picture_convert.h"
#include "platform/window.h"
#include "shell/shell.h"

namespace {

headless::RandomInput randomInput;
bool playing = false;

// A fresh game, as the runner starts it, on the title screen.
void StartGame(bool withInput) {
  if (playing) GameExit(hWndMain);
  if (chdir(TORVANE_GAME_DIR) != 0) std::perror(TORVANE_GAME_DIR);
  headless::Reset();
  plat::ResetWindowing();
  nPlayMode = 0;
  framePace = FramePaceState{false, 0};
  plat::RegisterWindowClass("Torvane", WndProc, 101);
  hWndMain = plat::CreateGameWindow("Torvane", "Torvane", 100, 100, 320, 240);
  if (!GameInit(hWndMain)) {
    std::fprintf(stderr, "frame bench: the game does not start in %s\n", TORVANE_GAME_DIR);
    std::exit(1);
  }
  playing = true;
  headless::RandomInputSeed(&randomInput, withInput ? 7 : 0);
}

void ApplyInput(bool withInput) {
  if (!withInput) return;
  const headless::HeldInputs held = headless::RandomInputNext(&randomInput);
  headless::ReleaseAllInput();
  for (int key : held.keys) headless::SetKeyHeld(key, true);
}

// The thread's processor time: on a shared machine, wall time would count
// whatever ran while this thread waited for a core.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// One frame and its conversion into 32 bits; returns the seconds it took.
double TimedFrame(std::vector<uint32_t>* out) {
  framePace.nextTick = headless::Now();  // due now: no pacing wait
  const double t0 = ThreadSeconds();
  GameFrame();
  uint32_t colours[256];
  sdlhost::PaletteToArgb(headless::PicturePalette(), colours);
  const int w = headless::PictureWidth(), h = headless::PictureHeight();
  out->resize(static_cast<size_t>(w) * h);
  sdlhost::ConvertRows(headless::Picture().data(), w, w, 0, h, colours,
                       reinterpret_cast<uint8_t*>(out->data()), w * 4);
  const double t1 = ThreadSeconds();
  // The logs of plays and traces would otherwise grow without end.
  HeadlessTakeSoundPlays();
  TraceTakeNew();
  return t1 - t0;
}

bool TitleIdle() { return nPlayMode == 0; }
bool Playing() { return nPlayMode == 1 && matchPhase == 1 && matchState == 3; }
// Both shots shattering at once: the duel's heaviest drawing.
bool BusyDuel() {
  return nPlayMode == 1 && matchState == 4 && players[0].shotState == 1 &&
         players[1].shotState == 1;
}

void WholeFrame(benchmark::State& state, bool withInput, bool (*wanted)()) {
  StartGame(withInput);
  std::vector<uint32_t> out;
  long searched = 0;
  for (auto _ : state) {
    double seconds = 0;
    do {
      ApplyInput(withInput);
      seconds = TimedFrame(&out);
      if (++searched > 50000000) {
        state.SkipWithError("no such frame in fifty million");
        return;
      }
    } while (!wanted());
    state.SetIterationTime(seconds);
  }
  // A label, not a counter: the CSV format needs every run to carry the same
  // counters, and the drawing benchmarks have none.
  state.SetLabel(std::to_string(searched) + " frames played");
}

void BM_Frame_Title(benchmark::State& state) { WholeFrame(state, false, TitleIdle); }
void BM_Frame_Play(benchmark::State& state) { WholeFrame(state, true, Playing); }
void BM_Frame_BusyDuel(benchmark::State& state) { WholeFrame(state, true, BusyDuel); }

BENCHMARK(BM_Frame_Title)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Play)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_BusyDuel)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
