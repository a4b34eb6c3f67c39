#include "hosts/headless/sound_name.h"

#include "sound/sound.h"

std::string SoundPlayName(const plat::SoundBuffer* buffer) {
  for (int g = 0; g < 9; ++g) {
    const BufferGroup& group = sndGroups[g];
    if (!group.voices) continue;
    // count is still 0 while a group is being made; voice 0 exists by then.
    const int voices = group.count > 0 ? group.count : 1;
    for (int v = 0; v < voices; ++v) {
      if (group.voices[v] == buffer)
        return std::string(soundGroupNames[g]) + ":" + std::to_string(v);
    }
  }
  return "?:0";
}
