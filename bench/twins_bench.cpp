// Our drawing beside SDL's doing the same work on the same data. Every case
// comes as a pair, BM_Ours_<case> and BM_Sdl_<case>; scripts/performance.sh
// reports the ratio of their times.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "hosts/headless/headless.h"
#include "hosts/sdl/picture_convert.h"
#include "platform/window.h"

namespace {

// Sprite pixels with about a third of them transparent (index 0).
uint8_t SpriteAt(int x, int y) {
  // A pixel is transparent when (x + 2y) is a multiple of 3, about a third of all pixels; every
  // other pixel gets an index from 1 to 15, never 0. For example, (1, 1) gives 3, so it is
  // transparent, and (2, 0) gives (14 % 15) + 1 = 15.
  return (x + 2 * y) % 3 == 0 ? 0 : static_cast<uint8_t>((x * 7 + y * 13) % 15 + 1);
}
// Indices 0 to 15 in bands 3 columns wide and 5 rows tall: (7, 12) gives 2 + 2 = 4.
uint8_t PictureAt(int x, int y) { return static_cast<uint8_t>((x / 3 + y / 5) % 16); }

// Rows are addressed through the surface's pitch, not its width, because a row may hold more bytes
// than pixels.
void Paint(Sheet& sheet, uint8_t (*at)(int, int)) {
  uint8_t* p = sheet.surface->Pixels();
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) p[y * sheet.surface->Pitch() + x] = at(x, y);
  }
}

// Our side: the game's sheets on the software display.
struct Ours {
  // Same sizes and contents as the Sdl twin's surfaces; big is left unpainted because it is only
  // ever a destination.
  Sheet back{}, sprites{}, block{}, big{};
  Ours() {
    // The display is the global lpDD, so each benchmark resets the host and builds it afresh
    // before making its sheets.
    headless::Reset();
    plat::ResetWindowing();
    plat::Display::Create(&lpDD);
    lpDD->SetDisplayMode(320, 240, 8);
    DDCreateSheet(back, 320, 240, 0, 0);
    DDCreateSheet(sprites, 96, 240, 1, 0);
    DDCreateSheet(block, 160, 160, 0, 0);
    DDCreateSheet(big, 640, 480, 0, 0);
    Paint(back, PictureAt);
    Paint(sprites, SpriteAt);
    Paint(block, PictureAt);
  }
  ~Ours() {
    // Each sheet is released before DDReleaseAll drops the palette, the primary and the display.
    for (Sheet* s : {&back, &sprites, &block, &big}) DDReleaseSheet(*s);
    DDReleaseAll();
  }
};

// SDL's side: 8-bit surfaces sharing one palette, so that its blits copy
// indices as ours do instead of mapping colours.
struct Sdl {
  // Members initialise in declaration order, and Make uses palette, so it must stay declared above
  // the surfaces.
  SDL_Palette* palette = SDL_AllocPalette(256);
  SDL_Surface* back = Make(320, 240, PictureAt);
  SDL_Surface* sprites = Make(96, 240, SpriteAt);
  SDL_Surface* block = Make(160, 160, PictureAt);
  // A null picture function leaves every pixel at 0.
  SDL_Surface* big = Make(640, 480, nullptr);
  // 32-bit destinations for the conversions at one, two and three times the picture's size.
  SDL_Surface* argb320 = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* argb640 = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* argb960 = SDL_CreateRGBSurfaceWithFormat(0, 960, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  // Key 0 makes SDL skip the same pixels SpriteAt leaves transparent.
  Sdl() { SDL_SetColorKey(sprites, SDL_TRUE, 0); }
  SDL_Surface* Make(int w, int h, uint8_t (*at)(int, int)) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    // Each Make call rewrites the shared palette with identical entries. Blue wraps in 8 bits:
    // entry 100 is {100, 155, 44}, since 300 mod 256 is 44.
    for (int i = 0; i < 256; ++i) {
      palette->colors[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                                     static_cast<Uint8>(i * 3), 255};
    }
    SDL_SetSurfacePalette(s, palette);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      // With at null the surface stays all zero.
      for (int x = 0; x < w; ++x) p[y * s->pitch + x] = at ? at(x, y) : 0;
    }
    return s;
  }
  ~Sdl() {
    for (SDL_Surface* s : {back, sprites, block, big, argb320, argb640, argb960})
      SDL_FreeSurface(s);
    SDL_FreePalette(palette);
  }
};

// The palette the SDL twin uses, in the platform's form.
void Palette(plat::PaletteEntry out[256]) {
  // Same colours as the SDL palette, so both sides' conversions produce the same ARGB values.
  for (int i = 0; i < 256; ++i) {
    out[i] = plat::PaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                static_cast<uint8_t>(i * 3), 0};
  }
}

// SDL_LowerBlit skips the clipping of SDL_BlitSurface and expects rectangles already inside both
// surfaces. Taking them by value keeps the callers' braced literals usable on every pass.
void SdlBlit(SDL_Surface* from, SDL_Rect src, SDL_Surface* to, SDL_Rect dst) {
  SDL_LowerBlit(from, &src, to, &dst);
}

// ---- Colour-keyed sprites ------------------------------------------------

void BM_Ours_KeyedSprite16(benchmark::State& state) {
  Ours o;
  // A 16 x 16 sprite from (16, 48) drawn at (100, 80), paired with the keyed SDL blit of the same
  // rectangles.
  for (auto _ : state) DDBltClip(o.back, 100, 80, 16, 16, o.sprites, 16, 48, 1);
}
void BM_Sdl_KeyedSprite16(benchmark::State& state) {
  Sdl s;
  for (auto _ : state) SdlBlit(s.sprites, {16, 48, 16, 16}, s.back, {100, 80, 16, 16});
}
void BM_Ours_KeyedSprite48(benchmark::State& state) {
  Ours o;
  for (auto _ : state) DDBltClip(o.back, 100, 80, 48, 48, o.sprites, 0, 48, 1);
}
void BM_Sdl_KeyedSprite48(benchmark::State& state) {
  Sdl s;
  for (auto _ : state) SdlBlit(s.sprites, {0, 48, 48, 48}, s.back, {100, 80, 48, 48});
}

// ---- A plain 160 x 160 copy ----------------------------------------------

void BM_Ours_Copy160(benchmark::State& state) {
  Ours o;
  // Centres the block: (320 - 160) / 2 = 80 and (240 - 160) / 2 = 40.
  for (auto _ : state) DDBltClip(o.back, 80, 40, 160, 160, o.block, 0, 0, 0);
}
void BM_Sdl_Copy160(benchmark::State& state) {
  Sdl s;
  for (auto _ : state) SdlBlit(s.block, {0, 0, 160, 160}, s.back, {80, 40, 160, 160});
}

// ---- Clearing the back buffer --------------------------------------------

void BM_Ours_FillBack(benchmark::State& state) {
  Ours o;
  for (auto _ : state) DDFillRect(o.back, 0, 0, 320, 240, 0);
}
void BM_Sdl_FillBack(benchmark::State& state) {
  Sdl s;
  // A null rectangle fills the whole 320 x 240 surface, like the rectangle given on our side.
  for (auto _ : state) SDL_FillRect(s.back, nullptr, 0);
}

// ---- The large display's double ------------------------------------------

void BM_Ours_StretchToSixForty(benchmark::State& state) {
  Ours o;
  for (auto _ : state) DDBltStretch(o.big, 0, 0, 640, 480, o.back, 0, 0, 320, 240, 0);
}
void BM_Sdl_StretchToSixForty(benchmark::State& state) {
  Sdl s;
  for (auto _ : state) {
    SDL_Rect src{0, 0, 320, 240}, dst{0, 0, 640, 480};
    // Both surfaces are 8-bit with the same format, so the stretch copies indices twofold each
    // way.
    SDL_SoftStretch(s.back, &src, s.big, &dst);
  }
}

// ---- The picture into 32 bits, as the SDL host presents it ----------------

void OursConvert(benchmark::State& state, int w, int h) {
  // Built once, outside the timing. PictureAt(x / 2, y / 2) doubles each pixel, so at 640 x 480
  // the input matches the stretched picture the SDL twin converts.
  std::vector<uint8_t> picture(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) picture[static_cast<size_t>(y) * w + x] = PictureAt(x / 2, y / 2);
  }
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  plat::PaletteEntry palette[256];
  Palette(palette);
  for (auto _ : state) {
    // The palette is converted inside the loop, as TimedFrame does each frame, so its cost is
    // counted too.
    uint32_t colours[256];
    sdlhost::PaletteToArgb(palette, colours);
    sdlhost::ConvertRows(picture.data(), w, w, 0, h, colours,
                         reinterpret_cast<uint8_t*>(out.data()), w * 4);
    // Keeps the compiler from dropping the writes to out as unused.
    benchmark::DoNotOptimize(out.data());
  }
}
void SdlConvert(benchmark::State& state, SDL_Surface* from, SDL_Surface* to) {
  for (auto _ : state) {
    // Full-surface rectangles are rebuilt each pass. The INDEX8 to ARGB8888 blit maps every index
    // through the shared palette.
    SDL_Rect src{0, 0, from->w, from->h}, dst{0, 0, to->w, to->h};
    SDL_LowerBlit(from, &src, to, &dst);
  }
}
void BM_Ours_Convert320(benchmark::State& state) { OursConvert(state, 320, 240); }
void BM_Sdl_Convert320(benchmark::State& state) {
  Sdl s;
  SdlConvert(state, s.back, s.argb320);
}
void BM_Ours_Convert640(benchmark::State& state) { OursConvert(state, 640, 480); }
void BM_Sdl_Convert640(benchmark::State& state) {
  Sdl s;
  SDL_Rect src{0, 0, 320, 240}, dst{0, 0, 640, 480};
  // Stretched once before timing, so big holds the doubled picture and only the conversion is
  // measured.
  SDL_SoftStretch(s.back, &src, s.big, &dst);
  SdlConvert(state, s.big, s.argb640);
}

// The window-surface path: the 320 x 240 picture converted and scaled to
// 960 x 720 in one pass; SDL's twin converts, then scales.
void BM_Ours_ConvertAndTriple(benchmark::State& state) {
  std::vector<uint8_t> picture(320 * 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) picture[y * 320 + x] = PictureAt(x, y);
  }
  // columns is scratch space handed to ScaleRows and kept across iterations.
  std::vector<uint32_t> box(960 * 720);
  std::vector<int> columns;
  plat::PaletteEntry palette[256];
  Palette(palette);
  for (auto _ : state) {
    uint32_t colours[256];
    sdlhost::PaletteToArgb(palette, colours);
    sdlhost::ScaleRows(picture.data(), 320, 240, 0, 240, colours,
                       reinterpret_cast<uint8_t*>(box.data()), 960 * 4, 960, 720, &columns);
    benchmark::DoNotOptimize(box.data());
  }
}
void BM_Sdl_ConvertAndTriple(benchmark::State& state) {
  Sdl s;
  for (auto _ : state) {
    SDL_Rect src{0, 0, 320, 240}, dst{0, 0, 960, 720};
    // src serves as both rectangles of the 320 x 240 conversion. The scaled blit then triples it,
    // since 960 / 320 = 720 / 240 = 3.
    SDL_LowerBlit(s.back, &src, s.argb320, &src);
    SDL_LowerBlitScaled(s.argb320, &src, s.argb960, &dst);
  }
}

// ---- The shatter of a shot (no twin) -------------------------------------

void BM_Ours_ShatterRadius24(benchmark::State& state) {
  Ours o;
  // Radius 24 is the middle of the 1 to 48 range the draw bench cycles through.
  for (auto _ : state) DDBltShatter(o.back, 100, 80, 48, 48, o.sprites, 0, 96, 24, 1);
}

// Each Ours case is registered beside its Sdl twin; the shatter stands alone.
BENCHMARK(BM_Ours_KeyedSprite16);
BENCHMARK(BM_Sdl_KeyedSprite16);
BENCHMARK(BM_Ours_KeyedSprite48);
BENCHMARK(BM_Sdl_KeyedSprite48);
BENCHMARK(BM_Ours_Copy160);
BENCHMARK(BM_Sdl_Copy160);
BENCHMARK(BM_Ours_FillBack);
BENCHMARK(BM_Sdl_FillBack);
BENCHMARK(BM_Ours_StretchToSixForty);
BENCHMARK(BM_Sdl_StretchToSixForty);
BENCHMARK(BM_Ours_Convert320);
BENCHMARK(BM_Sdl_Convert320);
BENCHMARK(BM_Ours_Convert640);
BENCHMARK(BM_Sdl_Convert640);
BENCHMARK(BM_Ours_ConvertAndTriple);
BENCHMARK(BM_Sdl_ConvertAndTriple);
BENCHMARK(BM_Ours_ShatterRadius24);

}  // namespace
