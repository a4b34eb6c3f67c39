#include "platform/files.h"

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

FILE* OpenFile(const char* gamePath, const char* mode) {
  const std::string path = MapPath(gamePath);
  FILE* fp = std::fopen(path.c_str(), mode);
  if (!fp) SetLastFileError(path + ": " + std::strerror(errno));
  return fp;
}

const std::string& LastFileError() { return lastFileError; }
void SetLastFileError(const std::string& text) { lastFileError = text; }

}  // namespace plat
