// The window icon: three balls, red over blue and green.
#pragma once
#include <cstdint>

// 32 x 32 pixels, rows top first, each 0xRRGGBBAA; transparent around the balls.
const uint32_t* TorvaneIconPixels(int* width, int* height);
