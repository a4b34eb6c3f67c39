// The front layer: what is drawn around the game (labels, pause, pages) lies
// in a picture of its own, the game's 320 x 240 pixels, and the host lays it
// over the game's picture as it presents. The game's back buffer never holds
// it, so the game's pictures stay exactly what the game drew.
#pragma once
#include <cstdint>

#include "platform/display.h"
#include "platform/types.h"

namespace plat {

constexpr int kFrontWidth = 320;
constexpr int kFrontHeight = 240;
// Index 0 of the layer lets the game's picture show; 1 to 15 are its own
// colours, which the composed picture carries in the palette's last sixteen
// entries. The game's art uses entries 0 to 15 only, and fades rewrite just
// those, so the front's colours never fade with the game.
constexpr int kFrontColours = 16;
constexpr int kFrontFirstEntry = 256 - kFrontColours;

// The layer's surface, made on first ask and kept for the run.
Surface* FrontSurface();
void SetFrontColours(const PaletteEntry colours[kFrontColours]);
const PaletteEntry* FrontColours();
// Whether the layer holds anything; a host composes only then.
void SetFrontInUse(bool inUse);
bool FrontInUse();

// The game's picture (320 x 240, or a whole multiple of it) with the layer
// laid over it, each layer pixel covering scale x scale picture pixels, into
// `out` (width x height, packed) and `outPalette`.
void ComposeFront(const uint8_t* pixels, int width, int height, int pitch,
                  const PaletteEntry* palette, uint8_t* out, PaletteEntry outPalette[256]);

}  // namespace plat
