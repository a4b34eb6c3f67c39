// The message loop of a host that owns its thread: turn after turn, waiting
// in the platform's message wait while the game is inactive. (A browser owns
// its loop and calls ShellRunTurn from its animation frames instead.)
#pragma once
#include "platform/window.h"
#include "shell/shell.h"

// `onIdle`, when given, runs before each wait (the front says the game is
// paused while the window has no focus).
inline int RunShellBlocking(void (*onIdle)() = nullptr) {
  if (!ShellStart(nullptr)) return kFailureExitStatus;
  int status = 0;
  for (ShellTurn turn; (turn = ShellRunTurn(&status)) != kTurnEnd;) {
    if (turn != kTurnIdle) continue;
    if (onIdle) onIdle();
    plat::WaitMessage();
  }
  return status;
}
