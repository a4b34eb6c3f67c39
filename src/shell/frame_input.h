// What a frame reads from outside the game: the pads as read (before the
// filters) and the values the round timer's clock returns. The frame asks the
// session for them; the answer comes from the live devices, or is fed in by a
// replay, the sync test or an online session.
#pragma once
#include <cstdint>

struct PadInput {
  uint16_t dir;
  uint16_t buttons;
  int32_t dirNumber;
};

// A frame asks the round timer's clock at most three times.
constexpr int kMaxClockReads = 8;

struct FrameInput {
  PadInput pads[2];
  int32_t clockCount;
  int32_t clockReads[kMaxClockReads];
};

// Where live frames take their inputs from. The default reads the devices
// and the host's clock; online play may put a source of its own here (for
// instance one that reads the local pad and writes the remote one).
struct InputSource {
  void (*readPads)();  // leaves pads[] as read, before the filters
  int32_t (*clock)();  // the round timer's clock, milliseconds since start
};
extern const InputSource liveInputSource;
void InputSetSource(const InputSource& source);

// Feeding: the next frames take exactly `input` (pads written as given, clock
// reads answered in order) until InputStopFeeding. Call InputFeed before each
// fed frame.
void InputFeed(const FrameInput& input);
void InputStopFeeding();
bool InputFeeding();

// The inputs the current (or last) frame read: on a live frame they are
// recorded as it asks, on a fed frame they are what was fed.
const FrameInput& InputOfFrame();
// A fed frame that asked the clock more or fewer times than it was fed has
// left the recording's path.
bool InputFedExactly();

// The frame's side, called by the shell: start a frame, read the pads, and
// the round timer's clock.
void InputFrameBegin();
void FrameReadPads();
int32_t FrameClock();

// The pads as the devices give them, by the mode's mapping (the live source).
void PadReadLive();
