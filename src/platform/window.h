// One window and its message queue, in the shape the game's shell expects:
// peek, wait, post, dispatch to a window procedure, default handling.
#pragma once
#include <cstdint>

#include "platform/types.h"

namespace plat {

enum Message : uint32_t {
  kMsgNone = 0,
  kMsgActivateApp,      // wParam non-zero: the application became active
  kMsgKeyDown,          // wParam: Windows virtual-key code
  kMsgMove,
  kMsgPaint,
  kMsgClose,
  kMsgDestroy,
  kMsgQuit,             // wParam: exit code
  kMsgQueryNewPalette,
  kMsgPaletteChanged,   // wParam: the window whose palette changed
};

struct Window;
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Msg {
  Window* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// Registers the one window class; false when a class of that name exists.
bool RegisterWindowClass(const char* className, WindowProc proc, int iconResource);
// Creates the window (not shown: the display set-up takes it over).
Window* CreateGameWindow(const char* className, const char* caption, int x, int y, int width,
                         int height);
// Turns the window into a borderless full-screen one (the display set-up's restyle).
void SetFullScreenStyle(Window* window);

// Takes the next waiting message, pumping the host's events first.
bool PeekMessage(Msg* out);
// Blocks until a message arrives.
void WaitMessage();
intptr_t DispatchMessage(const Msg& msg);
void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void PostQuitMessage(int exitCode);
// Default handling: close destroys the window, which sends destroy.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sends a message straight to the window procedure.
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The client area in client and in screen coordinates.
Rect GetClientRect(Window* window);
void ClientToScreen(Window* window, int32_t* x, int32_t* y);

// The cursor display count: hidden while it is negative. Returns the new count.
int ShowCursor(bool show);

// A message box the user must see; the hosts also write it to standard error.
void ShowMessageBox(const char* text, const char* caption);

// Forgets the window, its class and every queued message (tests run many programs).
void ResetWindowing();

}  // namespace plat
