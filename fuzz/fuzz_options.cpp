// Fuzzes the options-file reader: any bytes as "user_data/options.ini".
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "shell/options.h"
#include "shell/shell.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader opens user_data/options.ini in the current folder: work in a private one.
  char pattern[] = "/tmp/torvane-fuzz-options-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0 || mkdir("user_data", 0755) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = std::fopen("user_data/options.ini", "wb");
  if (!fp) std::abort();
  std::fwrite(data, 1, size, fp);
  std::fclose(fp);
  OptionsLoad();
  // Whatever the file held, every option is one the game can use.
  const GameOptions& o = gameOptions;
  if (!CpuLevelName(o.cpuLevel) || o.volume < 0 || o.volume > 100 || o.volume % 10 != 0)
    std::abort();
  // What the game writes, it reads back without a complaint.
  std::vector<std::string> complaints;
  GameOptions again;
  OptionsParse(OptionsFormat(o), &again, &complaints);
  if (!complaints.empty() || again.cpuLevel != o.cpuLevel || again.volume != o.volume ||
      again.marks != o.marks || again.muted != o.muted || again.fullScreen != o.fullScreen ||
      again.wholePicture != o.wholePicture)
    std::abort();
  TraceTakeNew();
  return 0;
}
