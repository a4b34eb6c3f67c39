// The asset generator's two halves: the pictures and the sounds.
#pragma once
#include <string>

// Writes the seven pictures into gameDir/bmp. False on a write error.
bool WriteArt(const std::string& gameDir);
// Writes the nine sounds into gameDir/wave. False on a write error.
bool WriteSounds(const std::string& gameDir);
