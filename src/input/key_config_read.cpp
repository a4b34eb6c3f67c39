// Reading "user_data\CustomKey.dat". Kept apart from the parser so that tools
// that only parse images do not pull in the platform's file layer.
#include <cstdio>

#include "input/input.h"
#include "platform/files.h"

int KeyConfigRead(const char* path, KeyConfig* config) {
  FILE* file = plat::OpenFile(path, "rb");
  if (file == nullptr) return 0;
  uint8_t image[kKeyConfigFileSize];
  size_t got = std::fread(image, 1, sizeof image, file);
  std::fclose(file);
  KeyConfigParse(image, got, config);
  return 1;
}
