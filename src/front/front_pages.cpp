// How to play: two pages over the title, in the game's font and with its
// art, sized to the 160 x 160 field so that every framing shows them whole.
#include "front/front.h"
#include "game/game.h"

namespace {
constexpr int kGold = 12, kDarkRed = 4, kGrey = 8;
constexpr int kLeft = 80, kTop = 40, kSize = 160;
constexpr int kX = kLeft + 4;
constexpr int kFirstLine = kTop + 4;

int LineY(int line) { return kFirstLine + line * kFrontLineHeight; }

void Title(const std::string& text, int page) {
  FrontPanel(kLeft, kTop, kSize, kSize);
  FrontText(kX, LineY(0), text, kGold);
  const std::string number = std::to_string(page + 1) + "/2";
  FrontText(kLeft + kSize - 4 - FrontTextWidth(number), LineY(0), number, kGrey);
}

void Footer(int page) {
  FrontText(kX, LineY(12), page + 1 < kFrontPageCount ? "Z NEXT  F1 CLOSE" : "Z OR F1 CLOSE",
            kGrey);
}

void Ball(int x, int line, int colour) {
  FrontCopyArt(x, LineY(line) - 3, 16, 16, sheetAccessory, 16 * colour,
               colourMarks ? kMarkedBallsY : 0);
}

// The rules, with the balls in the order they beat one another.
void Rules() {
  Title("HOW TO PLAY", 0);
  const char* lines[] = {
      "TAKE THE BALL IN",  "FRONT OF YOU. STACK", "UP TO 3 OF ONE",
      "COLOUR, THEN SHOOT.", "ANOTHER COLOUR",    "STARTS AGAIN.",
      "",                  "BEATING GIVES +3.",   "HIGHER STACK WINS",
      "THE DUEL. 3 WINS",  "TAKE THE MATCH.",
  };
  for (int i = 0; i < 11; ++i) FrontText(kX, LineY(1 + i), lines[i], 7);
  // Red beats green beats blue beats red.
  const int order[] = {1, 3, 2, 1};
  for (int i = 0; i < 4; ++i) {
    Ball(kX + 24 * i, 7, order[i]);
    if (i < 3) FrontText(kX + 24 * i + 16, LineY(7), ">", kGold);
  }
}

void Symbols() {
  Title("THE SCREEN", 1);
  FrontText(kX, LineY(1), "7  STACK VALUE", 7);
  // A score with the bonus: gold on dark red, as under the portraits.
  DDFillRect(sheetFront, kX - 1, LineY(2) - 2, 18, 14, kDarkRed);
  FrontText(kX, LineY(2), "10", kGold);
  FrontText(kX + 24, LineY(2), "WITH THE +3", 7);
  FrontCopyArt(kX, LineY(3) - 3, 16, 16, sheetAccessory, 0, 16);
  FrontText(kX + 24, LineY(3), "ROUNDS WON", 7);
  FrontCopyArt(kX - 2, LineY(4) - 2, 32, 16, sheetAccessory, 16, 32);
  FrontText(kX + 34, LineY(4), "HAS SHOT", 7);
  FrontText(kX, LineY(5), "TIMER DROPS TO 5", 7);
  FrontText(kX, LineY(6), "AT THE FIRST SHOT", 7);
  FrontText(kX, LineY(7), "1P " + FrontTakeName(0) + " " + FrontShootName(0), kGold);
  FrontText(kX, LineY(8), "2P " + FrontTakeName(1) + " " + FrontShootName(1), kGold);
  FrontText(kX, LineY(9), "P PAUSE  ESC QUIT", 7);
  FrontText(kX, LineY(10), "F3 FRAMING", 7);
}
}  // namespace

void FrontDrawPage(int page) {
  if (page == 0) {
    Rules();
  } else {
    Symbols();
  }
  Footer(page);
}
