// The headless audio output: nothing reaches a speaker; every play is written
// down for the state lines, and tests render the mix with plat::MixInto.
#include <string>
#include <vector>

#include "hosts/headless/sound_log.h"
#include "platform/sound.h"
#include "sound/sound.h"

namespace {

std::vector<std::string> plays;
bool outputAvailable = true;

std::string PlayName(const plat::SoundBuffer* buffer) {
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

}  // namespace

std::vector<std::string> HeadlessTakeSoundPlays() {
  std::vector<std::string> out;
  out.swap(plays);
  return out;
}

void HeadlessSetAudioOutput(bool available) { outputAvailable = available; }

namespace host {

bool AudioOpen(int, int, std::string* whyNot) {
  if (outputAvailable) return true;
  *whyNot = "no audio device";
  return false;
}

void AudioClose() {}
void AudioLock() {}
void AudioUnlock() {}

void SoundPlayed(const plat::SoundBuffer* buffer) { plays.push_back(PlayName(buffer)); }

}  // namespace host
