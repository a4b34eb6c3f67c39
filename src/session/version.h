// The game's version, as the online hello says it.
#pragma once
#include <string>

std::string GameVersion();
