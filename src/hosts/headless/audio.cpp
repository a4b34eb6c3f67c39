// The headless audio output: nothing reaches a speaker; every play is written
// down for the state lines, and tests render the mix with plat::MixInto.
#include <string>
#include <vector>

#include "hosts/headless/sound_log.h"
#include "hosts/headless/sound_name.h"
#include "platform/sound.h"

namespace {

std::vector<std::string> plays;
bool outputAvailable = true;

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

void SoundPlayed(const plat::SoundBuffer* buffer) { plays.push_back(SoundPlayName(buffer)); }

}  // namespace host
