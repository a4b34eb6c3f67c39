// The screens of a game that stands still: paused, and waiting for focus.
#include "front/front.h"

namespace {
constexpr int kGold = 12;
constexpr int kCentreX = 160, kCentreY = 120;  // the field's middle
}  // namespace

void FrontDrawPause() {
  std::vector<std::string> lines = {"PAUSED", "P TO GO ON", "(START ON A PAD)"};
  if (FrontReplaying()) lines.push_back("F HELD PLAYS FAST");
  FrontCentredPanel(lines, kCentreX, kCentreY, kGold);
}

void FrontDrawInactive() {
  FrontCentredPanel({"PAUSED", "CLICK THE WINDOW", "TO GO ON"}, kCentreX, kCentreY, kGold);
}
