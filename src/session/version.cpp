#include "session/version.h"

#ifndef TORVANE_VERSION
#define TORVANE_VERSION "0"
#endif

std::string GameVersion() { return TORVANE_VERSION; }
