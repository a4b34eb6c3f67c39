// The browser host's side of the platform: the runner's virtual clock, the
// window's messages and the display modes a canvas takes.
#include <emscripten.h>

#include <cstdio>

#include "hosts/web/web_host.h"
#include "platform/host.h"
#include "platform/window.h"

namespace {
uint32_t startMs = 1000;
uint32_t now = 1000;
bool displayUp = false;
}  // namespace

namespace web {
bool DisplayUp() { return displayUp; }
void ClockStart(uint32_t ms) {
  startMs = ms;
  now = ms;
}
}  // namespace web

namespace host {

// The page decides by real time how many frames run; within a frame the game
// sees the runner's clock, so the same inputs give the same frames.
uint32_t TimeGetTime() { return now++; }
int32_t ClockMs() { return static_cast<int32_t>(now - startMs); }
void FrameBegins(uint32_t) {}

bool CreateWindow(const char* caption, int, int) {
  EM_ASM({ document.title = UTF8ToString($0); }, caption);
  return true;
}

// The canvas is up: say where it is and that it is active, as a desktop would.
void ShowDisplay(int, int) {
  displayUp = true;
  plat::PostMessage(nullptr, plat::kMsgMove, 0, 0);
  plat::PostMessage(nullptr, plat::kMsgActivateApp, 1, 0);
}

void SetCursorVisible(bool) {}

void PumpEvents() {
  if (web::Scripted()) {
    web::ScriptBeforeFrame();
    return;
  }
  web::KeyboardBeginPump();
  web::GamepadsSample();
}

// The browser owns the loop: the page stops calling while the game is inactive.
void WaitEvents() {}

void ShowMessageBox(const char* text, const char* caption) {
  EM_ASM({ if (Module.torvaneMessage) Module.torvaneMessage(UTF8ToString($0), UTF8ToString($1)); },
         text, caption);
}

bool ModeAccepted(int width, int height, int bitsPerPixel) {
  return bitsPerPixel == 8 && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

// What the runner says by default: the page cannot know the display's rate
// before frames run, and the game only uses it to choose copy over flip.
uint32_t RefreshRate() { return 60; }

}  // namespace host
