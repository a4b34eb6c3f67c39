// The entry: window class, window, start-up, and the message loop that runs a
// frame whenever no message waits and the application is active.
#include "front/front.h"
#include "session/online.h"
#include "shell/shell.h"

void* hInstMain = nullptr;
plat::Window* hWndMain = nullptr;
uint32_t nPlayMode = 0;
uint8_t bPalAnim = 0;
uint8_t bActive = 0;
uint8_t bReady = 0;

namespace {
constexpr int kIconResource = 101;

// A run that ends through a failure says why and exits non-zero.
int EndByFailure() {
  GameExit(hWndMain);
  TraceReportFailure();
  return kFailureExitStatus;
}

int MessageLoop() {
  for (;;) {
    plat::Msg msg;
    if (plat::PeekMessage(&msg)) {
      if (msg.message == plat::kMsgQuit) {
        GameExit(hWndMain);
        return static_cast<int>(msg.wParam);
      }
      plat::DispatchMessage(msg);
      continue;
    }
    // An online game plays on without focus: the other player does.
    if (!bActive && !OnlineActive()) {
      FrontIdle();
      plat::WaitMessage();
      continue;
    }
    if (!GameFrame()) return EndByFailure();
  }
}
}  // namespace

int WinMain(void* hInstance, void*, char*, int) {
  hInstMain = hInstance;
  if (!plat::RegisterWindowClass("Torvane", WndProc, kIconResource)) {
    DebugTrace("the window class cannot be registered");
    TraceReportFailure();
    return kFailureExitStatus;
  }
  // Our windows have no frame, so the outer rectangle is the 320x240 client area.
  const plat::Rect outer{0, 0, 320, 240};
  hWndMain = plat::CreateGameWindow("Torvane", "Torvane", 100, 100, outer.right - outer.left,
                                    outer.bottom - outer.top);
  if (!hWndMain) {
    DebugTrace("the window cannot be created");
    TraceReportFailure();
    return kFailureExitStatus;
  }
  if (!GameInit(hWndMain)) return EndByFailure();
  bReady = 1;
  return MessageLoop();
}
