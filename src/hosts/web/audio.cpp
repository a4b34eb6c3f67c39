// The sound output: the page's WebAudio graph asks for the mixer's frames
// (web_audio_mix) and plays them. The browser runs one thread here, so the
// mixer's lock has nothing to guard.
#include <emscripten.h>

#include <string>
#include <vector>

#include "hosts/headless/sound_name.h"
#include "hosts/web/web_host.h"
#include "platform/sound.h"

namespace {
int outRate = 0;
int outChannels = 0;
std::vector<int16_t> mixed;
}  // namespace

// The page's audio side: `frames` interleaved 16-bit frames of the mixer, in
// the format web_audio_rate and web_audio_channels give.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* web_audio_mix(int frames) {
  if (outRate <= 0 || frames <= 0) return nullptr;
  mixed.assign(static_cast<size_t>(frames) * outChannels, 0);
  plat::MixInto(mixed.data(), frames);
  return mixed.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int web_audio_rate() { return outRate; }
extern "C" EMSCRIPTEN_KEEPALIVE int web_audio_channels() { return outChannels; }

namespace host {

// The output opens at once; the page starts hearing it at the first key or
// click, as browsers allow.
bool AudioOpen(int rate, int channels, std::string*) {
  outRate = rate;
  outChannels = channels;
  return true;
}

void AudioClose() {
  outRate = 0;
  outChannels = 0;
}
void AudioLock() {}
void AudioUnlock() {}

void SoundPlayed(const plat::SoundBuffer* buffer) {
  if (web::Scripted()) web::ScriptSoundPlayed(SoundPlayName(buffer));
}

}  // namespace host
