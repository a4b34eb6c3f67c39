// The pictures: seven 8-bit BMP files under the game folder's bmp/, all drawn
// with the sixteen colours of the background's colour table.
#include "art_font.h"
#include "art_sheets.h"
#include "assets.h"

bool WriteArt(const std::string& gameDir) {
  const std::string dir = gameDir + "/bmp/";
  struct Picture {
    const char* name;
    Canvas (*build)();
  };
  const Picture pictures[] = {
      {"文字.bmp", BuildFont},         {"背景.bmp", BuildBackground},
      {"キャラ.bmp", BuildCharacters}, {"アクセサリ.bmp", BuildAccessory},
      {"タイトル.bmp", BuildTitle},    {"固定文字.bmp", BuildCaptions},
      {"数字.bmp", BuildDigits},
  };
  for (const Picture& p : pictures) {
    if (!WriteBmp(dir + p.name, p.build())) return false;
  }
  return true;
}
