#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {
std::string lastFileError;
}  // namespace

std::string MapPath(const char* gamePath) {
  std::string path = gamePath ? gamePath : "";
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

namespace {

// What a path holds when it is not a regular file, in words; empty for a regular file.
const char* NotRegular(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

FILE* Refused(const std::string& path, const std::string& why, int error) {
  SetLastFileError(path + ": " + why);
  errno = error;  // kept for callers that tell a missing file from a refused one
  return nullptr;
}

// Opens for reading only what is a regular file: a named pipe would block
// start-up until a writer came, and a directory "opens" with a bogus size. The
// descriptor is opened without blocking and checked before any read.
FILE* OpenRegularForReading(const std::string& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Refused(path, std::strerror(errno), errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Refused(path, std::strerror(error), error);
  }
  const char* why = NotRegular(st.st_mode);
  if (*why) {
    ::close(fd);
    return Refused(path, why, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* fp = ::fdopen(fd, mode);
  if (!fp) {
    const int error = errno;
    ::close(fd);
    return Refused(path, std::strerror(error), error);
  }
  return fp;
}

}  // namespace

FILE* OpenFile(const char* gamePath, const char* mode) {
  const std::string path = MapPath(gamePath);
  if (mode[0] == 'r' && !std::strchr(mode, '+')) return OpenRegularForReading(path, mode);
  FILE* fp = std::fopen(path.c_str(), mode);
  if (!fp) {
    const int error = errno;
    Refused(path, std::strerror(error), error);
  }
  return fp;
}

const std::string& LastFileError() { return lastFileError; }
void SetLastFileError(const std::string& text) { lastFileError = text; }

}  // namespace plat
