// State shared by the SDL host's files.
#pragma once
#include <SDL.h>

namespace sdlhost {

SDL_Window* Window();
// Full screen on the desktop's resolution, or a resizable window at 3x.
void ToggleFullScreen();
// Keeps the picture on screen after the window changed size or was exposed.
void Redraw();

}  // namespace sdlhost
