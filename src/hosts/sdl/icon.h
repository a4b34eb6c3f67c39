// The window icon: 32x32 RGBA8888 pixels (0xRRGGBBAA).
#pragma once
#include <cstdint>

const uint32_t* TorvaneIconPixels(int* width, int* height);
