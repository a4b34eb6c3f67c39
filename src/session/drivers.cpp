// Each driver wraps the shell's step with what its session needs around it.
// They share the seed and the display setting: a replay's header answers the
// latter, and the recorder remembers it for the files it writes.
#include "session/drivers.h"

#include "session/online.h"
#include "session/random.h"
#include "session/session.h"

namespace {

bool LiveFrame() {
  RecordBeforeFrame();
  if (!GameStep(true)) return false;
  RecordAfterFrame();
  return true;
}

bool ReplayFrame() {
  SessionBeforeFrame();
  if (!GameStep(true)) return false;
  return SessionAfterFrame();
}

// A session runs its own frames; once it has ended, its notice stands for a
// while, and then play goes on alone, live.
bool OnlineDrivenFrame() {
  if (OnlineActive()) return OnlineFrame();
  if (OnlineNoticeActive()) return OnlineNoticeFrame();
  return LiveFrame();
}

bool NeverUnfocused() { return false; }

void OnlineExit() {
  OnlineClose();
  SessionEnd();
}

}  // namespace

FrameDriver SessionLiveDriver() {
  return {RandomSeed, SessionDisplaySetting, LiveFrame, NeverUnfocused, SessionEnd};
}

FrameDriver SessionReplayDriver() {
  return {RandomSeed, SessionDisplaySetting, ReplayFrame, NeverUnfocused, SessionEnd};
}

// The other player plays on, so an online game runs without focus too.
FrameDriver SessionOnlineDriver() {
  return {RandomSeed, SessionDisplaySetting, OnlineDrivenFrame, OnlineActive, OnlineExit};
}
