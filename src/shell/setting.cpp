// "Setting.ini": one integer after the first "=", read byte by byte into a
// 2048-byte work buffer.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"
#include "shell/shell.h"

namespace {
constexpr int kSettingBuffer = 2048;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool EndsValue(int c) { return c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0'; }

// The file is then ignored as a whole; the trace says so, since the display
// size the user asked for silently not taking effect is hard to explain.
bool Ignored(const char* why) {
  DebugTrace("Setting.ini: %s; the file is ignored", why);
  return false;
}

// Everything up to the first "=" is skipped; blanks do not count against the buffer.
bool SkipKey(FILE* fp) {
  int counted = 0;
  for (;;) {
    const int c = std::fgetc(fp);
    if (c == EOF) return false;
    if (c == '=') return true;
    if (IsBlank(c)) continue;
    if (++counted > kSettingBuffer - 1) {
      return Ignored("more than 2047 characters (blanks aside) come before the first \"=\"");
    }
  }
}

// Collects the value text; a file that ends inside it keeps what was read.
bool ReadValue(FILE* fp, char* buffer) {
  int n = 0;
  int c = std::fgetc(fp);
  while (IsBlank(c)) c = std::fgetc(fp);
  while (c != EOF && !EndsValue(c)) {
    if (n >= kSettingBuffer - 1)
      return Ignored("the value after \"=\" is longer than 2047 characters");
    buffer[n++] = static_cast<char>(c);
    c = std::fgetc(fp);
  }
  buffer[n] = '\0';
  return true;
}
}  // namespace

int ReadSetting(Setting* lpSet) {
  FILE* fp = plat::OpenFile("Setting.ini", "rb");
  if (!fp) {
    // No file is the usual case; one that is there but cannot be read is worth a word.
    if (errno != ENOENT) DebugTrace("%s; the file is ignored", plat::LastFileError().c_str());
    return 0;
  }
  char buffer[kSettingBuffer];
  if (!SkipKey(fp) || !ReadValue(fp, buffer)) {
    std::fclose(fp);
    return 0;
  }
  // strtol rather than atol: same digits, but an overflowing number saturates
  // instead of being undefined.
  const long value = std::strtol(buffer, nullptr, 10);
  lpSet->nScreenType = static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
  DebugTrace("lpSet->nScreenType = %d", lpSet->nScreenType);
  std::fclose(fp);
  return 1;
}
