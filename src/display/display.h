// The display device: exclusive 8-bit display, primary with one back buffer,
// palette object, restore of lost surfaces and release.
#pragma once
#include <cstdint>

#include "draw/draw.h"
#include "platform/display.h"
#include "shell/shell.h"

extern plat::Display* lpDD;
extern plat::Palette* lpDDPalette;
extern Sheet sheetPrimary;
extern Sheet sheetBack;

// Display set-up error codes; the load codes of the sheet loader share the numbering.
enum DisplayInitError {
  DDINIT_OK = 0,
  CREATEEX_ERR = 1,
  SETCOOPLEVEL_ERR = 2,
  SETDISPLAYMODE_ERR = 3,
  CREATESURFACE_ERR = 4,
  GETATTACHEDSURFACE_ERR = 5,
  CREATEPALETTE_ERR = 6,
  SETPALETTE_ERR = 7,
  LOADIMAGE_ERR = 8,
  SETCOLORKEY_ERR = 9,
};

bool DDSetScreen(plat::Window* hWnd, DisplayMode* modes, int screenType, int backBuffers);
int DDInitFullScreen(plat::Window* hWnd, DisplayMode* modes, int backBuffers);
bool DDCheckInitError(int code);
bool DDRestoreLost();
void DDReleaseAll();
