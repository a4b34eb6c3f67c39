// Files as the game names them: backslash separators, UTF-8 names on disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// "bmp\\x.bmp" -> "bmp/x.bmp".
std::string MapPath(const char* gamePath);
// fopen of the mapped path. Records why it failed for LastFileError, and
// leaves errno ENOENT only when the file does not exist. For reading it opens
// regular files only: a directory, named pipe or device is refused.
FILE* OpenFile(const char* gamePath, const char* mode);

// The last file the platform could not open or decode, with the reason, for the
// failure message a user sees ("bmp/x.bmp: No such file or directory").
const std::string& LastFileError();
void SetLastFileError(const std::string& text);

struct RgbQuad {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

// A decoded 8-bit indexed bitmap, stored bottom-up as in the file.
struct Bitmap {
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  int32_t bmWidthBytes = 0;     // bytes from one stored row to the next
  std::vector<uint8_t> bmBits;  // first stored row first: the bottom image row
  RgbQuad colours[256] = {};
  int colourCount = 0;          // entries present in the file's colour table
};

// Decodes an 8-bit indexed Windows BMP; false (and LastFileError) for anything else.
bool LoadBitmapFile(const char* gamePath, Bitmap* out);
bool DecodeBitmap(const uint8_t* data, size_t size, Bitmap* out);

}  // namespace plat
