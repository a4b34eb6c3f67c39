/*
 * Keeps one process-wide front layer in a single static: a loose surface made on the first
 * FrontSurface call, its sixteen colours, and an in-use flag. ComposeFront starts from the game's
 * palette and puts the layer's colours into its last sixteen entries. It then writes the game's
 * rows, packed, into out. Only when the layer is in use and the picture is an exact whole multiple
 * of 320 x 240 does each nonzero layer pixel replace the game's pixel with its shifted palette
 * index.
 */
#include "platform/front_layer.h"

#include <cstring>

namespace plat {
namespace {
struct FrontLayer {
  Surface* surface = nullptr;
  PaletteEntry colours[kFrontColours] = {};
  bool inUse = false;
};
FrontLayer front;

// One picture row: the layer's row repeated `scale` times across.
void ComposeRow(const uint8_t* game, const uint8_t* layer, int width, int scale, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint8_t f = layer[x / scale];
    out[x] = f ? static_cast<uint8_t>(kFrontFirstEntry + f) : game[x];
  }
}
}  // namespace

Surface* FrontSurface() {
  if (!front.surface) front.surface = Surface::CreateLoose(kFrontWidth, kFrontHeight);
  return front.surface;
}

void SetFrontColours(const PaletteEntry colours[kFrontColours]) {
  std::memcpy(front.colours, colours, sizeof(front.colours));
}

const PaletteEntry* FrontColours() { return front.colours; }
void SetFrontInUse(bool inUse) { front.inUse = inUse; }
bool FrontInUse() { return front.inUse && front.surface; }

void ComposeFront(const uint8_t* pixels, int width, int height, int pitch,
                  const PaletteEntry* palette, uint8_t* out, PaletteEntry outPalette[256]) {
  std::memcpy(outPalette, palette, sizeof(PaletteEntry) * 256);
  std::memcpy(outPalette + kFrontFirstEntry, front.colours, sizeof(front.colours));
  // Integer division. A 960-wide picture gives scale 3. A 700-wide one gives 2, fails the width
  // check (640 is not 700) and is copied without the layer.
  const int scale = width / kFrontWidth;
  const bool layered = FrontInUse() && scale >= 1 && width == kFrontWidth * scale &&
                       height == kFrontHeight * scale;
  for (int y = 0; y < height; ++y) {
    const uint8_t* game = pixels + static_cast<size_t>(y) * pitch;
    uint8_t* row = out + static_cast<size_t>(y) * width;
    if (!layered) {
      std::memcpy(row, game, width);
      continue;
    }
    const uint8_t* layer = front.surface->Pixels() + static_cast<size_t>(y / scale) * front.surface->Pitch();
    ComposeRow(game, layer, width, scale, row);
  }
}

}  // namespace plat
