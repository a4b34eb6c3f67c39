// Placeholder until the sounds land.
#include "assets.h"
bool WriteSounds(const std::string&) { return true; }
