// Fuzzes the BMP decoder and the sheet loading built on it: any input must be
// refused cleanly, or give a bitmap whose rows all lie inside its pixel
// buffer and a sheet of exactly its size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "draw/draw.h"
#include "platform/files.h"

namespace {

void CheckDecoded(const plat::Bitmap& bm) {
  const size_t need = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmWidthBytes < bm.bmWidth ||
      bm.bmWidthBytes % 4 != 0 || bm.bmBits.size() != need || bm.colourCount < 1 ||
      bm.colourCount > 256) {
    std::abort();
  }
}

// The loaders read files, so each input goes through one of its own.
const std::string& TempPath() {
  static const std::string path = "/tmp/fuzz_bitmap_" + std::to_string(getpid()) + ".bmp";
  return path;
}

bool WriteTemp(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(TempPath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Bitmap bm;
  const bool decoded = plat::DecodeBitmap(data, size, &bm);
  if (decoded) CheckDecoded(bm);
  // Large pictures make slow sheets; the decoder alone has had them.
  if (decoded && static_cast<int64_t>(bm.bmWidth) * bm.bmHeight > (1 << 20)) return 0;

  if (!lpDD && plat::Display::Create(&lpDD) != plat::kOk) std::abort();
  if (!WriteTemp(data, size)) return 0;
  Sheet sheet = {};
  const int code = DDLoadSheet(sheet, TempPath().c_str(), 1, 8, 0);
  if ((code == 0) != decoded) std::abort();
  if (code == 0 && (sheet.width != bm.bmWidth || sheet.height != bm.bmHeight)) std::abort();
  if (sheet.surface) {
    sheet.surface->Release();
    sheet.surface = nullptr;
  }
  PaletteTable palette = {};
  if (DDLoadPaletteFromFile(palette, TempPath().c_str(), 0) != decoded) std::abort();
  return 0;
}
