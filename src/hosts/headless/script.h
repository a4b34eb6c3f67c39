// The runner's input: a script of held inputs per frame, or random presses.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace headless {

struct JoyHold {
  uint32_t x = 32767;
  uint32_t y = 32767;
  uint32_t buttons = 0;
};

struct HeldInputs {
  std::set<int> keys;
  std::map<int, JoyHold> joys;
};

struct ScriptLine {
  int frame;
  HeldInputs held;
};

// Parses a script; false with "line N: reason" in `error` when malformed.
bool ParseScript(const std::string& text, std::vector<ScriptLine>* out, std::string* error);

// The inputs held at `frame`: those of the last line at or before it.
const HeldInputs* ScriptInputsAt(const std::vector<ScriptLine>& script, int frame);

// Random presses of the arrows, Z and X, never Escape: each of three channels
// (one arrow at a time, Z, X) alternates a gap of 0-60 frames and a press of
// 1-30 frames. Deterministic for a seed.
struct RandomInput {
  uint64_t state;
  int arrowKey = 0;
  int remaining[3] = {0, 0, 0};
  bool pressed[3] = {false, false, false};
};
void RandomInputSeed(RandomInput* r, uint64_t seed);
HeldInputs RandomInputNext(RandomInput* r);

}  // namespace headless
