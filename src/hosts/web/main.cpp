// The game in a browser: the page calls main with the runner's options it
// read from the address, and the browser's animation frames run the game's
// frames from then on. Live, real time decides how many whole 11 ms frames
// are due; scripted, frames run as fast as the page can, like the runner.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "front/front.h"
#include "hosts/web/web_host.h"
#include "session/drivers.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

constexpr double kFrameMs = 1000 / kFramesPerSecond;  // the pacing's whole 11 ms
// A page that fell behind (a busy machine, a debugger) drops the time rather
// than racing through it.
constexpr long kMostFramesAtOnce = 6;
// Scripted frames run in slices, so the page keeps drawing and answering.
constexpr double kScriptSliceMs = 40;

struct Loop {
  bool scripted = false;
  bool replay = false;
  bool ended = false;
  bool idle = false;
  double realBase = 0;  // when frame counting started
  long framesRun = 0;   // since realBase
  double stepMs = 0;    // time spent in frames, for the measurements
  long steps = 0;
};
Loop loop;

EM_JS(void, web_ended, (int status, int replayFinished, double replayFrames, double checksum), {
  Module.torvaneEnded(status, replayFinished ? {frames: replayFrames, checksum: checksum} : null);
});
EM_JS(void, web_frames_ran, (int frames), { Module.torvaneFramesRan(frames); });

void End(int status) {
  loop.ended = true;
  web::ShowNewestPicture();
  const ReplayOutcome outcome = SessionReplayOutcome();
  web_ended(status, outcome.finished ? 1 : 0, static_cast<double>(outcome.frames),
            static_cast<double>(outcome.checksum));
}

// One turn of the shell; false when the game has ended.
bool Turn(ShellTurn* what) {
  int status = 0;
  const double begin = emscripten_get_now();
  *what = ShellRunTurn(&status);
  if (*what == kTurnFrame) {
    loop.stepMs += emscripten_get_now() - begin;
    ++loop.steps;
  }
  if (*what != kTurnEnd) return true;
  End(status);
  return false;
}

void RunScripted() {
  const double begin = emscripten_get_now();
  ShellTurn what;
  while (emscripten_get_now() - begin < kScriptSliceMs) {
    if (!Turn(&what)) return;
  }
  web::ShowNewestPicture();
}

// Whole frames due by real time since the count started; an inactive game
// runs its messages only, and counting starts again when it comes back.
void RunLive(double now) {
  ShellTurn what;
  if (loop.idle) {
    if (!Turn(&what)) return;
    if (what != kTurnFrame) return;
    loop.idle = false;
    loop.realBase = now;
    loop.framesRun = 1;
  }
  const long due = static_cast<long>(std::floor((now - loop.realBase) / kFrameMs)) + 1;
  if (due - loop.framesRun > kMostFramesAtOnce) loop.framesRun = due - kMostFramesAtOnce;
  int ran = 0;
  while (loop.framesRun < due) {
    if (!Turn(&what)) return;
    if (what == kTurnIdle) {
      loop.idle = true;
      break;
    }
    ++loop.framesRun;
    ++ran;
  }
  web::ShowNewestPicture();
  web_frames_ran(ran);
}

EM_BOOL OnAnimationFrame(double now, void*) {
  if (loop.ended) return EM_FALSE;
  if (loop.scripted) {
    RunScripted();
  } else {
    RunLive(now);
  }
  return loop.ended ? EM_FALSE : EM_TRUE;
}

// long is 32 bits here, so the clock's whole range needs long long.
bool ToNumber(const char* text, long long min, long long max, long long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (*end || v < min || v > max) return false;
  *out = v;
  return true;
}

struct Options {
  web::ScriptOptions script;
  bool scripted = false;
  long long startMs = 1000;
  std::string replay;
  std::string replays;  // the folder matches are recorded into; none when empty
};

// The runner's options that make sense in a page.
bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    long long n = 0;
    bool ok = true;
    if (name == "--script") o->script.scriptPath = value, o->scripted = true;
    else if (name == "--frames") ok = ToNumber(value, 0, 2000000000, &n), o->script.frames = static_cast<long>(n), o->scripted = true;
    else if (name == "--joysticks") ok = ToNumber(value, 0, 16, &n), o->script.joysticks = static_cast<int>(n);
    else if (name == "--dump-frames") o->script.dumpFrames = value;
    else if (name == "--state-lines") ok = ToNumber(value, 0, 1, &n), o->script.stateLines = n != 0;
    else if (name == "--start-ms") ok = ToNumber(value, 0, 4294967295LL, &o->startMs);
    else if (name == "--replay") o->replay = value;
    else if (name == "--replays") o->replays = value;
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "torvane: bad option %s %s\n", name.c_str(), value);
      return false;
    }
  }
  return argc % 2 == 1;
}

}  // namespace

// Time spent running frames, and how many ran, for the measurements.
extern "C" EMSCRIPTEN_KEEPALIVE double web_step_ms() { return loop.stepMs; }
extern "C" EMSCRIPTEN_KEEPALIVE double web_steps() { return static_cast<double>(loop.steps); }

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) return 2;
  std::string error;
  if (o.scripted && !web::ScriptStart(o.script, &error)) {
    std::fprintf(stderr, "torvane: %s\n", error.c_str());
    return 2;
  }
  if (!o.replay.empty()) {
    if (!SessionPlayReplay(o.replay, &error)) {
      std::fprintf(stderr, "torvane: %s\n", error.c_str());
      return 1;
    }
    loop.replay = true;
  } else if (!o.replays.empty()) {
    SessionRecordToFolder(o.replays);
  }
  web::ClockStart(static_cast<uint32_t>(o.startMs));
  loop.scripted = o.scripted;
  // A script holds the inputs and the page's focus has no say.
  if (!loop.scripted) {
    web::KeyboardListen();
    web::FocusListen();
  }
  const FrameDriver driver = loop.replay ? SessionReplayDriver() : SessionLiveDriver();
  // Scripted, the page is the runner: the game's frames alone, as it writes them.
  if (loop.scripted) {
    ShellSetFrameDriver(driver);
  } else {
    ShellSetFrameDriver(FrontDriver(driver));
    FrontEnable(kFrontLabels | kFrontHold);
  }
  if (!ShellStart(nullptr)) {
    End(kFailureExitStatus);
    return kFailureExitStatus;
  }
  loop.realBase = emscripten_get_now();
  emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
  return 0;
}
