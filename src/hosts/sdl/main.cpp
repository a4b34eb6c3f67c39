// torvane: the game with the SDL host.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/blocking_loop.h"
#include "hosts/sdl/sdl_input.h"
#include "session/drivers.h"
#include "session/online.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

const char kUsage[] =
    "usage: torvane [--help] [--replay FILE] [--host [PORT] | --join ADDRESS[:PORT]] [--delay N]\n"
    "Plays Torvane from the current folder, which holds bmp/, wave/ and the\n"
    "optional Setting.ini and user_data/CustomKey.dat. Escape quits.\n"
    "Every match is saved in user_data/replays/ (the newest 50 are kept);\n"
    "--replay FILE shows one as it was played.\n"
    "Environment: TORVANE_WINDOW=1 plays in a window, TORVANE_TRACE=1 prints\n"
    "every trace line, SDL_VIDEODRIVER chooses SDL's video driver,\n"
    "TORVANE_PACING_LOG=FILE writes each frame's start time (microseconds).\n"
    "Online play:\n";

void PrintUsage(FILE* to) {
  std::fputs(kUsage, to);
  // kOnlineUsage is used as a printf format with the default port, so the online part of the help
  // follows the "Online play:" line that kUsage ends with.
  std::fprintf(to, kOnlineUsage, kNetDefaultPort);
}

// Without a display SDL falls back to a driver that shows nothing, and the
// game would play unseen until killed. Those drivers are fine when asked for
// by name (measuring runs), never as a silent fallback.
bool NoDisplayFound() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A driver named in SDL_VIDEODRIVER, even one that shows nothing, counts as chosen on purpose;
  // an empty value counts as unset.
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  OnlineOptions session;
  const char* replay = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A second --replay, or one with no file after it, is not taken here and falls through to the
    // online parser like any other argument.
    if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc && !replay) {
      replay = argv[++i];
      continue;
    }
    std::string error;
    // Judging by how main uses it, a positive result means the argument was taken, a negative one
    // comes with an error message, and zero means it was not recognised; i is passed by pointer so
    // the parser can step past a value.
    const int read = OnlineParseOption(argc, argv, &i, &session, &error);
    if (read > 0) continue;
    const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    PrintUsage(help ? stdout : stderr);
    if (read < 0) std::fprintf(stderr, "torvane: %s\n", error.c_str());
    if (read == 0 && !help) std::fprintf(stderr, "torvane: unknown or incomplete argument %s\n", argv[i]);
    // --help and -h print the usage to stdout and exit 0; every other stop prints it to stderr and
    // exits 2.
    return help ? 0 : 2;
  }
  if (replay && session.role != kOnlineOff) {
    std::fprintf(stderr, "torvane: --replay shows a recorded match; it cannot be played online\n");
    return 2;
  }
  if (replay) {
    std::string error;
    // The replay is loaded before SDL starts, so an unreadable file fails without opening a
    // display.
    if (!SessionPlayReplay(replay, &error)) {
      std::fprintf(stderr, "torvane: %s\n", error.c_str());
      return 1;
    }
  } else {
    SessionRecordToFolder("user_data/replays");
  }
  // Losing focus pauses the game; the window stays where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Nearest sampling keeps the renderer's scaling of the texture from blurring pixels.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "torvane: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  // The current video driver is only known once SDL_Init has succeeded.
  if (NoDisplayFound()) {
    std::fprintf(stderr,
                 "torvane: no display found: neither DISPLAY nor WAYLAND_DISPLAY names a display "
                 "server that answers (SDL fell back to its '%s' driver, which shows nothing)\n",
                 SDL_GetCurrentVideoDriver());
    SDL_Quit();
    return 1;
  }
  if (session.role != kOnlineOff) {
    session.showWaiting = true;
    std::string error;
    if (!OnlineOpen(session, &error)) {
      std::fprintf(stderr, "torvane: %s\n", error.c_str());
      SDL_Quit();
      return 1;
    }
    if (session.role == kOnlineHost) {
      std::fprintf(stderr, "torvane: waiting for a guest on port %u\n", session.port);
    }
  }
  // A replay wins over the other two drivers; online is chosen only when a role was parsed, and
  // live play otherwise.
  ShellSetFrameDriver(replay                        ? SessionReplayDriver()
                      : session.role != kOnlineOff ? SessionOnlineDriver()
                                                   : SessionLiveDriver());
  SdlInputInit();
  const int status = RunShellBlocking();
  // Input is shut down before SDL_Quit, the reverse of its start after SDL_Init.
  SdlInputShutdown();
  SDL_Quit();
  const ReplayOutcome outcome = SessionReplayOutcome();
  // The outcome is read after the loop and SDL have ended; only a finished replay prints its frame
  // count and checksum to stdout.
  if (outcome.finished) {
    std::printf("replay %s: %ld frames, state checksum %08x\n", replay, outcome.frames,
                outcome.checksum);
  }
  return status;
}
