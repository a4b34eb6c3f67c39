// Buffer groups: one effect as voices that play in turn.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sound.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

void TraceWithFile(const char* format, const char* fileName) __attribute__((format(printf, 1, 0)));

// The messages about a file carry its name in front, formatted into a
// 256-byte buffer and cut short rather than overrun.
void TraceWithFile(const char* format, const char* fileName) {
  char message[256];
  std::snprintf(message, sizeof message, format, fileName);
  DebugTrace("%s", message);
}

}  // namespace

int DSCreateBufferGroup(BufferGroup* groups, const SoundEntry* table) {
  if (!lpDS) return 1;
  for (int i = 0; i < 9; ++i) {
    if (groups[i].voices) continue;
    if (!DSCreateBufferGropeFromFile(groups[i], table[i].fileName, table[i].voices,
                                     table[i].volume)) {
      DebugTrace("DSCreateBufferGropeFromFile失敗！");
      return 0;
    }
  }
  return 1;
}

bool DSCreateBufferGropeFromFile(BufferGroup& group, const char* fileName, int voices, int volume) {
  if (!lpDS) return true;
  std::memset(&group, 0, sizeof group);
  // A group needs voice 0 at least; an empty array would have no room for it.
  group.voices =
      voices > 0
          ? static_cast<plat::SoundBuffer**>(std::malloc(sizeof(plat::SoundBuffer*) * voices))
          : nullptr;
  if (!group.voices) {
    TraceWithFile("%sのメモリ確保失敗！", fileName);
    return false;
  }
  std::memset(group.voices, 0, sizeof(plat::SoundBuffer*) * voices);
  if (!DSLoadStaticBuffer(&group.voices[0], fileName)) return false;
  for (int v = 1; v < voices; ++v) {
    if (!DSDuplicateBuffer(&group.voices[v], group.voices[0])) {
      TraceWithFile("%sのメモリ共用バッファの生成失敗！", fileName);
      return false;
    }
  }
  group.count = voices;
  std::snprintf(group.name, sizeof group.name, "%s", fileName);
  if (volume != 0) {
    for (int v = 0; v < voices; ++v) DSSetBufferGroupVolume(group, v, volume);
  }
  return true;
}

int DSSetBufferGroupVolume(BufferGroup& group, int voice, int volume) {
  if (!lpDS) return 0;
  if (volume < plat::kVolumeMin) volume = plat::kVolumeMin;
  if (volume > plat::kVolumeMax) volume = plat::kVolumeMax;
  group.voices[voice]->SetVolume(volume);
  return volume;
}

void DSPlayBufferGroup(BufferGroup& group, uint32_t flags) {
  // A group that was never made has no voice to play.
  if (!lpDS || !group.voices || group.count <= 0) return;
  // Held or gated plays are not heard, but the group's turn of voices moves on
  // as if they were: the turn is part of the game's state.
  const bool gated = !bSoundHeld && DSPlayGate && &group >= sndGroups && &group < sndGroups + 9 &&
                     !DSPlayGate(static_cast<int>(&group - sndGroups));
  if (!bSoundHeld && !gated) {
    plat::SoundBuffer* voice = group.voices[group.next];
    voice->Stop();
    voice->SetCurrentPosition(0);
    voice->Play(0, 0, flags);
  }
  if (++group.next >= group.count) group.next = 0;
}

void DSReleaseBufferGroup(BufferGroup& group) {
  if (!lpDS || !group.voices) return;
  for (int v = 1; v < group.count; ++v) {
    if (group.voices[v]) {
      group.voices[v]->Release();
      group.voices[v] = nullptr;
    }
  }
  if (group.voices[0]) {
    group.voices[0]->Release();
    group.voices[0] = nullptr;
  }
  std::free(group.voices);
  group.voices = nullptr;
}
