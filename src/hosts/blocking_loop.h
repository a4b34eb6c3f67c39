// The message loop of a host that owns its thread: turn after turn, waiting
// in the platform's message wait while the game is inactive. (A browser owns
// its loop and calls ShellRunTurn from its animation frames instead.)
#pragma once
#include "platform/window.h"
#include "shell/shell.h"

inline int RunShellBlocking() {
  if (!ShellStart(nullptr)) return kFailureExitStatus;
  int status = 0;
  for (ShellTurn turn; (turn = ShellRunTurn(&status)) != kTurnEnd;) {
    if (turn == kTurnIdle) plat::WaitMessage();
  }
  return status;
}
