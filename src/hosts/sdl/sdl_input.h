// The SDL host's keyboard and joysticks, fed by the event pump.
#pragma once
#include <SDL.h>

void SdlInputInit();
void SdlInputBeginPump();
void SdlInputHandleEvent(const SDL_Event& event);
void SdlInputShutdown();

// The two halves behind them (keyboard.cpp, joystick.cpp).
void SdlKeyboardBeginPump();
void SdlKeyboardHandleEvent(const SDL_Event& event);
void SdlJoystickInit();
void SdlJoystickHandleEvent(const SDL_Event& event);
void SdlJoystickShutdown();
