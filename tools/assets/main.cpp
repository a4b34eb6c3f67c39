// torvane-assets GAME_DIR: writes bmp/ and wave/ into the game folder.
#include <cstdio>
#include <filesystem>

#include "assets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torvane-assets GAME_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir + "/bmp", ec);
  std::filesystem::create_directories(dir + "/wave", ec);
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
