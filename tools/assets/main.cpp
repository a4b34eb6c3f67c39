// torvane-assets GAME_DIR: writes bmp/ and wave/ into the game folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets.h"

// A lone --help or -h prints the usage to stdout and exits 0; any other argument count prints it
// to stderr and exits 2.
int main(int argc, char** argv) {
  const char* usage = "usage: torvane-assets GAME_DIR\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // ec is never checked, so a folder that cannot be made shows up only as a failed write below,
  // which exits 1.
  std::error_code ec;
  std::filesystem::create_directories(dir + "/bmp", ec);
  std::filesystem::create_directories(dir + "/wave", ec);
  // The sounds are not attempted once the pictures fail.
  if (!WriteArt(dir)) {
    std::fprintf(stderr, "torvane-assets: could not write the pictures into %s/bmp\n", dir.c_str());
    return 1;
  }
  if (!WriteSounds(dir)) {
    std::fprintf(stderr, "torvane-assets: could not write the sounds into %s/wave\n", dir.c_str());
    return 1;
  }
  return 0;
}
