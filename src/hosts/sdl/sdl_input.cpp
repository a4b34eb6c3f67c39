// The SDL host's input entry points, split between keyboard and joysticks.
#include "hosts/sdl/sdl_input.h"

void SdlInputInit() { SdlJoystickInit(); }

void SdlInputBeginPump() { SdlKeyboardBeginPump(); }

void SdlInputHandleEvent(const SDL_Event& event) {
  SdlKeyboardHandleEvent(event);
  SdlJoystickHandleEvent(event);
}

void SdlInputShutdown() { SdlJoystickShutdown(); }
