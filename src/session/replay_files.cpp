// The replays' files on disk. Two games may run in one folder (host and guest
// on one machine), so a file is made exclusively, held locked while it is
// written, and moved into place without ever replacing a finished replay.
#include "session/replay_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kReplayExtension = ".replay";
constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

// An unnamed file in the folder, locked, then given its name in one step:
// nobody sees the name before the lock is held. -1 where the file system
// cannot (no O_TMPFILE, no /proc), with errno other than EEXIST.
int CreateUnnamedThenLink(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  const int fd = open(parent.empty() ? "." : parent.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    const int why = errno;
    close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

}  // namespace

int ReplayCreateLocked(const std::string& path) {
  const int fd = CreateUnnamedThenLink(path);
  if (fd >= 0 || errno == EEXIST) return fd;
  // The plain way: made exclusively, then locked at once.
  const int plain = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
  if (plain < 0) return -1;
  flock(plain, LOCK_EX | LOCK_NB);
  return plain;
}

bool ReplayLeftOver(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

bool ReplayRenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  // Without renameat2 in the C library, the ways below are all there is.
  // A file system without it: a hard link fails on a taken name as well.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST ||
      (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)) {
    return false;
  }
  // No hard links either (some removable media, and file systems that keep a
  // single link a file and answer EMLINK): look, then rename.
  struct stat there {};
  if (lstat(to.c_str(), &there) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ReplayWriteAll(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplayRecorderNamed(const std::string& name) {
  const size_t length = kStampLength + 3;
  if (name.size() != length + std::strlen(kReplayExtension) ||
      name.compare(length, std::string::npos, kReplayExtension) != 0) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

std::string ReplayNamed(const std::string& folder, const std::string& stamp, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%02d%s", stamp.c_str(), n, kReplayExtension);
  return folder + "/" + name;
}

std::string ReplayPlaceFinished(const std::string& from, const std::string& wanted) {
  const std::filesystem::path path(wanted);
  const std::string name = path.filename().string();
  if (!ReplayRecorderNamed(name)) return ReplayRenameNoReplace(from, wanted) ? wanted : "";
  const std::string folder = path.parent_path().string();
  const std::string stamp = name.substr(0, kStampLength);
  for (int n = std::stoi(name.substr(kStampLength + 1, 2)); n < 100; ++n) {
    const std::string to = ReplayNamed(folder, stamp, n);
    if (ReplayRenameNoReplace(from, to)) return to;
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}
