// Showing the game's 8-bit picture. Most frames of the title, the result
// banner or a pause change nothing, and those cost only a comparison: no
// conversion, no upload, no render. Otherwise only the band of rows that
// changed is converted and sent.
#include <algorithm>
#include <cstring>

#include "platform/front_layer.h"
#include "platform/host.h"
#include "hosts/sdl/picture_convert.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_fit.h"

namespace {
using sdlhost::video;

// Rows [first, last) of the picture to draw again; empty when first >= last.
struct Rows {
  int first, last;
};

// Takes the new picture into `video`, and says which rows differ from the last one.
Rows TakeChanges(const uint8_t* pixels, int width, int height, int pitch,
                 const uint32_t colours[256]) {
  if (width != video.width || height != video.height) {
    video.width = width;
    video.height = height;
    video.picture.assign(static_cast<size_t>(width) * height, 0);
    video.repaint = true;
  }
  const bool newColours = std::memcmp(colours, video.colours, sizeof(video.colours)) != 0;
  if (newColours) std::memcpy(video.colours, colours, sizeof(video.colours));
  Rows rows{height, 0};
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = pixels + static_cast<size_t>(y) * pitch;
    uint8_t* kept = &video.picture[static_cast<size_t>(y) * width];
    if (std::memcmp(kept, s, width) == 0) continue;
    std::memcpy(kept, s, width);
    rows.first = std::min(rows.first, y);
    rows.last = y + 1;
  }
  if (newColours || video.repaint || !video.havePicture) rows = Rows{0, height};
  video.havePicture = true;
  return rows;
}

// ---- Through an accelerated renderer -----------------------------------

bool EnsureTexture() {
  if (video.texture && video.texW == video.width && video.texH == video.height) return true;
  if (video.texture) SDL_DestroyTexture(video.texture);
  video.texture = SDL_CreateTexture(video.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, video.width, video.height);
  video.texW = video.width;
  video.texH = video.height;
  return video.texture != nullptr;
}

void UploadRows(const Rows& rows) {
  if (rows.first >= rows.last) return;
  const SDL_Rect band{0, rows.first, video.width, rows.last - rows.first};
  void* out = nullptr;
  int outPitch = 0;
  if (SDL_LockTexture(video.texture, &band, &out, &outPitch) != 0) return;
  // The locked band starts at its first row.
  auto* origin = static_cast<uint8_t*>(out) - static_cast<ptrdiff_t>(rows.first) * outPitch;
  sdlhost::ConvertRows(video.picture.data(), video.width, video.width, rows.first, rows.last,
                       video.colours, origin, outPitch);
  SDL_UnlockTexture(video.texture);
}

// The framing of an output of width x height, remembered for the front.
sdlhost::Framing FrameOutput(int width, int height) {
  const sdlhost::Framing f = sdlhost::FramePart(width, height, video.part);
  video.shown = f.source;
  return f;
}

// Game pixels to the picture's own (the 640 x 480 picture has two to one).
int PictureScale() { return std::max(1, video.width / sdlhost::kGameWidth); }

void RenderTexture() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(video.renderer, &outW, &outH);
  const sdlhost::Framing f = FrameOutput(outW, outH);
  const int ps = PictureScale();
  const SDL_Rect src{f.source.x * ps, f.source.y * ps, f.source.w * ps, f.source.h * ps};
  const SDL_Rect dst{f.screen.x, f.screen.y, f.screen.w, f.screen.h};
  SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
  SDL_RenderClear(video.renderer);
  SDL_RenderCopy(video.renderer, video.texture, &src, &dst);
  SDL_RenderPresent(video.renderer);
}

// ---- Straight into the window's surface ---------------------------------

// The colours in the surface's own format.
void SurfaceColours(const SDL_PixelFormat* format, uint32_t out[256]) {
  if (format->format == SDL_PIXELFORMAT_ARGB8888 || format->format == SDL_PIXELFORMAT_RGB888) {
    std::memcpy(out, video.colours, sizeof(video.colours));
    return;
  }
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = video.colours[i];
    out[i] = SDL_MapRGB(format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
}

// Picture rows [first, last) into the part of the surface that shows them.
Rows ScaleRowsInto(SDL_Surface* s, const sdlhost::Framing& f, const Rows& rows) {
  static std::vector<int> columns;
  uint32_t lut[256];
  SurfaceColours(s->format, lut);
  const int ps = PictureScale();
  const int top = f.source.y * ps, height = f.source.h * ps;
  const int first = std::max(rows.first - top, 0), last = std::min(rows.last - top, height);
  if (first >= last || f.screen.w <= 0) return Rows{0, 0};
  auto* box = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(f.screen.y) * s->pitch +
              f.screen.x * 4;
  const uint8_t* part = video.picture.data() + static_cast<size_t>(top) * video.width + f.source.x * ps;
  const sdlhost::RowSpan screen =
      sdlhost::ScaleRows(part, f.source.w * ps, height, first, last, lut, box, s->pitch,
                         f.screen.w, f.screen.h, &columns, video.width);
  return Rows{screen.first, screen.last};
}

// Surfaces other than 32 bits a pixel are rare; SDL converts and scales them.
void ScaleThroughSdl(SDL_Surface* s, const sdlhost::Framing& f) {
  SDL_Surface* argb =
      SDL_CreateRGBSurfaceWithFormat(0, video.width, video.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) return;
  sdlhost::ConvertRows(video.picture.data(), video.width, video.width, 0, video.height,
                       video.colours, static_cast<uint8_t*>(argb->pixels), argb->pitch);
  const int ps = PictureScale();
  SDL_Rect src{f.source.x * ps, f.source.y * ps, f.source.w * ps, f.source.h * ps};
  SDL_Rect dst{f.screen.x, f.screen.y, f.screen.w, f.screen.h};
  SDL_BlitScaled(argb, &src, s, &dst);
  SDL_FreeSurface(argb);
}

void DrawIntoSurface(Rows rows) {
  SDL_Surface* s = SDL_GetWindowSurface(video.window);
  if (!s) return;
  const sdlhost::Framing fit = FrameOutput(s->w, s->h);
  const bool whole = video.repaint;
  if (whole) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    rows = Rows{0, video.height};
  }
  if (rows.first >= rows.last) return;
  if (s->format->BytesPerPixel != 4) {
    ScaleThroughSdl(s, fit);
    SDL_UpdateWindowSurface(video.window);
    return;
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const Rows screen = ScaleRowsInto(s, fit, rows);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole) {
    SDL_UpdateWindowSurface(video.window);
  } else {
    if (screen.first >= screen.last) return;
    const SDL_Rect band{fit.screen.x, fit.screen.y + screen.first, fit.screen.w,
                        screen.last - screen.first};
    SDL_UpdateWindowSurfaceRects(video.window, &band, 1);
  }
}

void Draw(const Rows& rows) {
  if (video.renderer) {
    if (!EnsureTexture()) return;
    UploadRows(video.repaint ? Rows{0, video.height} : rows);
    RenderTexture();
  } else {
    DrawIntoSurface(rows);
  }
  video.repaint = false;
}

bool Hidden() {
  return (SDL_GetWindowFlags(video.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}
}  // namespace

namespace sdlhost {

// The last picture of the game with the front layer over it, shown if
// anything changed since the last one.
void ShowGameAndFront() {
  // A minimised window shows nothing, and with vsync not blocking there the
  // frames would otherwise render as fast as the pacing lets them.
  if (!video.window || Hidden()) {
    video.repaint = true;
    return;
  }
  const uint8_t* pixels = video.game.data();
  const plat::PaletteEntry* palette = video.gamePalette;
  plat::PaletteEntry composedPalette[256];
  if (plat::FrontInUse()) {
    video.composed.resize(video.game.size());
    plat::ComposeFront(pixels, video.gameW, video.gameH, video.gameW, palette,
                       video.composed.data(), composedPalette);
    pixels = video.composed.data();
    palette = composedPalette;
  }
  uint32_t colours[256];
  PaletteToArgb(palette, colours);
  const Rows rows = TakeChanges(pixels, video.gameW, video.gameH, video.gameW, colours);
  if (rows.first >= rows.last && !video.repaint) return;
  Draw(rows);
}

void Redraw() {
  video.repaint = true;
  if (!video.window || !video.havePicture || Hidden()) return;
  Draw(Rows{0, video.height});
}

}  // namespace sdlhost

namespace host {

void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette) {
  video.gameW = width;
  video.gameH = height;
  video.game.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&video.game[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * pitch,
                width);
  }
  std::memcpy(video.gamePalette, palette, sizeof(video.gamePalette));
  sdlhost::ShowGameAndFront();
}

void FrontChanged() {
  if (!video.game.empty()) sdlhost::ShowGameAndFront();
}

plat::Rect ShownArea() {
  const sdlhost::Box& b = video.shown;
  return plat::Rect{b.x, b.y, b.x + b.w, b.y + b.h};
}

}  // namespace host
