// The pad filters: held directions become presses plus an auto-repeat, held
// buttons become the first frame of a press.
#include "input/input.h"

namespace {

constexpr uint16_t kHorizontal = 1 | 2;
constexpr uint16_t kVertical = 4 | 8;
constexpr int32_t kFirstRepeat = 20;  // with the multiple of 8 below: frame 24
constexpr int32_t kRepeatEvery = 8;

// Counts how long a pair has stayed unchanged and clears its bits between the
// repeat frames. The counter runs on while nothing is held; it wraps rather
// than overflow after years of play.
void RepeatPair(PadState* pad, uint16_t pairBits, uint16_t previous, int32_t* counter) {
  if ((pad->dir & pairBits) != (previous & pairBits)) {
    *counter = 0;
    return;
  }
  *counter = static_cast<int32_t>(static_cast<uint32_t>(*counter) + 1u);
  if (*counter < kFirstRepeat || *counter % kRepeatEvery != 0) {
    pad->dir = static_cast<uint16_t>(pad->dir & ~pairBits);
  }
}

}  // namespace

void PadRepeat(PadState* pad) {
  pad->dirHistory = static_cast<uint16_t>((pad->dirHistory << 4) | pad->dir);
  uint16_t previous = static_cast<uint16_t>(pad->dirHistory >> 4);
  RepeatPair(pad, kHorizontal, previous, &pad->repeatH);
  RepeatPair(pad, kVertical, previous, &pad->repeatV);
}

// One latch for both buttons: nothing more is reported until every button has
// been released for a frame.
void PadEdge(PadState* pad) {
  uint16_t held = pad->buttons;
  if (pad->buttonLatch == 1 && held != 0) pad->buttons = 0;
  if (pad->buttonLatch == 0 && (pad->buttons & 3) != 0) {
    pad->buttonLatch = 1;
    return;
  }
  if (held == 0) {
    pad->buttonLatch = 0;
  } else {
    pad->buttons = 0;
  }
}
