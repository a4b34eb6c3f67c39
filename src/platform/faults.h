// Fault injection. The headless host and the tests set these to make platform
// calls fail on purpose; the SDL host never touches them.
#pragma once
#include <cstdint>

namespace plat {

struct Faults {
  bool displayCreate = false;       // creating the display object fails
  bool cooperativeLevel = false;    // setting the cooperative level fails
  int surfaceCreateAt = 0;          // the n-th surface creation (1-based) fails; 0 never
  int surfaceCreateCalls = 0;       // surface creations counted so far
  bool surfaceCreateAlways = false; // every surface creation fails (no memory at all)
  bool attachedSurface = false;     // getting the back buffer fails
  int paletteCreateAt = 0;          // the n-th palette creation fails
  int paletteCreateCalls = 0;
  bool setPalette = false;          // attaching the palette to the primary fails
  bool soundDevice = false;         // opening the sound device fails
  int soundBufferAt = 0;            // the n-th sound buffer creation fails (duplicates count)
  int soundBufferCalls = 0;
  bool soundLock = false;           // locking a sound buffer fails
  bool noJoysticks = false;         // no joystick answers
};

extern Faults faults;

// Counts one call of a kind and says whether it is the one chosen to fail.
inline bool FaultAt(int at, int& calls) {
  ++calls;
  return at > 0 && calls == at;
}

}  // namespace plat
