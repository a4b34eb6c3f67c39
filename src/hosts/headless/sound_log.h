// What the headless host heard: the plays of buffer groups, in order.
#pragma once
#include <string>
#include <vector>

// The plays since the last call, as "name:voice" ("sndHit:0"); a buffer that
// belongs to no group shows as "?:0".
std::vector<std::string> HeadlessTakeSoundPlays();
// Pretends there is no audio output (no sound card, no server) from the next
// time the sound device opens one.
void HeadlessSetAudioOutput(bool available);
