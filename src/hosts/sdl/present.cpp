// Showing the game's 8-bit picture. Most frames of the title, the result
// banner or a pause change nothing, and those cost only a comparison: no
// conversion, no upload, no render. Otherwise only the band of rows that
// changed is converted and sent.
#include <algorithm>
#include <cstring>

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

void RenderTexture() {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(video.renderer, &outW, &outH);
  const sdlhost::Box fit = sdlhost::FitPicture(outW, outH);
  const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
  SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
  SDL_RenderClear(video.renderer);
  SDL_RenderCopy(video.renderer, video.texture, nullptr, &dst);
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

Rows ScaleRowsInto(SDL_Surface* s, const sdlhost::Box& fit, const Rows& rows) {
  static std::vector<int> columns;
  uint32_t lut[256];
  SurfaceColours(s->format, lut);
  auto* box = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(fit.y) * s->pitch + fit.x * 4;
  const sdlhost::RowSpan screen =
      sdlhost::ScaleRows(video.picture.data(), video.width, video.height, rows.first, rows.last,
                         lut, box, s->pitch, fit.w, fit.h, &columns);
  return Rows{screen.first, screen.last};
}

// Surfaces other than 32 bits a pixel are rare; SDL converts and scales them.
void ScaleThroughSdl(SDL_Surface* s, const sdlhost::Box& fit) {
  SDL_Surface* argb =
      SDL_CreateRGBSurfaceWithFormat(0, video.width, video.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!argb) return;
  sdlhost::ConvertRows(video.picture.data(), video.width, video.width, 0, video.height,
                       video.colours, static_cast<uint8_t*>(argb->pixels), argb->pitch);
  SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
  SDL_BlitScaled(argb, nullptr, s, &dst);
  SDL_FreeSurface(argb);
}

void DrawIntoSurface(Rows rows) {
  SDL_Surface* s = SDL_GetWindowSurface(video.window);
  if (!s) return;
  const sdlhost::Box fit = sdlhost::FitPicture(s->w, s->h);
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
    const SDL_Rect band{fit.x, fit.y + screen.first, fit.w, screen.last - screen.first};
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

void Redraw() {
  video.repaint = true;
  if (!video.window || !video.havePicture || Hidden()) return;
  Draw(Rows{0, video.height});
}

}  // namespace sdlhost

namespace host {

void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette) {
  // A minimised window shows nothing, and with vsync not blocking there the
  // frames would otherwise render as fast as the pacing lets them.
  if (!video.window || Hidden()) {
    video.repaint = true;
    return;
  }
  uint32_t colours[256];
  sdlhost::PaletteToArgb(palette, colours);
  const Rows rows = TakeChanges(pixels, width, height, pitch, colours);
  if (rows.first >= rows.last && !video.repaint) return;
  Draw(rows);
}

}  // namespace host
