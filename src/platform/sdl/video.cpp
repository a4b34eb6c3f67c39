// The SDL host's picture: a window (full screen by default, TORVANE_WINDOW=1
// for a window), the 8-bit picture converted through the palette into a
// streaming texture and scaled by whole multiples, centred on black.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/sdl_host.h"
#include "platform/window.h"

namespace {
// Vsync is asked for only when the desktop reports at least this many hertz; a 60 Hz desktop
// presents without it.
constexpr uint32_t kVsyncRefresh = 82;
// Window size multiplier: a 320 x 240 picture gives a 960 x 720 window.
constexpr int kWindowScale = 3;

// The one picture state that every function here reads and changes.
struct Video {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The texture's current size, kept so EnsureTexture can reuse it and so the window size and the
  // fitted rectangle can be derived from it.
  int texW = 0, texH = 0;
  bool fullScreen = true;
  std::vector<uint32_t> rgba;
  // False until the first Present has filled the texture, so Redraw never shows a texture that
  // holds no picture yet.
  bool havePicture = false;
};
Video video;

bool WindowRequested() {
  const char* v = std::getenv("TORVANE_WINDOW");
  // Any non-empty value that does not begin with '0' asks for a window: "1" or "yes" does, while
  // "0", "00" or an empty value does not.
  return v && *v && *v != '0';
}

void SetIcon() {
  int w = 0, h = 0;
  const uint32_t* pixels = TorvaneIconPixels(&w, &h);
  // Wraps the icon's pixels in place; RGBA8888 read as 32-bit values matches their 0xRRGGBBAA
  // packing, with a pitch of w * 4 bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), w, h, 32,
                                                         w * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!icon) return;
  SDL_SetWindowIcon(video.window, icon);
  SDL_FreeSurface(icon);
}

bool EnsureTexture(int width, int height) {
  // The same size reuses the texture; any other size destroys it and streams into a new one.
  if (video.texture && video.texW == width && video.texH == height) return true;
  if (video.texture) SDL_DestroyTexture(video.texture);
  video.texture = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
  // The size is recorded even when creation fails; because the texture is then null, the next call
  // tries to create it again.
  video.texW = width;
  video.texH = height;
  return video.texture != nullptr;
}

// Covers the desktop. Where no window manager takes the request, moving and
// sizing the window by hand still gives the whole screen.
void EnterFullScreen() {
  // A negative index, which means the display could not be found, falls back to display 0.
  int index = SDL_GetWindowDisplayIndex(video.window);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
    SDL_SetWindowPosition(video.window, bounds.x, bounds.y);
    SDL_SetWindowSize(video.window, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(video.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void EnterWindow() {
  // Leaves full screen before sizing, then sizes the window from the texture: 640 x 480 at 3x
  // gives 1920 x 1440.
  SDL_SetWindowFullscreen(video.window, 0);
  SDL_SetWindowSize(video.window, video.texW * kWindowScale, video.texH * kWindowScale);
  SDL_SetWindowPosition(video.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// The largest whole-number scale that fits, centred.
SDL_Rect FitRect() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(video.renderer, &outW, &outH);
  // With an output of 1920 x 1080 and a texture of 320 x 240, the scale is min(6, 4) = 4, giving
  // 1280 x 960 at (320, 60); an output smaller than the texture still gets scale 1, with negative
  // offsets.
  int scale = std::min(outW / video.texW, outH / video.texH);
  if (scale < 1) scale = 1;
  const int w = video.texW * scale, h = video.texH * scale;
  return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
}
}  // namespace

namespace sdlhost {

SDL_Window* Window() { return video.window; }

void ToggleFullScreen() {
  // Before CreateWindow there is no window, and the mode flag stays unchanged.
  if (!video.window) return;
  video.fullScreen = !video.fullScreen;
  if (video.fullScreen) {
    EnterFullScreen();
  } else {
    EnterWindow();
  }
  Redraw();
}

void Redraw() {
  if (!video.renderer || !video.texture || !video.havePicture) return;
  // The black clear fills the bars left around the scaled picture.
  SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
  SDL_RenderClear(video.renderer);
  const SDL_Rect dst = FitRect();
  SDL_RenderCopy(video.renderer, video.texture, nullptr, &dst);
  SDL_RenderPresent(video.renderer);
}

}  // namespace sdlhost

namespace host {

bool CreateWindow(const char* caption, int width, int height) {
  // Only decides the mode here; ShowDisplay applies it once the window is shown.
  video.fullScreen = !WindowRequested();
  video.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width * kWindowScale, height * kWindowScale,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!video.window) {
    std::fprintf(stderr, "torvane: cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  SetIcon();
  return true;
}

void ShowDisplay(int width, int height) {
  if (!video.renderer) {
    // If the renderer with the chosen vsync setting cannot be created, a software renderer is
    // tried next.
    const uint32_t vsync = RefreshRate() >= kVsyncRefresh ? SDL_RENDERER_PRESENTVSYNC : 0;
    video.renderer = SDL_CreateRenderer(video.window, -1, vsync);
    if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
  }
  // The result is ignored here; Present calls EnsureTexture again and skips frames while no
  // texture exists.
  EnsureTexture(width, height);
  SDL_ShowWindow(video.window);
  if (video.fullScreen) {
    EnterFullScreen();
  } else {
    EnterWindow();
  }
  SDL_RaiseWindow(video.window);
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
  // Returns 0 when the mode cannot be read or the refresh rate is unknown, which leaves vsync off
  // in ShowDisplay.
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? static_cast<uint32_t>(mode.refresh_rate) : 0;
}

void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette) {
  if (!video.renderer || !EnsureTexture(width, height)) return;
  uint32_t lut[256];
  // One 256-entry table turns each palette index into opaque ARGB8888, so each pixel then costs
  // one lookup.
  for (int i = 0; i < 256; ++i) {
    lut[i] = 0xFF000000u | (palette[i].peRed << 16) | (palette[i].peGreen << 8) | palette[i].peBlue;
  }
  void* out = nullptr;
  int outPitch = 0;
  // When the lock fails, the frame is dropped and havePicture keeps its old value.
  if (SDL_LockTexture(video.texture, nullptr, &out, &outPitch) != 0) return;
  for (int y = 0; y < height; ++y) {
    // Each side's rows are stepped by its own pitch, because the source pitch and the texture
    // pitch can both differ from width.
    const uint8_t* s = pixels + static_cast<size_t>(y) * pitch;
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * outPitch);
    for (int x = 0; x < width; ++x) d[x] = lut[s[x]];
  }
  SDL_UnlockTexture(video.texture);
  video.havePicture = true;
  sdlhost::Redraw();
}

}  // namespace host
