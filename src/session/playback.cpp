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
  ReplayCursor cursor;
  FrameInput input{};  // the frame being fed (the last one again after the end)
  size_t next = 0;     // the frame to feed next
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

bool ChecksumsHold(size_t frame) {
  const std::vector<ReplayChecksum>& sums = playback.replay.checksums;
  while (playback.nextChecksum < sums.size() &&
         sums[playback.nextChecksum].frames <= playback.next) {
    const ReplayChecksum& sum = sums[playback.nextChecksum++];
    if (sum.frames != playback.next) continue;
    const uint32_t now = StateChecksum();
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
  playback.cursor = ReplayFirstFrame(playback.replay);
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
  // Decoded as it plays; after the last frame the last one is fed again.
  if (playback.next < playback.replay.frameCount && playback.cursor.frame == playback.next)
    ReplayNextFrame(playback.replay, &playback.cursor, &playback.input);
  InputFeed(playback.input);
}

bool SessionAfterFrame() {
  if (!playback.playing) {
    RecordAfterFrame();
    return true;
  }
  const size_t frame = playback.next;
  if (frame >= playback.replay.frameCount) return true;
  if (!InputFedExactly()) {
    return Diverged(
        frame,
        "the game left the recording (the round timer read its clock a different number of times)");
  }
  playback.next += 1;
  if (!ChecksumsHold(frame)) return false;
  if (playback.next == playback.replay.frameCount) {
    playback.outcome = ReplayOutcome{true, static_cast<long>(playback.next), StateChecksum()};
    InputStopFeeding();
    plat::PostMessage(hWndMain, plat::kMsgClose, 0, 0);
  }
  return true;
}

void SessionEnd() { RecordEnd(); }
