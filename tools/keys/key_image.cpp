// The key file on disk: read up to 112 bytes, write the whole image atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool WriteKeyImageAtomic(const std::string& path, const uint8_t* bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    FailWrite(path, "creating a temporary file", "", -1);
    return false;
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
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
