// The 8-bit picture into 32-bit pixels: through the palette, and scaled by
// whole multiples in the same pass. Plain code without SDL, so that the
// benchmarks measure exactly what the host runs.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace sdlhost {

// The palette as 0xAARRGGBB, alpha full.
void PaletteToArgb(const plat::PaletteEntry* palette, uint32_t out[256]);

// Rows [first, last) of a width-wide picture through `colours`, each into the
// same row of `out`.
void ConvertRows(const uint8_t* picture, int pitch, int width, int first, int last,
                 const uint32_t colours[256], uint8_t* out, int outPitch);

// Screen rows of a box.
struct RowSpan {
  int first, last;
};

// Converts the picture's rows [first, last) into a boxW x boxH box of 32-bit
// pixels in one pass, each box pixel taking the nearest picture pixel below:
// a picture row is converted once, into its first box row, and the box rows
// that repeat it are copies. `columns` is a cache of the column map, rebuilt
// when the sizes change. `pitch` is the picture's (0: its width), so a part
// of a larger picture can be given. Returns the box rows written.
RowSpan ScaleRows(const uint8_t* picture, int width, int height, int first, int last,
                  const uint32_t colours[256], uint8_t* box, int boxPitch, int boxW, int boxH,
                  std::vector<int>* columns, int pitch = 0);

}  // namespace sdlhost
