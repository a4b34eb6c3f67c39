// The replays folder: the newest 50 of the recorder's own files are kept, by
// when they were written; an unfinished file left by a game that crashed
// becomes, on the next start, the replay of the frames it holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "session/replay.h"
#include "session/replay_files.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {

struct Written {
  std::filesystem::file_time_type when;
  std::string name;
  std::filesystem::path path;
};

constexpr const char* kPartExtension = ".part";

// The bytes of an open file, or none when it cannot be read or is too large.
std::vector<uint8_t> ReadAll(int fd) {
  struct stat about {};
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) ||
      static_cast<uint64_t>(about.st_size) > kReplayMaxBytes) {
    return {};
  }
  std::vector<uint8_t> data(static_cast<size_t>(about.st_size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

// Whether the open file is still the one at `path` (the game that wrote it
// may have moved it into place between the listing and the lock).
bool StillThere(int fd, const std::string& path) {
  struct stat open {}, named {};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Ends the file after its last whole checksum and moves it into place.
void Recover(int fd, const std::string& part) {
  const std::vector<uint8_t> data = ReadAll(fd);
  uint32_t frames = 0;
  const size_t keep = ReplayWholePrefix(data.data(), data.size(), &frames);
  if (keep == 0) {
    unlink(part.c_str());
    DebugTrace("replay: removed %s, which holds no whole second of play", part.c_str());
    return;
  }
  std::vector<uint8_t> end;
  ReplayEncodeEnd(&end, frames);
  if (ftruncate(fd, static_cast<off_t>(keep)) != 0 || lseek(fd, 0, SEEK_END) < 0 ||
      !ReplayWriteAll(fd, end.data(), end.size()) || fsync(fd) != 0) {
    DebugTrace("replay not recovered: %s: %s", part.c_str(), std::strerror(errno));
    return;
  }
  const std::string wanted = part.substr(0, part.size() - std::strlen(kPartExtension));
  const std::string placed = ReplayPlaceFinished(part, wanted);
  if (placed.empty()) {
    DebugTrace("replay not recovered: %s: %s", part.c_str(), std::strerror(errno));
    return;
  }
  DebugTrace("replay recovered: %s (%u frames, up to its last whole second)", placed.c_str(),
             frames);
}

}  // namespace

void ReplayKeepNewest(const std::string& folder, int keep, const std::string& justWritten) {
  std::error_code error;
  std::vector<Written> replays;
  const std::filesystem::path spared =
      justWritten.empty() ? std::filesystem::path() : std::filesystem::path(justWritten);
  bool sparedThere = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!ReplayRecorderNamed(name) || !entry.is_regular_file(error)) continue;
    if (!spared.empty() && std::filesystem::equivalent(entry.path(), spared, error)) {
      sparedThere = true;
      continue;
    }
    replays.push_back(Written{entry.last_write_time(error), name, entry.path()});
  }
  const size_t room = keep < 0 ? replays.size() : static_cast<size_t>(keep) - (sparedThere && keep > 0);
  if (replays.size() <= room) return;
  // Oldest first by when they were written; a clock set wrong once cannot
  // make every new replay the first to go. Names settle equal times.
  std::sort(replays.begin(), replays.end(), [](const Written& a, const Written& b) {
    return a.when != b.when ? a.when < b.when : a.name < b.name;
  });
  for (size_t i = 0; i + room < replays.size(); ++i) std::filesystem::remove(replays[i].path, error);
}

void ReplayRecoverFolder(const std::string& folder) {
  std::error_code error;
  std::vector<std::string> parts;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const size_t extension = std::strlen(kPartExtension);
    if (name.size() > extension && name.compare(name.size() - extension, extension, kPartExtension) == 0 &&
        ReplayRecorderNamed(name.substr(0, name.size() - extension))) {
      parts.push_back(entry.path().string());
    }
  }
  std::sort(parts.begin(), parts.end());
  for (const std::string& part : parts) {
    const int fd = open(part.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Held by a game still writing it: not a left-over.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillThere(fd, part)) Recover(fd, part);
    close(fd);
  }
}
