// Playing a replay: the saved state is loaded before the first frame, each
// frame is fed what the recording read, and every stored checksum must match.
// After the last frame the window is closed, as Escape would.
#include <cstdio>

#include "session/replay.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

struct Playback {
  bool playing = false;
  std::string path;
  Replay replay;
  bool started = false;
  size_t next = 0;  // the frame to feed next
  size_t nextChecksum = 0;
  ReplayOutcome outcome{false, 0, 0};
};
Playback playback;

bool Diverged(size_t frame, const std::string& reason) {
  DebugTrace("%s: frame %zu: %s", playback.path.c_str(), frame, reason.c_str());
  InputStopFeeding();
  playback.playing = false;
  return false;
}

// As the recording took it: a replay of the first format checks the state
// without the options, which it did not have.
uint32_t PlaybackChecksum() {
  GameState state;
  SaveState(&state);
  return ReplayStateChecksum(playback.replay, state);
}

bool ChecksumsHold(size_t frame) {
  const std::vector<ReplayChecksum>& sums = playback.replay.checksums;
  while (playback.nextChecksum < sums.size() &&
         sums[playback.nextChecksum].frames <= playback.next) {
    const ReplayChecksum& sum = sums[playback.nextChecksum++];
    if (sum.frames != playback.next) continue;
    const uint32_t now = PlaybackChecksum();
    if (now != sum.checksum) {
      char reason[128];
      std::snprintf(reason, sizeof reason,
                    "the game's state differs from the recording (checksum %08x, recorded %08x)",
                    now, sum.checksum);
      return Diverged(frame, reason);
    }
  }
  return true;
}

}  // namespace

bool SessionPlayReplay(const std::string& path, std::string* error) {
  playback = Playback{};
  if (!ReplayReadFile(path, &playback.replay, error)) return false;
  playback.path = path;
  playback.playing = true;
  return true;
}

bool SessionPlaying() { return playback.playing; }
ReplayOutcome SessionReplayOutcome() { return playback.outcome; }

int32_t SessionDisplaySetting(int32_t fromFile) {
  return RecordDisplaySetting(playback.playing ? playback.replay.screenType : fromFile);
}

void SessionBeforeFrame() {
  if (!playback.playing) {
    RecordBeforeFrame();
    return;
  }
  if (!playback.started) {
    LoadState(playback.replay.start);
    playback.started = true;
  }
  const std::vector<FrameInput>& frames = playback.replay.frames;
  InputFeed(frames[playback.next < frames.size() ? playback.next : frames.size() - 1]);
}

bool SessionAfterFrame() {
  if (!playback.playing) {
    RecordAfterFrame();
    return true;
  }
  const size_t frame = playback.next;
  if (frame >= playback.replay.frames.size()) return true;
  if (!InputFedExactly()) {
    return Diverged(
        frame,
        "the game left the recording (the round timer read its clock a different number of times)");
  }
  playback.next += 1;
  if (!ChecksumsHold(frame)) return false;
  if (playback.next == playback.replay.frames.size()) {
    playback.outcome = ReplayOutcome{true, static_cast<long>(playback.next), PlaybackChecksum()};
    InputStopFeeding();
    plat::PostMessage(hWndMain, plat::kMsgClose, 0, 0);
  }
  return true;
}

void SessionEnd() { RecordEnd(); }
