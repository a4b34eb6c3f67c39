// Drawing: sheets and palettes, clipped blits, the bitmap font, palette fades,
// the shatter effect and animation sequences.
#pragma once
#include <cstdint>

#include "platform/display.h"
#include "platform/types.h"

// One 8-bit off-screen surface and where it was filled from.
struct Sheet {
  plat::Surface* surface;
  int32_t width;
  int32_t height;
  char fileName[260];
  int32_t systemMemory;
};

struct PaletteTable {
  plat::PaletteEntry entry[256];
};

struct SheetSpec {
  const char* fileName;
  int32_t colourKey;
  int32_t systemMemory;
};

extern const SheetSpec sheetTable[7];
extern Sheet sheets[7];
inline Sheet& sheetFont = sheets[0];
inline Sheet& sheetBg = sheets[1];
inline Sheet& sheetChara = sheets[2];
inline Sheet& sheetAccessory = sheets[3];
inline Sheet& sheetTitle = sheets[4];
inline Sheet& sheetLabels = sheets[5];
inline Sheet& sheetDigits = sheets[6];

extern PaletteTable palBase;
extern PaletteTable palWork;

// What a lock hands back besides the pixels.
struct SheetLock {
  int32_t lPitch;
  void* lpSurface;
};

// Sheets and palette loading.
bool DDCreateSheet(Sheet& sheet, int width, int height, int colourKey, int systemMemory);
int DDLoadSheet(Sheet& sheet, const char* fileName, int colourKey, int bitsPerPixel,
                int systemMemory);
bool DDFillSheetFromBitmap(Sheet& sheet, const char* fileName, int bitsPerPixel);
bool DDReloadSheet(Sheet& sheet, int bitsPerPixel);
bool DDLockSheet(Sheet& sheet, SheetLock* desc, void** pixels, int bitsPerPixel);
bool DDLoadPaletteFromFile(PaletteTable& palette, const char* fileName, int mode);
bool DDCheckLoadError(int code);
// Releases a sheet's surface if it holds one and leaves the sheet empty.
void DDReleaseSheet(Sheet& sheet);

// Clipped blits. Flags: 0 copy every pixel, 1 skip the source colour key.
int DDFillRect(Sheet& sheet, int x, int y, int w, int h, int colour);
int DDBltClip(Sheet& dst, int dx, int dy, int w, int h, Sheet& src, int sx, int sy, int flags);
int DDBltStretch(Sheet& dst, int dx, int dy, int dw, int dh, Sheet& src, int sx, int sy, int sw,
                 int sh, int flags);
int DDBltJitter(Sheet& dst, int x, int y, int w, int h, int bandHeight, int offset, Sheet& src,
                int sx, int sy, int flags);

// Bitmap font.
void DDDrawText(Sheet& dst, int x, int y, int cellWidth, int cellHeight, Sheet& font,
                const char* text);
void DDPrintf(Sheet& dst, int x, int y, int cellWidth, int cellHeight, Sheet& font,
              const char* format, ...) __attribute__((format(printf, 7, 8)));

// Palette fades, with their process-wide angles in degrees.
extern double fadeOutAngle;
extern double fadeInAngle;
void PalBlend(PaletteTable& dst, int first, int last, int weight, int red, int green, int blue,
              const PaletteTable& src);
bool PalFadeOut(PaletteTable& dst, int first, int last, int red, int green, int blue, double step,
                const PaletteTable& src);
bool PalFadeIn(PaletteTable& dst, int first, int last, int red, int green, int blue, double step,
               const PaletteTable& src);

// Shatter effect.
void DDBltShatter(Sheet& dst, int x, int y, int w, int h, Sheet& src, int sx, int sy, int radius,
                  int flags);

// Animation sequences.
struct AnimFrame {
  int32_t value;
  int32_t duration;
  int32_t flag;
};

struct AnimState {
  int32_t step;
  int32_t tick;
  const AnimFrame* const* sequences;
  int32_t sequence;
};

constexpr int32_t ANIM_HOLD = -1;
constexpr int32_t ANIM_LOOP = -2;
constexpr int32_t ANIM_JUMP = -3;
constexpr int32_t ANIM_END = -4;

extern const AnimFrame* const charaSequences[4];

void AnimStart(AnimState& state, int sequence);
int AnimAdvance(AnimState& state);
int AnimCurrent(const AnimState& state);
