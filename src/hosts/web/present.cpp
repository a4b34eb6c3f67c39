// The picture: kept as 8-bit pixels with their palette at every present, and
// turned into RGBA for the canvas only when the page shows it, so frames that
// run between two animation frames cost a copy and nothing more. A picture
// equal to the one the canvas shows (the idle title, a pause) is not drawn
// again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/web/web_host.h"
#include "platform/front_layer.h"
#include "platform/host.h"

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  plat::PaletteEntry palette[256] = {};
  int frames = 0;     // presented so far
  int version = 0;    // bumped by every present and every change of the front
  int shown = -1;     // the version the canvas shows
  std::vector<uint8_t> game;  // the game's own picture, before the front
  plat::PaletteEntry gamePalette[256] = {};
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> shownPixels;  // what the canvas shows, as 8-bit pixels
  plat::PaletteEntry shownPalette[256] = {};
};
Picture picture;

// The page's canvas takes the picture's size; the page scales it by whole steps.
EM_JS(void, web_put_rgba, (const uint8_t* rgba, int width, int height), {
  Module.torvanePutPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// What the canvas shows, in the game's 320 x 240 pixels: the part where the
// game draws (measured over long runs: the field and the flights and
// fragments beside it), as the desktop game fills the screen with; the whole
// picture in the runner-equal mode, whose pictures are the runner's dumps.
constexpr plat::Rect kDrawnPart{40, 40, 280, 200};
constexpr plat::Rect kWholePicture{0, 0, 320, 240};
bool wholeChosen = false;  // the options' "whole picture"
plat::Rect ShownPart() { return web::Scripted() || wholeChosen ? kWholePicture : kDrawnPart; }

// The picture the canvas is to show: the game's, with the front laid over
// it while the front holds anything (never in the runner-equal mode).
void Compose() {
  picture.pixels.resize(picture.game.size());
  if (!web::Scripted() && plat::FrontInUse()) {
    plat::ComposeFront(picture.game.data(), picture.width, picture.height, picture.width,
                       picture.gamePalette, picture.pixels.data(), picture.palette);
  } else {
    picture.pixels = picture.game;
    std::copy(picture.gamePalette, picture.gamePalette + 256, picture.palette);
  }
  ++picture.version;
}

}  // namespace

namespace web {

int PresentedFrames() { return picture.frames; }

void PutPictureOnCanvas() {
  if (picture.width <= 0) return;
  const plat::Rect part = ShownPart();
  const int step = picture.width / 320;  // the 640 x 480 picture doubles the game's pixels
  const int left = part.left * step, top = part.top * step;
  const int width = (part.right - part.left) * step, height = (part.bottom - part.top) * step;
  picture.rgba.resize(static_cast<size_t>(width) * height * 4);
  uint32_t colour[256];
  for (int i = 0; i < 256; ++i) {
    const plat::PaletteEntry& e = picture.palette[i];
    const uint8_t bytes[4] = {e.peRed, e.peGreen, e.peBlue, 255};
    std::memcpy(&colour[i], bytes, 4);
  }
  uint8_t* out = picture.rgba.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &picture.pixels[static_cast<size_t>(top + y) * picture.width + left];
    for (int x = 0; x < width; ++x) std::memcpy(out + (static_cast<size_t>(y) * width + x) * 4, &colour[row[x]], 4);
  }
  web_put_rgba(out, width, height);
  picture.shown = picture.version;
  picture.shownPixels = picture.pixels;
  std::copy(picture.palette, picture.palette + 256, picture.shownPalette);
}

void ShowNewestPicture() {
  if (picture.shown == picture.version) return;
  const bool same = picture.shownPixels == picture.pixels &&
                    std::memcmp(picture.shownPalette, picture.palette, sizeof picture.palette) == 0;
  if (same) {
    picture.shown = picture.version;
    return;
  }
  PutPictureOnCanvas();
}

}  // namespace web

namespace host {

void Present(const uint8_t* pixels, int width, int height, int pitch,
             const plat::PaletteEntry* palette) {
  picture.width = width;
  picture.height = height;
  picture.game.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    std::copy(row, row + width, picture.game.begin() + static_cast<size_t>(y) * width);
  }
  std::copy(palette, palette + 256, picture.gamePalette);
  Compose();
  ++picture.frames;
  if (web::Scripted()) web::ScriptAfterPresent();
}

}  // namespace host

namespace host {

void FrontChanged() {
  if (picture.width > 0) Compose();
}

plat::Rect ShownArea() { return ShownPart(); }

// A page may enter full screen only from within a player's key or click,
// and frames run outside them: the request waits for the player's next key.
// At start the page stays as it opened, whatever the file says.
void ChooseDisplay(const DisplayChoice& choice) {
  if (choice.wholePicture != wholeChosen) {
    wholeChosen = choice.wholePicture;
    picture.shownPixels.clear();  // another part of the same pixels
    if (picture.width > 0) Compose();
  }
  if (!web::DisplayUp() || choice.fullScreen == DisplayChosen().fullScreen) return;
  if (choice.fullScreen) {
    emscripten_request_fullscreen("#stage", EM_TRUE);
  } else {
    emscripten_exit_fullscreen();
  }
}

DisplayChoice DisplayChosen() {
  EmscriptenFullscreenChangeEvent status{};
  const bool full = emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
                    status.isFullscreen;
  return DisplayChoice{full, wholeChosen};
}

}  // namespace host
