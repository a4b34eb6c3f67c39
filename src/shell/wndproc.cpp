// The window procedure: activation, Escape, the client rectangle, repaint and
// the palette after a system palette change.
#include "display/display.h"
#include "shell/options.h"
#include "shell/shell.h"

// Screen coordinates of the client area, refreshed on each move and used by Repaint as the target.
plat::Rect rcClient = {0, 0, 0, 0};
bool keysTakenAsBindings = false;

namespace {
constexpr uintptr_t kVkEscape = 27;
constexpr uintptr_t kVkMute = 'M';

void TrackClientRect(plat::Window* hWnd) {
  rcClient = plat::GetClientRect(hWnd);
  // Both corners are converted separately, from client-relative to screen coordinates.
  plat::ClientToScreen(hWnd, &rcClient.left, &rcClient.top);
  plat::ClientToScreen(hWnd, &rcClient.right, &rcClient.bottom);
}

void Repaint() {
  // Nothing is drawn before start-up finishes or while either surface is missing.
  if (bReady != 1 || !sheetPrimary.surface || !sheetBack.surface) return;
  const plat::Rect whole{0, 0, sheetBack.surface->Width(), sheetBack.surface->Height()};
  // Scales the whole back buffer into the client rectangle.
  sheetPrimary.surface->CopyScaled(rcClient, *sheetBack.surface, whole, false);
}

void AttachPalette() {
  if (sheetPrimary.surface && lpDDPalette) sheetPrimary.surface->SetPalette(lpDDPalette);
}
}  // namespace

intptr_t WndProc(plat::Window* hWnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case plat::kMsgDestroy:
      plat::PostQuitMessage(0);
      return 0;
    case plat::kMsgMove:
      TrackClientRect(hWnd);
      return 0;
    case plat::kMsgPaint:
      Repaint();
      return 0;
    case plat::kMsgActivateApp:
      bActive = wParam != 0 ? 1 : 0;
      return 0;
    case plat::kMsgKeyDown:
      // While a screen is binding keys, Escape and M reach it only.
      if (keysTakenAsBindings) return 0;
      // Escape asks for the window to close, and the destroy that follows posts the quit that ends
      // the loop.
      if (wParam == kVkEscape) plat::PostMessage(hWnd, plat::kMsgClose, 0, 0);
      if (wParam == kVkMute) OptionsToggleMute();
      return 0;
    case plat::kMsgQueryNewPalette:
      AttachPalette();
      return 0;
    case plat::kMsgPaletteChanged:
      // The palette is attached again only when another window changed it.
      if (reinterpret_cast<plat::Window*>(wParam) != hWnd) AttachPalette();
      return 0;
    default:
      return plat::DefWindowProc(hWnd, message, wParam, lParam);
  }
}
