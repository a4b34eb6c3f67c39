// Sound: the wave reader and the buffer groups of duplicated voices.
#pragma once
#include <cstdint>

#include "platform/window.h"

namespace plat {
class SoundDevice;
class SoundBuffer;
}  // namespace plat

// The format block as it stands in a wave file (18 bytes, no padding).
#pragma pack(push, 1)
struct WaveFormat {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);

struct WaveData {
  WaveFormat format;
  uint8_t* samples;
  uint32_t size;
};

bool WaveLoad(const char* fileName, WaveData* wave);
void WaveFree(WaveData* wave);

struct BufferGroup {
  char name[260];
  plat::SoundBuffer** voices;
  int32_t count;
  int32_t next;
};

struct SoundEntry {
  const char* fileName;
  int32_t voices;
  int32_t volume;
};

extern plat::SoundDevice* lpDS;
extern plat::SoundBuffer* lpDSPrimary;
extern const SoundEntry soundTable[9];
// The groups' names as the game knows them ("sndCursor" ... "sndCountdown").
extern const char* const soundGroupNames[9];
extern BufferGroup sndGroups[9];
// While set, playing a group plays nothing but still takes its voice's turn:
// frames run again by a session are not heard twice, and the turns come out
// as they did the first time.
extern uint8_t bSoundHeld;
// When set, asked before each play of one of sndGroups (by its index) whether
// the play is heard; an online session's frames that run again answer here.
extern bool (*DSPlayGate)(int group);
inline BufferGroup& sndCursor = sndGroups[0];
inline BufferGroup& sndHit = sndGroups[1];
inline BufferGroup& sndOK = sndGroups[2];
inline BufferGroup& sndShotRed = sndGroups[3];
inline BufferGroup& sndShotBlue = sndGroups[4];
inline BufferGroup& sndShotGreen = sndGroups[5];
inline BufferGroup& sndScream = sndGroups[6];
inline BufferGroup& sndLastScream = sndGroups[7];
inline BufferGroup& sndCountdown = sndGroups[8];

bool DS_Init(plat::Window* hWnd, int sampleRate, int bitsPerSample, int channels);
int DSCreateBufferGroup(BufferGroup* groups, const SoundEntry* table);
bool DSCreateBufferGropeFromFile(BufferGroup& group, const char* fileName, int voices,
                                 int volume);
bool DSLoadStaticBuffer(plat::SoundBuffer** buffer, const char* fileName);
bool DSDuplicateBuffer(plat::SoundBuffer** duplicate, plat::SoundBuffer* original);
int DSSetBufferGroupVolume(BufferGroup& group, int voice, int volume);
void DSPlayBufferGroup(BufferGroup& group, uint32_t flags);
void DSReleaseBufferGroup(BufferGroup& group);
void DSReleaseAll();
