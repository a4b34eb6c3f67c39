// Fuzzes the BMP decoder: any input must be refused or give a bitmap whose
// rows all lie inside its pixel buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"

// Keeps the row reads from being optimised away.
volatile unsigned fuzzSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Bitmap bm;
  if (!plat::DecodeBitmap(data, size, &bm)) return 0;
  const size_t need = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmWidthBytes < bm.bmWidth ||
      bm.bmWidthBytes % 4 != 0 || bm.bmBits.size() != need || bm.colourCount < 1 ||
      bm.colourCount > 256) {
    std::abort();
  }
  // Touch the first and last byte of every row, as the sheet fill does.
  unsigned sum = 0;
  for (int32_t row = 0; row < bm.bmHeight; ++row) {
    const size_t at = static_cast<size_t>(row) * bm.bmWidthBytes;
    sum += bm.bmBits[at] + bm.bmBits[at + bm.bmWidth - 1];
  }
  fuzzSink = sum;
  return 0;
}
