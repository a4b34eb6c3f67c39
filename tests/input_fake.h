// Keys and joysticks for the input tests, set through the host.
#pragma once
#include <cstdint>
#include <vector>

// Nothing held, no joystick answering.
void InputFakeReset();
// Exactly these virtual keys are held.
void InputFakeKeys(const std::vector<int>& keys);
// Joystick `id` answers with this position and buttons word.
void InputFakeJoystick(int id, uint32_t x, uint32_t y, uint32_t buttons);
