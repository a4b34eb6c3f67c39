// The one window, its class and the message queue.
#include "platform/window.h"

#include <cstdio>
#include <deque>
#include <string>

#include "platform/display.h"
#include "platform/host.h"

namespace plat {

struct Window {
  WindowProc proc;
  int width;
  int height;
  bool destroyed;
};

namespace {
std::string registeredClass;
WindowProc registeredProc = nullptr;
Window* theWindow = nullptr;
std::deque<Msg> queue;
int cursorCount = 0;
}  // namespace

bool RegisterWindowClass(const char* className, WindowProc proc, int) {
  if (!className || !proc || !registeredClass.empty()) return false;
  registeredClass = className;
  registeredProc = proc;
  return true;
}

Window* CreateGameWindow(const char* className, const char* caption, int, int, int width,
                         int height) {
  if (theWindow || !className || registeredClass != className) return nullptr;
  if (!host::CreateWindow(caption, width, height)) return nullptr;
  theWindow = new Window{registeredProc, width, height, false};
  return theWindow;
}

// The host decides between full screen and a window when the display shows.
void SetFullScreenStyle(Window*) {}

bool PeekMessage(Msg* out) {
  host::PumpEvents();
  if (queue.empty()) return false;
  *out = queue.front();
  queue.pop_front();
  return true;
}

void WaitMessage() {
  if (!queue.empty()) return;
  host::WaitEvents();
}

intptr_t DispatchMessage(const Msg& msg) { return SendMessage(msg.window, msg.message, msg.wParam, msg.lParam); }

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  queue.push_back(Msg{window, message, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  queue.push_back(Msg{nullptr, kMsgQuit, static_cast<uintptr_t>(exitCode), 0});
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Hosts post their events without a window: they are all for the one window.
  if (!window) window = theWindow;
  if (!window || window->destroyed || !window->proc) return 0;
  return window->proc(window, message, wParam, lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == kMsgClose && window && !window->destroyed) {
    SendMessage(window, kMsgDestroy, 0, 0);
    window->destroyed = true;
  }
  return 0;
}

Rect GetClientRect(Window* window) {
  // Once a display mode is set the window covers it; before, it has its created size.
  if (const Display* d = CurrentDisplay(); d && d->ModeWidth() > 0) {
    return Rect{0, 0, d->ModeWidth(), d->ModeHeight()};
  }
  return window ? Rect{0, 0, window->width, window->height} : Rect{0, 0, 0, 0};
}

// The window's client area starts at the screen's origin.
void ClientToScreen(Window*, int32_t*, int32_t*) {}

int ShowCursor(bool show) {
  cursorCount += show ? 1 : -1;
  host::SetCursorVisible(cursorCount >= 0);
  return cursorCount;
}

void ShowMessageBox(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  host::ShowMessageBox(text, caption);
}

void ResetWindowing() {
  registeredClass.clear();
  registeredProc = nullptr;
  delete theWindow;
  theWindow = nullptr;
  queue.clear();
  cursorCount = 0;
}

}  // namespace plat
