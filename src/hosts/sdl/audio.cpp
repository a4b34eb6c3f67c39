// The SDL audio output: the mixer's frames go to the default output device
// from SDL's audio thread. Where there is no output, the game runs silent.
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/sound.h"

namespace {

SDL_AudioDeviceID device = 0;
int outChannels = 2;

void Feed(void*, Uint8* stream, int len) {
  // SDL holds the device lock while it calls us, so the game thread (which
  // takes the same lock) never changes a voice in the middle of a mix.
  std::memset(stream, 0, static_cast<size_t>(len));
  plat::MixInto(reinterpret_cast<int16_t*>(stream),
                len / static_cast<int>(sizeof(int16_t) * outChannels));
}

}  // namespace

namespace host {

bool AudioOpen(int rate, int channels, std::string* whyNot) {
  AudioClose();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *whyNot = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  // About 23 ms either way: short enough that a hit sounds with its frame.
  want.samples = rate <= 24000 ? 512 : 1024;
  want.callback = Feed;
  SDL_AudioSpec have;
  outChannels = channels;
  // No changes allowed: SDL converts to whatever the hardware wants.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    *whyNot = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioClose() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioLock() {
  if (device != 0) SDL_LockAudioDevice(device);
}

void AudioUnlock() {
  if (device != 0) SDL_UnlockAudioDevice(device);
}

void SoundPlayed(const plat::SoundBuffer*) {}

}  // namespace host
