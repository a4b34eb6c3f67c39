// The result: the winner's banner shakes itself still and waits for a button.
#include "display/display.h"
#include "game/game.h"
#include "input/input.h"
#include "shell/shell.h"

namespace {

// The second pad is neither read nor filtered with one player, so a bit left in
// it by an earlier two-player match must not count as a press.
bool ResultDismissed() {
  if (pads[0].buttons & 1) return true;
  return nPlayMode == 2 && (pads[1].buttons & 1);
}

}  // namespace

void MatchResult() {
  if (resultStep == 0) {
    bannerShift = 80;
    resultStep = 1;
  }
  if (ResultDismissed()) {
    bannerShift = 0;
    matchState = 6;
    resultStep = 0;
    bPalAnim = 1;
  } else if (bannerShift > 0) {
    bannerShift -= 1;
  }
  DrawResultScene();
  DrawBanner();
}
