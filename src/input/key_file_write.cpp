// Writing a key file: replaced atomically, keeping its permissions, written
// where it points when it is a symbolic link, never half-written.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "input/key_file.h"

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t wrote = ::write(fd, bytes, size);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

// The reason a write failed, after cleaning up what it had made.
bool FailWrite(const std::string& path, const char* step, const std::string& temp, int fd,
               std::string* error) {
  const int saved = errno;
  if (fd >= 0) ::close(fd);
  if (!temp.empty()) ::unlink(temp.c_str());
  *error = "cannot write " + path + " (" + step + ": " + std::strerror(saved) +
           "); nothing was written";
  return false;
}

// Temporaries are named "<file>.keys-tmp.<6 characters>"; nothing else is.
constexpr const char* kTempInfix = ".keys-tmp.";
constexpr int kMaxLinkHops = 40;

// Removes temporaries of this file left by a run that was killed mid-write.
// Called with the lock held, so no other writer is making one.
void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string prefix =
      (slash == std::string::npos ? path : path.substr(slash + 1)) + kTempInfix;
  DIR* folder = ::opendir(FolderOf(path).c_str());
  if (folder == nullptr) return;
  while (dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      ::unlinkat(::dirfd(folder), name.c_str(), 0);
    }
  }
  ::closedir(folder);
}

// The replaced file keeps its permissions; a new one gets the usual ones.
mode_t ModeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives a finished unnamed file a temporary name beside `path`, to be renamed over it.
bool NameTemporary(const std::string& path, int fd, std::string* temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[7];
    std::snprintf(suffix, sizeof suffix, "%06u",
                  (static_cast<unsigned>(::getpid()) * 100u + attempt) % 1000000u);
    *temp = path + kTempInfix + suffix;
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp->c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  temp->clear();
  return false;
}

}  // namespace

std::string ResolveKeyFile(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n < 0) return at;  // not a link (or not there yet): written as named
    target[n] = '\0';
    at = target[0] == '/' ? std::string(target) : FolderOf(at) + "/" + target;
  }
  return at;  // a loop of links: the write fails with the system's reason
}

bool WriteKeyImageAtomic(const std::string& path, const uint8_t* bytes, std::string* error) {
  RemoveStaleTemporaries(path);
  const mode_t mode = ModeFor(path);
  std::string temp;
  // Unnamed until it is complete: a write killed half-way leaves nothing behind.
  int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    // No unnamed files on this file system: a named one, which the next run
    // removes should this one be killed before the rename.
    temp = path + kTempInfix + "XXXXXX";
    fd = ::mkstemp(temp.data());
    if (fd < 0) {
      return FailWrite(path, "creating a temporary file", "", -1, error);
    }
  }
  if (::fchmod(fd, mode) != 0) {
    return FailWrite(path, "setting permissions", temp, fd, error);
  }
  if (!WriteAll(fd, bytes, kKeyConfigFileSize)) {
    return FailWrite(path, "writing", temp, fd, error);
  }
  if (::fsync(fd) != 0) {
    return FailWrite(path, "flushing", temp, fd, error);
  }
  if (unnamed && !NameTemporary(path, fd, &temp)) {
    return FailWrite(path, "naming the temporary file", "", fd, error);
  }
  if (::close(fd) != 0) {
    return FailWrite(path, "closing", temp, -1, error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return FailWrite(path, "renaming", temp, -1, error);
  }
  // Make the rename itself durable; a failure here no longer risks the file.
  int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool SaveKeyConfig(const std::string& path, const KeyConfig& config, std::string* error) {
  const std::string target = ResolveKeyFile(path);
  const int lock = LockKeyFile(target, error);
  if (lock < 0) return false;
  bool ok = KeyFileReplaceable(target, error);
  if (ok) {
    uint8_t bytes[kKeyConfigFileSize] = {};
    StoreKeyConfig(config, bytes);
    ok = WriteKeyImageAtomic(target, bytes, error);
  }
  UnlockKeyFile(target, lock);
  return ok;
}
