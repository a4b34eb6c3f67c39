// The folder of the default key file, made when it is missing.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "keys_tool.h"

bool EnsureDefaultFolder(const std::string& path) {
  if (path != kDefaultKeyFile) return true;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  std::fprintf(stderr, "torvane-keys: cannot create %s: %s\n", folder.c_str(),
               std::strerror(errno));
  return false;
}
