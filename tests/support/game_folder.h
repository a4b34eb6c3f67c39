// A game folder of its own: the build's pictures and sounds linked in, and
// whatever else a test puts there (a Setting.ini, a key file).
#pragma once
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

inline std::string OwnGameFolder(const TempDir& dir, bool withFont = true) {
  const std::string game = dir.File("game");
  std::filesystem::create_directories(game + "/bmp");
  std::filesystem::create_directory_symlink(std::string(TORVANE_GAME_DIR) + "/wave", game + "/wave");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TORVANE_GAME_DIR) + "/bmp")) {
    if (!withFont && entry.path().filename() == "文字.bmp") continue;
    std::filesystem::create_symlink(entry.path(), game + "/bmp/" + entry.path().filename().string());
  }
  return game;
}
