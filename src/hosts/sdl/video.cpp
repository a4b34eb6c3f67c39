// The SDL host's window: full screen by default, TORVANE_WINDOW=1 for a
// window; the accepted display modes; and the choice between an accelerated
// renderer and drawing straight into the window's surface.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "hosts/sdl/icon.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_fit.h"
#include "platform/window.h"

namespace sdlhost {
Video video;
}  // namespace sdlhost

namespace {
using sdlhost::video;

constexpr uint32_t kVsyncRefresh = 82;

// TORVANE_WINDOW=1 and TORVANE_FRAMING=whole|field, when set, win over the
// options file at start; the options screen, Alt+Enter and F3 change them
// later. TORVANE_FRAMING=whole shows the whole 320 x 240 picture, as the
// game always framed it; otherwise the field fills the screen.
bool EnvironmentSets(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

sdlhost::Box FramingRequested() {
  const char* v = std::getenv("TORVANE_FRAMING");
  return v && std::strcmp(v, "whole") == 0 ? sdlhost::kWholePicture : sdlhost::kDrawnPart;
}

bool WindowRequested() {
  const char* v = std::getenv("TORVANE_WINDOW");
  return v && *v && *v != '0';
}

bool WholeShown() { return video.part.h == sdlhost::kWholePicture.h; }

sdlhost::Box PartFor(bool wholePicture) {
  return wholePicture ? sdlhost::kWholePicture : sdlhost::kDrawnPart;
}

void SetIcon() {
  int w = 0, h = 0;
  const uint32_t* pixels = TorvaneIconPixels(&w, &h);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32,
                                                         w * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!icon) return;
  SDL_SetWindowIcon(video.window, icon);
  SDL_FreeSurface(icon);
}

int DisplayIndex() {
  const int index = SDL_GetWindowDisplayIndex(video.window);
  return index < 0 ? 0 : index;
}

// Covers the desktop. Where no window manager takes the request, moving and
// sizing the window by hand still gives the whole screen.
void EnterFullScreen() {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(DisplayIndex(), &bounds) == 0) {
    SDL_SetWindowPosition(video.window, bounds.x, bounds.y);
    SDL_SetWindowSize(video.window, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(video.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A window of the largest whole scale that fits the usable area, frame and
// all, so that on a small screen no part of it hangs off the edge.
void EnterWindow() {
  SDL_SetWindowFullscreen(video.window, 0);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(DisplayIndex(), &usable) != 0 &&
      SDL_GetDisplayBounds(DisplayIndex(), &usable) != 0) {
    usable = SDL_Rect{0, 0, sdlhost::kGameWidth, sdlhost::kGameHeight};
  }
  sdlhost::Borders borders{0, 0, 0, 0};
  if (SDL_GetWindowBordersSize(video.window, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    borders = sdlhost::Borders{0, 0, 0, 0};  // not known yet: none is the best guess
  }
  const bool whole = WholeShown();
  const sdlhost::Box place =
      sdlhost::PlaceWindow(sdlhost::Box{usable.x, usable.y, usable.w, usable.h}, borders,
                           whole ? sdlhost::kWholePicture : sdlhost::kWindowPart);
  SDL_SetWindowSize(video.window, place.w, place.h);
  SDL_SetWindowPosition(video.window, place.x, place.y);
}

// An accelerated renderer when there is one and it was not asked away.
// SDL's software renderer is never taken: our own one-pass conversion into
// the window's surface does its work for less.
void ChooseRenderer() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool softwareAsked = asked && SDL_strcasecmp(asked, "software") == 0;
  if (!softwareAsked) {
    const uint32_t vsync = host::RefreshRate() >= kVsyncRefresh ? SDL_RENDERER_PRESENTVSYNC : 0;
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED | vsync);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!video.renderer && driver && std::strcmp(driver, "x11") == 0) {
    // X has a window surface of its own (shared memory with the server):
    // take it, not a hidden renderer SDL would otherwise put behind it.
    // Elsewhere SDL may need that renderer to give a surface at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
}
}  // namespace

namespace sdlhost {

SDL_Window* Window() { return video.window; }

}  // namespace sdlhost

namespace host {

bool CreateWindow(const char* caption, int, int) {
  video.fullScreen = !WindowRequested();
  video.part = FramingRequested();
  // Hidden until the display shows, which gives it its real size and place.
  video.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  sdlhost::kGameWidth, sdlhost::kGameHeight,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!video.window) {
    std::fprintf(stderr, "torvane: cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  SetIcon();
  return true;
}

void ChooseDisplay(const DisplayChoice& choice) {
  if (!video.displayUp) {
    if (!EnvironmentSets("TORVANE_WINDOW")) video.fullScreen = choice.fullScreen;
    if (!EnvironmentSets("TORVANE_FRAMING")) video.part = PartFor(choice.wholePicture);
    return;
  }
  const bool newScreen = choice.fullScreen != video.fullScreen;
  const bool newPart = choice.wholePicture != WholeShown();
  video.fullScreen = choice.fullScreen;
  video.part = PartFor(choice.wholePicture);
  // Full screen keeps its size whatever it shows; a window takes the size
  // of the new framing.
  if (newScreen || (newPart && !video.fullScreen)) {
    if (video.fullScreen) {
      EnterFullScreen();
    } else {
      EnterWindow();
    }
  }
  sdlhost::Redraw();
}

DisplayChoice DisplayChosen() { return DisplayChoice{video.fullScreen, WholeShown()}; }

void ShowDisplay(int, int) {
  video.displayUp = true;
  ChooseRenderer();
  SDL_ShowWindow(video.window);
  if (video.fullScreen) {
    EnterFullScreen();
  } else {
    EnterWindow();
  }
  SDL_RaiseWindow(video.window);
  video.repaint = true;
  // The game starts once it is told it is active, whether or not a focus event comes.
  plat::PostMessage(nullptr, plat::kMsgMove, 0, 0);
  plat::PostMessage(nullptr, plat::kMsgActivateApp, 1, 0);
}

void SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void ShowMessageBox(const char* text, const char* caption) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, video.window);
}

bool ModeAccepted(int width, int height, int bitsPerPixel) {
  return bitsPerPixel == 8 && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

uint32_t RefreshRate() {
  SDL_DisplayMode mode;
  const int index = video.window ? SDL_GetWindowDisplayIndex(video.window) : 0;
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? static_cast<uint32_t>(mode.refresh_rate) : 0;
}

}  // namespace host
