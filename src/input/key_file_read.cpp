// Reading a key file to change or show it: all of it, or a refusal that says
// why. A file of any other size is no key file (a text file given by mistake
// would otherwise show, or be rewritten with, nonsense bindings).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "input/key_file.h"

namespace {

std::string NotAKeyFile(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return path + " is not a key file: it is not a regular file";
  return path + " is not a key file: it holds " + std::to_string(st.st_size) +
         " bytes, a key file " + std::to_string(kKeyConfigFileSize);
}

bool IsKeyFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeyConfigFileSize);
}

}  // namespace

bool ReadKeyImage(const std::string& path, uint8_t* bytes, std::string* error) {
  std::memset(bytes, 0, kKeyConfigFileSize);
  // Non-blocking, so that a named pipe given by mistake is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !IsKeyFile(st)) {
    *error = NotAKeyFile(path, st);
    ::close(fd);
    return false;
  }
  size_t got = 0;
  std::string why = "it ended early";  // shortened since it was measured
  while (got < static_cast<size_t>(kKeyConfigFileSize)) {
    const ssize_t n = ::read(fd, bytes + got, kKeyConfigFileSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = std::strerror(errno);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != static_cast<size_t>(kKeyConfigFileSize)) {
    *error = "cannot read " + path + ": " + why;
    return false;
  }
  return true;
}

bool KeyFileReplaceable(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // nothing there to lose
  if (IsKeyFile(st)) return true;
  *error = NotAKeyFile(path, st) + "; delete it first if it is to become one";
  return false;
}
