// Game paths to host paths, and the record of the last file that failed.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

namespace plat {

namespace {
std::string lastFileError;
}

std::string MapPath(const char* gamePath) {
  std::string path = gamePath ? gamePath : "";
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

FILE* OpenFile(const char* gamePath, const char* mode) {
  const std::string mapped = MapPath(gamePath);
  FILE* file = std::fopen(mapped.c_str(), mode);
  if (!file) SetLastFileError(mapped + ": " + std::strerror(errno));
  return file;
}

const std::string& LastFileError() { return lastFileError; }

void SetLastFileError(const std::string& text) { lastFileError = text; }

}  // namespace plat
