// The sound device, the nine effects and the table they are loaded from.
#include "sound/sound.h"

plat::SoundDevice* lpDS = nullptr;
plat::SoundBuffer* lpDSPrimary = nullptr;

// The duel picks a shot as group 2 plus the ball colour: red, blue, green stay in this order.
const SoundEntry soundTable[9] = {
    {"wave\\カーソル移動.wav", 2, -500},
    {"wave\\打球音.wav", 2, 0},
    {"wave\\OK.wav", 2, 0},
    {"wave\\赤ショット.wav", 2, 0},
    {"wave\\青ショット.wav", 2, 0},
    {"wave\\緑ショット.wav", 2, 0},
    {"wave\\悲鳴.wav", 1, 0},
    {"wave\\最後の悲鳴.wav", 1, 0},
    {"wave\\秒読み.wav", 1, 0},
};

const char* const soundGroupNames[9] = {
    "sndCursor",    "sndHit",    "sndOK",         "sndShotRed",   "sndShotBlue",
    "sndShotGreen", "sndScream", "sndLastScream", "sndCountdown",
};

BufferGroup sndGroups[9];
uint8_t bSoundHeld = 0;
bool (*DSPlayGate)(int group) = nullptr;
