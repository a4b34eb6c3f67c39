// How the state lines name a play: its buffer group and voice. Shared by the
// hosts that write state lines (headless, and the browser's scripted mode).
#pragma once
#include <string>

#include "platform/sound.h"

// "name:voice" ("sndHit:0"); a buffer that belongs to no group is "?:0".
std::string SoundPlayName(const plat::SoundBuffer* buffer);
