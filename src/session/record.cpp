// Recording matches: the file is built as the match runs and written to a
// temporary file after every checksum, about once a second, so a crash loses
// at most a second (the next start recovers the rest). The finished file is
// moved into place, so half a replay never sits under a replay's name. A
// recording that cannot be written is reported once in the trace and the game
// plays on.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "game/game.h"
#include "session/replay.h"
#include "session/replay_files.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

struct Recorder {
  bool enabled = false;
  bool toFolder = false;
  std::string target;      // the folder, or the one file
  bool broken = false;     // reported once; nothing more is recorded
  bool active = false;     // a match is being recorded
  bool firstDone = false;  // one-file recording: the first match is saved
  std::string finalPath;
  std::string tempPath;
  int fd = -1;  // the temporary file, locked while it is open
  std::vector<uint8_t> pending;
  uint32_t hash = kReplayHashStart;  // every byte of the file before pending[hashed]
  size_t hashed = 0;
  uint32_t frames = 0;
  int32_t clock = 0;
  // The state's checksum after the last recorded frame. Online, the live
  // state may be predicted frames ahead of it when the match is cut short.
  uint32_t lastChecksum = 0;
};
Recorder recorder;
int32_t displaySetting = 0;

void CloseTemp() {
  if (recorder.fd >= 0) close(recorder.fd);
  recorder.fd = -1;
}

void GiveUp(const std::string& path, const std::string& reason) {
  DebugTrace("replay not saved: %s: %s", path.c_str(), reason.c_str());
  recorder.broken = true;
  recorder.active = false;
  recorder.pending.clear();
  if (recorder.fd >= 0 && !recorder.tempPath.empty()) unlink(recorder.tempPath.c_str());
  CloseTemp();
}

void Fold() {
  recorder.hash = ReplayHashBytes(recorder.hash, recorder.pending.data() + recorder.hashed,
                                  recorder.pending.size() - recorder.hashed);
  recorder.hashed = recorder.pending.size();
}

bool Flush() {
  Fold();
  if (!ReplayWriteAll(recorder.fd, recorder.pending.data(), recorder.pending.size())) {
    GiveUp(recorder.tempPath, std::strerror(errno));
    return false;
  }
  recorder.pending.clear();
  recorder.hashed = 0;
  return true;
}

// A checksum record covers the state and every byte of the file before it.
void Checkpoint(uint32_t checksum) {
  Fold();
  ReplayEncodeChecksum(&recorder.pending, checksum, recorder.hash);
}

std::string NowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return stamp;
}

// Names sort by the time the match began (UTC). A name whose replay or
// unfinished file exists is taken, by this game or another in the folder.
bool OpenInFolder() {
  const std::string stamp = NowStamp();
  for (int n = 0; n < 100; ++n) {
    const std::string path = ReplayNamed(recorder.target, stamp, n);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) continue;
    recorder.finalPath = path;
    recorder.tempPath = path + ".part";
    recorder.fd = ReplayCreateLocked(recorder.tempPath);
    if (recorder.fd >= 0) return true;
    if (errno != EEXIST) {
      GiveUp(recorder.tempPath, std::strerror(errno));
      return false;
    }
  }
  GiveUp(ReplayNamed(recorder.target, stamp, 99), "every name of this second is taken");
  return false;
}

// The runner's one file: its unfinished file may be a left-over of an earlier
// run, but never one that a running game is writing.
bool OpenOneFile() {
  recorder.finalPath = recorder.target;
  recorder.tempPath = recorder.target + ".part";
  recorder.fd = ReplayCreateLocked(recorder.tempPath);
  if (recorder.fd < 0 && errno == EEXIST && ReplayLeftOver(recorder.tempPath)) {
    unlink(recorder.tempPath.c_str());
    recorder.fd = ReplayCreateLocked(recorder.tempPath);
  }
  if (recorder.fd >= 0) return true;
  const int why = errno;
  recorder.tempPath.clear();  // not ours to remove
  GiveUp(recorder.target + ".part",
         why == EEXIST ? "another game is writing it" : std::strerror(why));
  return false;
}

void Begin() {
  if (recorder.toFolder) {
    std::error_code error;
    std::filesystem::create_directories(recorder.target, error);
    if (error) {
      GiveUp(recorder.target, error.message());
      return;
    }
    if (!OpenInFolder()) return;
  } else if (!OpenOneFile()) {
    return;
  }
  GameState start;
  SaveState(&start);
  recorder.pending.clear();
  recorder.hash = kReplayHashStart;
  recorder.hashed = 0;
  // The game plays the large display for any setting but 0.
  ReplayEncodeHeader(&recorder.pending, displaySetting != 0 ? 1 : 0, start);
  recorder.frames = 0;
  recorder.clock = 0;
  recorder.lastChecksum = StateChecksumOf(start);
  recorder.active = true;
}

// Moves the finished file into place: never over another replay in the
// folder; the runner's one file is replaced, as asked.
bool Place() {
  if (!recorder.toFolder) {
    if (std::rename(recorder.tempPath.c_str(), recorder.finalPath.c_str()) == 0) return true;
  } else {
    const std::string placed = ReplayPlaceFinished(recorder.tempPath, recorder.finalPath);
    if (!placed.empty()) {
      recorder.finalPath = placed;
      return true;
    }
  }
  GiveUp(recorder.finalPath, std::strerror(errno));
  return false;
}

void Finish() {
  recorder.active = false;
  recorder.firstDone = true;
  if (recorder.frames == 0) {
    unlink(recorder.tempPath.c_str());
    CloseTemp();
    return;
  }
  const uint32_t checksum = recorder.lastChecksum;
  if (recorder.frames % kReplayChecksumEvery != 0) Checkpoint(checksum);
  ReplayEncodeEnd(&recorder.pending, recorder.frames);
  if (!Flush()) return;
  if (fsync(recorder.fd) != 0) {
    GiveUp(recorder.tempPath, std::strerror(errno));
    return;
  }
  // Moved while still locked: no other game takes it for a left-over.
  if (!Place()) return;
  CloseTemp();
  DebugTrace("replay saved: %s (%u frames, state checksum %08x)", recorder.finalPath.c_str(),
             recorder.frames, checksum);
  if (recorder.toFolder) ReplayKeepNewest(recorder.target, kReplaysKept, recorder.finalPath);
}

}  // namespace

void SessionRecordToFolder(const std::string& folder) {
  recorder = Recorder{};
  recorder.enabled = true;
  recorder.toFolder = true;
  recorder.target = folder;
  ReplayRecoverFolder(folder);
}

void SessionRecordToFile(const std::string& path) {
  recorder = Recorder{};
  recorder.enabled = true;
  recorder.target = path;
}

void SessionRecordStop() {
  RecordEnd();
  recorder = Recorder{};
}

int32_t RecordDisplaySetting(int32_t setting) {
  displaySetting = setting;
  return setting;
}

void RecordBeforeFrame() {
  if (!recorder.enabled || recorder.broken || recorder.active) return;
  if (!recorder.toFolder && recorder.firstDone) return;
  if ((nPlayMode == 1 || nPlayMode == 2) && matchPhase == 0) Begin();
}

void RecordAfterFrame() {
  if (!recorder.active) return;
  ReplayEncodeFrame(&recorder.pending, InputOfFrame(), &recorder.clock);
  recorder.frames += 1;
  recorder.lastChecksum = StateChecksum();
  if (recorder.frames % kReplayChecksumEvery == 0) {
    Checkpoint(recorder.lastChecksum);
    // Once a second: what a crash would lose.
    if (!Flush()) return;
  }
  // The match's unload frame hands back to the title: the match is complete.
  if (nPlayMode == 0) Finish();
}

bool RecordWanted() {
  if (recorder.active) return true;
  return recorder.enabled && !recorder.broken && (recorder.toFolder || !recorder.firstDone);
}

void RecordEnd() {
  if (recorder.active) Finish();
}
