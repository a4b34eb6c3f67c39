// The three ways a host drives frames, as frame drivers for the shell: live
// play recorded into replays, a replay played back, and an online session.
// The host's main picks one from its options before start-up.
#pragma once
#include "shell/shell.h"

FrameDriver SessionLiveDriver();
FrameDriver SessionReplayDriver();
FrameDriver SessionOnlineDriver();
