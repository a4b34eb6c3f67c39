// The frame's inputs: live, recorded as they are read, or fed.
#include "shell/frame_input.h"

#include "input/input.h"
#include "platform/clock.h"
#include "shell/shell.h"

namespace {

// Wraps the host's clock to the signature InputSource::clock needs.
int32_t LiveClock() { return plat::ClockMs(); }

}  // namespace

const InputSource liveInputSource = {PadReadLive, LiveClock};

namespace {

// Starts on the live devices until InputSetSource replaces it.
InputSource inputSource = liveInputSource;
// On a live frame this collects what the frame reads; on a fed frame it is the fed copy.
FrameInput frameInput;
bool feeding = false;
// How many of the fed clock reads this frame has used.
int clockCursor = 0;
bool clockOverrun = false;

}  // namespace

void InputSetSource(const InputSource& source) { inputSource = source; }

// The clamp keeps FrameClock inside clockReads: a fed count of 12 becomes 8, and -1 becomes 0.
void InputFeed(const FrameInput& input) {
  frameInput = input;
  if (frameInput.clockCount < 0) frameInput.clockCount = 0;
  if (frameInput.clockCount > kMaxClockReads) frameInput.clockCount = kMaxClockReads;
  feeding = true;
}

void InputStopFeeding() { feeding = false; }
bool InputFeeding() { return feeding; }
const FrameInput& InputOfFrame() { return frameInput; }
// True only when every fed read was used and none was asked for beyond them.
bool InputFedExactly() { return !clockOverrun && clockCursor == frameInput.clockCount; }

// Must run before the frame's pad and clock reads. A live frame starts its record at zero reads,
// while a fed frame keeps its fed count.
void InputFrameBegin() {
  clockCursor = 0;
  clockOverrun = false;
  if (!feeding) frameInput.clockCount = 0;
}

void FrameReadPads() {
  if (feeding) {
    for (int i = 0; i < 2; ++i) {
      pads[i].dir = frameInput.pads[i].dir;
      pads[i].buttons = frameInput.pads[i].buttons;
      pads[i].dirNumber = frameInput.pads[i].dirNumber;
    }
    return;
  }
  inputSource.readPads();
  for (int i = 0; i < 2; ++i) {
    frameInput.pads[i] = PadInput{pads[i].dir, pads[i].buttons, pads[i].dirNumber};
  }
}

int32_t FrameClock() {
  if (feeding) {
    if (clockCursor < frameInput.clockCount) return frameInput.clockReads[clockCursor++];
    // Off the recorded path: answer with the last value and let the caller know.
    clockOverrun = true;
    // When no reads were fed, the answer is 0.
    return frameInput.clockCount > 0 ? frameInput.clockReads[frameInput.clockCount - 1] : 0;
  }
  const int32_t now = inputSource.clock();
  // Past eight reads, the live value is still returned but no longer recorded, and the overrun is
  // flagged.
  if (frameInput.clockCount < kMaxClockReads) {
    frameInput.clockReads[frameInput.clockCount++] = now;
  } else {
    clockOverrun = true;
  }
  return now;
}

void PadReadLive() {
  if (keyConfig.useConfig != 0) {
    // A configured mapping reads two pads in two-player mode, otherwise one.
    PadReadConfigured(pads, nPlayMode == 2 ? 2 : 1);
  } else if (nPlayMode == 2) {
    if (PadCountJoysticks() == 2) {
      PadReadFixed(&pads[0], 0, 1);
      PadReadFixed(&pads[1], 1, 1);
    } else {
      PadReadFixed(&pads[0], 0, 2);
      PadReadFixed(&pads[1], 0, 1);
    }
  } else {
    PadReadFixed(&pads[0], 0, 3);
  }
}
