// The key file on disk: read up to 112 bytes, write the whole image atomically.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "keys_tool.h"

namespace {

void PutLe(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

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

void FailWrite(const std::string& path, const char* step, const std::string& temp, int fd) {
  int error = errno;
  if (fd >= 0) ::close(fd);
  if (!temp.empty()) ::unlink(temp.c_str());
  std::fprintf(stderr, "torvane-keys: cannot write %s (%s: %s); nothing was written\n",
               path.c_str(), step, std::strerror(error));
}

// Temporaries are named "<file>.keys-tmp.<6 characters>"; nothing else is.
constexpr const char* kTempInfix = ".keys-tmp.";
constexpr int kMaxLinkHops = 40;

// Removes temporaries of this file left by a run that was killed mid-write.
// Called with the lock held, so no other run of the tool is writing one.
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

bool ReadKeyImage(const std::string& path, KeyImage* image) {
  std::memset(image->bytes, 0, sizeof image->bytes);
  image->size = 0;
  image->longer = false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "torvane-keys: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  uint8_t buffer[kKeyConfigFileSize + 1];
  size_t got = std::fread(buffer, 1, sizeof buffer, file);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "torvane-keys: cannot read %s\n", path.c_str());
    return false;
  }
  image->longer = got > static_cast<size_t>(kKeyConfigFileSize);
  image->size = image->longer ? kKeyConfigFileSize : got;
  std::memcpy(image->bytes, buffer, image->size);
  return true;
}

void StoreKeyConfig(const KeyConfig& config, uint8_t* bytes) {
  for (int p = 0; p < 2; ++p) {
    uint8_t* player = bytes + 52 * p;
    for (int b = 0; b < 6; ++b) {
      PutLe(player + 8 * b, static_cast<uint32_t>(config.player[p].bindings[b].device), 4);
      PutLe(player + 8 * b + 4, config.player[p].bindings[b].code, 2);
    }
    PutLe(player + 48, static_cast<uint32_t>(config.player[p].bindingCount), 4);
  }
  PutLe(bytes + 104, static_cast<uint32_t>(config.joystickCount), 4);
  PutLe(bytes + 108, static_cast<uint32_t>(config.useConfig), 4);
}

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

int LockKeyFile(const std::string& path) {
  const std::string lockPath = path + ".lock";
  for (;;) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      std::fprintf(stderr, "torvane-keys: cannot lock %s (creating %s: %s); nothing was written\n",
                   path.c_str(), lockPath.c_str(), std::strerror(errno));
      return -1;
    }
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      std::fprintf(stderr, "torvane-keys: cannot lock %s: %s; nothing was written\n", path.c_str(),
                   std::strerror(errno));
      ::close(fd);
      return -1;
    }
    // The holder before us removes the lock file as it lets go; a lock taken on
    // a removed file guards nothing, so take the one now in its place.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
}

void UnlockKeyFile(const std::string& path, int lock) {
  if (lock < 0) return;
  // Removed while still held, so that no folder keeps a stray lock file.
  ::unlink((path + ".lock").c_str());
  ::close(lock);
}

bool WriteKeyImageAtomic(const std::string& path, const uint8_t* bytes) {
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
      FailWrite(path, "creating a temporary file", "", -1);
      return false;
    }
  }
  if (::fchmod(fd, mode) != 0) {
    FailWrite(path, "setting permissions", temp, fd);
    return false;
  }
  if (!WriteAll(fd, bytes, kKeyConfigFileSize)) {
    FailWrite(path, "writing", temp, fd);
    return false;
  }
  if (::fsync(fd) != 0) {
    FailWrite(path, "flushing", temp, fd);
    return false;
  }
  if (unnamed && !NameTemporary(path, fd, &temp)) {
    FailWrite(path, "naming the temporary file", "", fd);
    return false;
  }
  if (::close(fd) != 0) {
    FailWrite(path, "closing", temp, -1);
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FailWrite(path, "renaming", temp, -1);
    return false;
  }
  // Make the rename itself durable; a failure here no longer risks the file.
  int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool EnsureDefaultFolder(const std::string& path) {
  if (path != kDefaultKeyFile) return true;
  std::string folder = FolderOf(path);
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "torvane-keys: cannot create %s: %s\n", folder.c_str(),
               std::strerror(errno));
  return false;
}
