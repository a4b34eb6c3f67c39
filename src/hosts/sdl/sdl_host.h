// State shared by the SDL host's files.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdlhost {

// The window and how pictures reach it. With an accelerated renderer the
// picture goes into a streaming texture of its own size and the renderer
// scales it. Without one (SDL's software renderer, the dummy driver) the
// renderer would only add a copy and a scaling pass, so the picture is
// converted and scaled in one pass straight into the window's surface.
struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // null: the window-surface path
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  bool fullScreen = true;
  // The last picture presented, to skip frames that changed nothing.
  int width = 0, height = 0;
  std::vector<uint8_t> picture;  // width x height, packed
  uint32_t colours[256] = {};    // the palette as presented
  bool havePicture = false;
  // Everything must be drawn again: first picture, expose, size change.
  bool repaint = true;
};
extern Video video;

SDL_Window* Window();
// Full screen on the desktop's resolution, or a window of the largest whole
// scale that the display's usable area holds.
void ToggleFullScreen();
// Keeps the picture on screen after the window changed size or was exposed.
void Redraw();

}  // namespace sdlhost
