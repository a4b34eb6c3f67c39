#include "platform/clock.h"

#include "platform/host.h"

namespace plat {

uint32_t TimeGetTime() { return host::TimeGetTime(); }
int32_t ClockMs() { return host::ClockMs(); }
void FrameBegins(uint32_t nextDue) { host::FrameBegins(nextDue); }
// The hosts' clocks already have millisecond resolution.
void TimeBeginPeriod(int) {}
void TimeEndPeriod(int) {}

}  // namespace plat
