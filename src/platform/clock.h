// Time as the game reads it.
#pragma once
#include <cstdint>

namespace plat {

// Wrapping 32-bit millisecond counter (frame pacing, random seed).
uint32_t TimeGetTime();
// Milliseconds since the program started, for the round timer. Not processor time.
int32_t ClockMs();
// Told once a frame, right after the pacing granted it, with the counter
// value before which the pacing grants no other.
void FrameBegins(uint32_t nextDue);
// Timer resolution requests: nothing to do on this system, kept for the shape of start-up.
void TimeBeginPeriod(int ms);
void TimeEndPeriod(int ms);

}  // namespace plat
