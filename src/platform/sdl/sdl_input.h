// Keyboard and joysticks of the SDL host. The event pump calls these: Init
// after SDL_Init, BeginPump at the start of every pump, HandleEvent for every
// event, Shutdown at exit.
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
