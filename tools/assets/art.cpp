// Placeholder until the pictures land.
#include "assets.h"
bool WriteArt(const std::string&) { return true; }
