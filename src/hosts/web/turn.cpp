// Start-up and one turn of the message loop, the shape the browser's loop
// needs: every waiting message, then one paced frame unless inactive.
#include "hosts/web/web_host.h"
#include "session/online.h"
#include "shell/shell.h"

namespace {
constexpr int kIconResource = 101;

int EndByFailure() {
  GameExit(hWndMain);
  TraceReportFailure();
  return kFailureExitStatus;
}
}  // namespace

namespace web {

bool GameStart() {
  if (!plat::RegisterWindowClass("Torvane", WndProc, kIconResource)) {
    DebugTrace("the window class cannot be registered");
    return false;
  }
  hWndMain = plat::CreateGameWindow("Torvane", "Torvane", 100, 100, 320, 240);
  if (!hWndMain) {
    DebugTrace("the window cannot be created");
    return false;
  }
  if (!GameInit(hWndMain)) {
    GameExit(hWndMain);
    return false;
  }
  bReady = 1;
  return true;
}

Turn GameTurn(int* status) {
  plat::Msg msg;
  while (plat::PeekMessage(&msg)) {
    if (msg.message == plat::kMsgQuit) {
      GameExit(hWndMain);
      *status = static_cast<int>(msg.wParam);
      return kTurnEnd;
    }
    plat::DispatchMessage(msg);
  }
  if (!bActive && !OnlineActive()) return kTurnIdle;
  if (!GameFrame()) {
    *status = EndByFailure();
    return kTurnEnd;
  }
  return kTurnFrame;
}

}  // namespace web
