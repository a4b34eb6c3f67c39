// The lock of a key file: a lock file beside it, held for a whole
// read-change-write so that writers running at once each see the others'
// changes instead of writing over them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "input/key_file.h"

int LockKeyFile(const std::string& path, std::string* error) {
  const std::string lockPath = path + ".lock";
  for (;;) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      *error = "cannot lock " + path + " (creating " + lockPath + ": " + std::strerror(errno) +
               "); nothing was written";
      return -1;
    }
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      *error = "cannot lock " + path + ": " + std::strerror(errno) + "; nothing was written";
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
