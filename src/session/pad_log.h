// The session's pads by frame, from a moving first frame on. Frames that
// nothing can ask for again (sent and acknowledged, confirmed) are forgotten,
// so a session of any length holds a few hundred bytes of pads, not a byte a
// frame for every frame since the start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PadLog {
  uint32_t base;               // the first frame still held
  std::vector<uint8_t> pads;   // pads[i] is frame base + i
};

// One past the last frame known.
uint32_t PadLogEnd(const PadLog& log);
// The pad of a held frame (base <= f < end).
uint8_t PadLogAt(const PadLog& log, uint32_t f);
void PadLogPush(PadLog* log, uint8_t bits);
// Sets a frame's pad, extending the log up to it when it is new.
void PadLogSet(PadLog* log, uint32_t f, uint8_t bits);
// Lets go of the frames below `below` (never past the end).
void PadLogForget(PadLog* log, uint32_t below);
// Bytes the log holds, for the tests of a long session's memory.
size_t PadLogHeldBytes(const PadLog& log);
