// Recording matches: the file is built in memory and appended to a temporary
// file in large pieces; the finished file is renamed into place, so a crash
// never leaves half a replay under a replay's name. A recording that cannot be
// written is reported once in the trace and the game plays on.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "game/game.h"
#include "session/replay.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

constexpr size_t kFlushBytes = 64 * 1024;
constexpr const char* kReplayExtension = ".replay";

struct Recorder {
  bool enabled = false;
  bool toFolder = false;
  std::string target;      // the folder, or the one file
  bool broken = false;     // reported once; nothing more is recorded
  bool active = false;     // a match is being recorded
  bool firstDone = false;  // one-file recording: the first match is saved
  std::string finalPath;
  std::string tempPath;
  FILE* file = nullptr;
  std::vector<uint8_t> pending;
  uint32_t frames = 0;
  int32_t clock = 0;
};
Recorder recorder;
int32_t displaySetting = 0;

void GiveUp(const std::string& path, const std::string& reason) {
  DebugTrace("replay not saved: %s: %s", path.c_str(), reason.c_str());
  recorder.broken = true;
  recorder.active = false;
  recorder.pending.clear();
  if (recorder.file) std::fclose(recorder.file);
  recorder.file = nullptr;
  if (!recorder.tempPath.empty()) std::remove(recorder.tempPath.c_str());
}

bool Flush() {
  if (recorder.pending.empty()) return true;
  const size_t wrote =
      std::fwrite(recorder.pending.data(), 1, recorder.pending.size(), recorder.file);
  if (wrote != recorder.pending.size()) {
    GiveUp(recorder.tempPath, std::strerror(errno ? errno : EIO));
    return false;
  }
  recorder.pending.clear();
  return true;
}

// Names sort by the time the match began (UTC), so the oldest go first.
std::string NewReplayPath(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  for (int n = 0;; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d%s", stamp, n, kReplayExtension);
    const std::string path = folder + "/" + name;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return path;
  }
}

// A name the recorder gave: "YYYYMMDD-HHMMSS-NN.replay". Replays the player
// saved under names of their own are never removed.
bool RecorderNamed(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (path.extension() != kReplayExtension || name.size() != 18 + std::strlen(kReplayExtension)) {
    return false;
  }
  for (size_t i = 0; i < 18; ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

void ReplayKeepNewest(const std::string& folder, int keep) {
  std::error_code error;
  std::vector<std::filesystem::path> replays;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (RecorderNamed(entry.path())) replays.push_back(entry.path());
  }
  if (keep < 0 || replays.size() <= static_cast<size_t>(keep)) return;
  std::sort(replays.begin(), replays.end());
  for (size_t i = 0; i + keep < replays.size(); ++i) std::filesystem::remove(replays[i], error);
}

namespace {

void Begin() {
  if (recorder.toFolder) {
    std::error_code error;
    std::filesystem::create_directories(recorder.target, error);
    if (error) {
      GiveUp(recorder.target, error.message());
      return;
    }
    recorder.finalPath = NewReplayPath(recorder.target);
  } else {
    recorder.finalPath = recorder.target;
  }
  recorder.tempPath = recorder.finalPath + ".part";
  recorder.file = std::fopen(recorder.tempPath.c_str(), "wb");
  if (!recorder.file) {
    GiveUp(recorder.tempPath, std::strerror(errno));
    return;
  }
  GameState start;
  SaveState(&start);
  recorder.pending.clear();
  ReplayEncodeHeader(&recorder.pending, displaySetting, start);
  recorder.frames = 0;
  recorder.clock = 0;
  recorder.active = true;
}

void Finish() {
  recorder.active = false;
  recorder.firstDone = true;
  if (recorder.frames == 0) {
    std::fclose(recorder.file);
    recorder.file = nullptr;
    std::remove(recorder.tempPath.c_str());
    return;
  }
  const uint32_t checksum = StateChecksum();
  if (recorder.frames % kReplayChecksumEvery != 0)
    ReplayEncodeChecksum(&recorder.pending, checksum);
  ReplayEncodeEnd(&recorder.pending, recorder.frames);
  if (!Flush()) return;
  if (std::fflush(recorder.file) != 0 || fsync(fileno(recorder.file)) != 0) {
    GiveUp(recorder.tempPath, std::strerror(errno));
    return;
  }
  const bool closed = std::fclose(recorder.file) == 0;
  recorder.file = nullptr;
  if (!closed || std::rename(recorder.tempPath.c_str(), recorder.finalPath.c_str()) != 0) {
    GiveUp(recorder.finalPath, std::strerror(errno));
    return;
  }
  DebugTrace("replay saved: %s (%u frames, state checksum %08x)", recorder.finalPath.c_str(),
             recorder.frames, checksum);
  if (recorder.toFolder) ReplayKeepNewest(recorder.target, kReplaysKept);
}

}  // namespace

void SessionRecordToFolder(const std::string& folder) {
  recorder = Recorder{};
  recorder.enabled = true;
  recorder.toFolder = true;
  recorder.target = folder;
}

void SessionRecordToFile(const std::string& path) {
  recorder = Recorder{};
  recorder.enabled = true;
  recorder.target = path;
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
  if (recorder.frames % kReplayChecksumEvery == 0) {
    ReplayEncodeChecksum(&recorder.pending, StateChecksum());
  }
  if (recorder.pending.size() >= kFlushBytes && !Flush()) return;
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
