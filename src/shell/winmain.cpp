// The entry: window class, window, start-up, and the turns of the message
// loop, each handling every waiting message and then running a frame when the
// application is active. The loop itself belongs to the host.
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
}  // namespace

bool ShellStart(void* hInstance) {
  hInstMain = hInstance;
  if (!plat::RegisterWindowClass("Torvane", WndProc, kIconResource)) {
    DebugTrace("the window class cannot be registered");
    TraceReportFailure();
    return false;
  }
  // Our windows have no frame, so the outer rectangle is the 320x240 client area.
  const plat::Rect outer{0, 0, 320, 240};
  hWndMain = plat::CreateGameWindow("Torvane", "Torvane", 100, 100, outer.right - outer.left,
                                    outer.bottom - outer.top);
  if (!hWndMain) {
    DebugTrace("the window cannot be created");
    TraceReportFailure();
    return false;
  }
  if (!GameInit(hWndMain)) {
    EndByFailure();
    return false;
  }
  bReady = 1;
  return true;
}

ShellTurn ShellRunTurn(int* exitStatus) {
  plat::Msg msg;
  while (plat::PeekMessage(&msg)) {
    if (msg.message == plat::kMsgQuit) {
      GameExit(hWndMain);
      *exitStatus = static_cast<int>(msg.wParam);
      return kTurnEnd;
    }
    plat::DispatchMessage(msg);
  }
  if (!bActive && !ShellFrameDriver().playsUnfocused()) return kTurnIdle;
  if (!GameFrame()) {
    *exitStatus = EndByFailure();
    return kTurnEnd;
  }
  return kTurnFrame;
}
