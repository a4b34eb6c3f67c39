// One version for the whole game: the replays' header and the online hello
// say the same.
#include "session/version.h"

#include "session/replay.h"

std::string GameVersion() { return kGameVersion; }
