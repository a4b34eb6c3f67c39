// One JSON line of the game's state per presented frame.
#pragma once
#include <string>
#include <vector>

namespace headless {

std::string StateLine(int frame, const std::vector<std::string>& sounds,
                      const std::vector<std::string>& traces);

}  // namespace headless
