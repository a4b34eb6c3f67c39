// The display device: set-up of the exclusive 8-bit display, restore of lost
// surfaces, and release.
#include "display/display.h"

#include <algorithm>

#include "platform/window.h"

plat::Display* lpDD = nullptr;
plat::Palette* lpDDPalette = nullptr;
Sheet sheetPrimary = {};
Sheet sheetBack = {};

namespace {
// Entry i is {i, i, 0}, entry 0 has blue 255: replaced at start-up by the
// background picture's colours.
void BuildInitialPalette(plat::PaletteEntry* entries) {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    entries[i] = plat::PaletteEntry{v, v, 0, plat::PC_RESERVED};
  }
  entries[0].peBlue = 255;
}

bool SetFirstAcceptedMode(const DisplayMode* modes, int* selected) {
  for (int i = 0; i < 2; ++i) {
    if (lpDD->SetDisplayMode(modes[i].width, modes[i].height, modes[i].bitsPerPixel) == plat::kOk) {
      *selected = i;
      return true;
    }
  }
  return false;
}

void RecordScreenSheet(Sheet& sheet, const DisplayMode& mode) {
  sheet.width = mode.width;
  sheet.height = mode.height;
  sheet.systemMemory = 0;
}
}  // namespace

bool DDSetScreen(plat::Window* hWnd, DisplayMode* modes, int screenType, int backBuffers) {
  if (screenType != 0) return false;  // full screen is the only display this game sets up
  plat::SetFullScreenStyle(hWnd);
  return DDCheckInitError(DDInitFullScreen(hWnd, modes, backBuffers));
}

int DDInitFullScreen(plat::Window*, DisplayMode* modes, int backBuffers) {
  if (plat::Display::Create(&lpDD) != plat::kOk) return CREATEEX_ERR;
  if (lpDD->SetCooperativeLevel() != plat::kOk) return SETCOOPLEVEL_ERR;
  int selected = -1;
  if (!SetFirstAcceptedMode(modes, &selected)) return SETDISPLAYMODE_ERR;
  if (lpDD->CreatePrimary(backBuffers == 1 ? 1 : 2, &sheetPrimary.surface) != plat::kOk) {
    return CREATESURFACE_ERR;
  }
  if (sheetPrimary.surface->GetAttachedSurface(&sheetBack.surface) != plat::kOk) {
    return GETATTACHEDSURFACE_ERR;
  }
  plat::PaletteEntry initial[256];
  BuildInitialPalette(initial);
  if (lpDD->CreatePalette(initial, &lpDDPalette) != plat::kOk) return CREATEPALETTE_ERR;
  if (sheetPrimary.surface->SetPalette(lpDDPalette) != plat::kOk) return SETPALETTE_ERR;
  while (plat::ShowCursor(false) >= 0) {
  }
  RecordScreenSheet(sheetPrimary, modes[selected]);
  RecordScreenSheet(sheetBack, modes[selected]);
  return DDINIT_OK;
}

bool DDCheckInitError(int code) {
  static const char* const names[] = {nullptr,
                                      "CREATEEX_ERR",
                                      "SETCOOPLEVEL_ERR",
                                      "SETDISPLAYMODE_ERR",
                                      "CREATESURFACE_ERR",
                                      "GETATTACHEDSURFACE_ERR",
                                      "CREATEPALETTE_ERR",
                                      "SETPALETTE_ERR"};
  if (code < 1 || code > 7) return true;
  DebugTrace("%s", names[code]);
  return false;
}

bool DDRestoreLost() {
  if (!sheetPrimary.surface || sheetPrimary.surface->IsLost() != plat::kErrSurfaceLost) return true;
  sheetPrimary.surface->Restore();
  for (Sheet& sheet : sheets) {
    if (!sheet.surface || sheet.surface->IsLost() != plat::kErrSurfaceLost) continue;
    sheet.surface->Restore();
    if (sheet.systemMemory == 0 && !DDReloadSheet(sheet, 8)) return false;
  }
  // The palette object outlives a lost surface. Its fading entries are left
  // as shown: a fade's last step leaves palWork ahead of them until the next
  // fade, and writing palWork there would make a lost surface change the
  // picture and the game's state.
  if (lpDDPalette) {
    constexpr int kFading = 16;
    plat::PaletteEntry shown[256];
    lpDDPalette->GetEntries(0, kFading, shown);
    std::copy(palWork.entry + kFading, palWork.entry + 256, shown + kFading);
    lpDDPalette->SetEntries(0, 256, shown);
  }
  return true;
}

void DDReleaseAll() {
  for (Sheet& sheet : sheets) DDReleaseSheet(sheet);
  if (lpDDPalette) {
    lpDDPalette->Release();
    lpDDPalette = nullptr;
  }
  if (sheetPrimary.surface) {
    sheetPrimary.surface->Release();
    sheetPrimary.surface = nullptr;
    sheetBack.surface = nullptr;  // it went with the primary's flip chain
  }
  if (lpDD) {
    if (lpDD->Release() != 0) plat::ShowMessageBox("解放漏れがあります", "DirectDraw");
    lpDD = nullptr;
  }
}
