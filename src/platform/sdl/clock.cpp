// The SDL host's clocks.
#include <SDL.h>

#include "platform/host.h"

namespace host {

uint32_t TimeGetTime() { return static_cast<uint32_t>(SDL_GetTicks64()); }
// SDL counts from its initialisation at the start of main.
int32_t ClockMs() { return static_cast<int32_t>(SDL_GetTicks64()); }

}  // namespace host
