// Sheets: off-screen surfaces filled from the BMP files, refilled after a
// loss; and the display palette read from the background picture.
#include <cstdio>

#include "display/display.h"
#include "draw/draw.h"
#include "platform/files.h"
#include "shell/shell.h"

// The second field is passed as DDCreateSheet's colourKey, where 1 makes colour index 0
// transparent; the third asks for a system-memory surface.
const SheetSpec sheetTable[7] = {
    {"bmp\\文字.bmp", 1, 0},       {"bmp\\背景.bmp", 0, 0},   {"bmp\\キャラ.bmp", 1, 0},
    {"bmp\\アクセサリ.bmp", 1, 0}, {"bmp\\タイトル.bmp", 0, 0}, {"bmp\\固定文字.bmp", 1, 0},
    {"bmp\\数字.bmp", 1, 0},
};
Sheet sheets[7] = {};
PaletteTable palBase = {};
PaletteTable palWork = {};

namespace {
// %s with the buffer size cuts a longer name at 259 characters and always terminates it, so
// DDReloadSheet can read it back.
void RememberFileName(Sheet& sheet, const char* fileName) {
  std::snprintf(sheet.fileName, sizeof sheet.fileName, "%s", fileName);
}

// Image row i comes from stored row height-1-i, read at the stored row distance.
// A file that changed size since the sheet was made fills only what fits.
void CopyRows(const plat::Bitmap& bm, uint8_t* pixels, int pitch, int surfaceW, int surfaceH) {
  // Each bound is the smaller of file and surface, so a file that grew never writes past the
  // locked surface, and one that shrank leaves the rest of the surface as it was.
  const int rows = bm.bmHeight < surfaceH ? bm.bmHeight : surfaceH;
  const int cols = bm.bmWidth < surfaceW ? bm.bmWidth : surfaceW;
  for (int i = 0; i < rows; ++i) {
    // BMP rows are stored bottom-up at bmWidthBytes, which can differ from the surface pitch; with
    // a height of 240, image row 0 comes from stored row 239.
    const uint8_t* from = &bm.bmBits[static_cast<size_t>(bm.bmHeight - 1 - i) * bm.bmWidthBytes];
    uint8_t* to = pixels + static_cast<size_t>(i) * pitch;
    for (int j = 0; j < cols; ++j) to[j] = from[j];
  }
}

// Loads, locks, copies and unlocks. A missing surface or a failed lock skips the copy but still
// returns true and records the file's size.
bool FillFrom(Sheet& sheet, const char* fileName, int bitsPerPixel) {
  plat::Bitmap bm;
  if (!plat::LoadBitmapFile(fileName, &bm)) return false;
  // Every surface here is 8 bits deep, so other depths take the same copy.
  (void)bitsPerPixel;
  SheetLock lock{};
  void* pixels = nullptr;
  // Asking for 8 bits makes DDLockSheet hand back the pixel pointer.
  if (sheet.surface && DDLockSheet(sheet, &lock, &pixels, 8)) {
    CopyRows(bm, static_cast<uint8_t*>(pixels), lock.lPitch, sheet.surface->Width(),
             sheet.surface->Height());
    sheet.surface->Unlock();
  }
  // The recorded size becomes the file's, and the blits clip against it, not against the surface.
  sheet.width = bm.bmWidth;
  sheet.height = bm.bmHeight;
  return true;
}
}  // namespace

// Tries the requested memory first and, on failure, retries in system memory; with systemMemory
// already 1, the retry repeats the same request.
bool DDCreateSheet(Sheet& sheet, int width, int height, int colourKey, int systemMemory) {
  if (!lpDD) return false;
  int inSystem = systemMemory;
  plat::Surface* surface = nullptr;
  if (lpDD->CreateSurface(width, height, inSystem == 1, &surface) != plat::kOk) {
    if (inSystem == 0) inSystem = 1;  // out of video memory: system memory will do
    if (lpDD->CreateSurface(width, height, inSystem == 1, &surface) != plat::kOk) return false;
  }
  sheet.surface = surface;
  // On failure the surface is already stored in the sheet, but the sheet's width and height are
  // left as they were.
  if (colourKey == 1 && surface->SetColourKey(0) != plat::kOk) return false;
  sheet.width = width;
  sheet.height = height;
  sheet.systemMemory = inSystem;
  // Clears to index 0, the colour key when one is set, so a new keyed sheet draws as nothing.
  DDFillRect(sheet, 0, 0, width, height, 0);
  return true;
}

// The file is decoded twice: here for its size, then again in FillFrom. It returns 0 on success;
// failures give the codes DDCheckLoadError traces.
int DDLoadSheet(Sheet& sheet, const char* fileName, int colourKey, int bitsPerPixel,
                int systemMemory) {
  plat::Bitmap bm;
  if (!plat::LoadBitmapFile(fileName, &bm)) return LOADIMAGE_ERR;
  if (!DDCreateSheet(sheet, bm.bmWidth, bm.bmHeight, colourKey, systemMemory)) {
    return CREATESURFACE_ERR;
  }
  if (!DDFillSheetFromBitmap(sheet, fileName, bitsPerPixel)) return LOADIMAGE_ERR;
  sheet.width = bm.bmWidth;
  sheet.height = bm.bmHeight;
  RememberFileName(sheet, fileName);
  // Overwrites any fallback to system memory that DDCreateSheet recorded with the value requested.
  sheet.systemMemory = systemMemory;
  return 0;
}

bool DDFillSheetFromBitmap(Sheet& sheet, const char* fileName, int bitsPerPixel) {
  if (!FillFrom(sheet, fileName, bitsPerPixel)) return false;
  RememberFileName(sheet, fileName);
  return true;
}

bool DDReloadSheet(Sheet& sheet, int bitsPerPixel) {
  char name[sizeof sheet.fileName];
  std::snprintf(name, sizeof name, "%s", sheet.fileName);
  return FillFrom(sheet, name, bitsPerPixel);
}

bool DDLockSheet(Sheet& sheet, SheetLock* desc, void** pixels, int bitsPerPixel) {
  uint8_t* first = nullptr;
  int pitch = 0;
  if (!sheet.surface || sheet.surface->Lock(&first, &pitch) != plat::kOk) return false;
  desc->lPitch = pitch;
  desc->lpSurface = first;
  // Other depths leave *pixels untouched even though the surface is now locked.
  if (bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) {
    *pixels = first;
  }
  return true;
}

bool DDLoadPaletteFromFile(PaletteTable& palette, const char* fileName, int mode) {
  plat::Bitmap bm;
  if (!plat::LoadBitmapFile(fileName, &bm)) return false;
  for (int i = 0; i < 256; ++i) {
    // Mode 1 keeps entries 0-9 and 246-255 as PC_EXPLICIT, whose low byte names a system palette
    // index.
    if (mode == 1 && (i < 10 || i > 245)) {
      palette.entry[i] = plat::PaletteEntry{static_cast<uint8_t>(i), 0, 0, plat::PC_EXPLICIT};
    } else {
      // Entries the file does not carry are zero in the decoded table: black.
      const plat::RgbQuad& q = bm.colours[i];
      palette.entry[i] = plat::PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, plat::PC_RESERVED};
    }
  }
  // The table is filled even when no display palette exists to receive it.
  if (lpDDPalette) lpDDPalette->SetEntries(0, 256, palette.entry);
  return true;
}

bool DDCheckLoadError(int code) {
  switch (code) {
    case CREATESURFACE_ERR:
      DebugTrace("CREATESURFACE_ERR");
      return false;
    case LOADIMAGE_ERR:
      DebugTrace("LOADIMAGE_ERR");
      return false;
    case SETCOLORKEY_ERR:
      DebugTrace("SETCOLORKEY_ERR");
      return false;
    // Zero and any code other than these three count as success.
    default:
      return true;
  }
}

void DDReleaseSheet(Sheet& sheet) {
  if (!sheet.surface) return;
  sheet.surface->Release();
  sheet.surface = nullptr;
}
