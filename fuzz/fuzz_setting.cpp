// Fuzzes the setting-file reader: any bytes as "Setting.ini".
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shell/shell.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader opens "Setting.ini" in the current folder: work in a private one.
  char pattern[] = "/tmp/torvane-fuzz-setting-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = std::fopen("Setting.ini", "wb");
  if (!fp) std::abort();
  std::fwrite(data, 1, size, fp);
  std::fclose(fp);
  Setting setting{12345};
  const int result = ReadSetting(&setting);
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && setting.nScreenType != 12345) std::abort();
  TraceTakeNew();
  return 0;
}
