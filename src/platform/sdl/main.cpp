// torvane: the game with the SDL host.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/sdl_input.h"
#include "shell/shell.h"

int main(int, char**) {
  // Losing focus pauses the game; the window stays where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "torvane: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SdlInputInit();
  char noArguments[] = "";
  const int status = WinMain(nullptr, nullptr, noArguments, 0);
  SdlInputShutdown();
  SDL_Quit();
  return status;
}
