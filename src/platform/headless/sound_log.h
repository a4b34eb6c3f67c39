// The plays of buffer groups since the last call, as "name:voice", in order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> HeadlessTakeSoundPlays();
