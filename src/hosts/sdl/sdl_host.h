// State shared by the SDL host's files.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/window_fit.h"
#include "platform/types.h"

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
  bool displayUp = false;  // shown once: display choices apply at once
  // The last picture presented, to skip frames that changed nothing.
  int width = 0, height = 0;
  std::vector<uint8_t> picture;  // width x height, packed
  uint32_t colours[256] = {};    // the palette as presented
  bool havePicture = false;
  // Everything must be drawn again: first picture, expose, size change.
  bool repaint = true;
  // The game's last picture as it came, before the front layer went over it:
  // a pause changes the layer and shows it over this.
  std::vector<uint8_t> game;
  int gameW = 0, gameH = 0;
  plat::PaletteEntry gamePalette[256] = {};
  std::vector<uint8_t> composed;
  // The part of the picture that fills the screen (game pixels), and the game
  // pixels the screen showed last.
  Box part = kDrawnPart;
  Box shown = kWholePicture;
};
extern Video video;

SDL_Window* Window();
// Keeps the picture on screen after the window changed size or was exposed.
void Redraw();
// Shows the game's last picture with the front layer over it, if changed.
void ShowGameAndFront();

}  // namespace sdlhost
