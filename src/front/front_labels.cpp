// Labels that say what is going on: online, replay, the banner's key, a
// second player with nothing to play with, and the way to the pages.
#include <algorithm>
#include <cstdio>

#include "front/front.h"
#include "game/game.h"
#include "session/net_link.h"
#include "session/online.h"
#include "session/session.h"
#include "shell/shell.h"

namespace {
constexpr int kGold = 12;
constexpr int kFieldLeft = 80, kFieldRight = 240, kFieldTop = 40;
constexpr int kCentreX = 160;
constexpr int kNarrowest = 48;  // six glyphs: a margin narrower holds no label

// A column of lines in the black beside the field where there is room for
// six glyphs (a glyph's last column is blank, so six fill 48 pixels), else
// just inside the field's top corner. `left` chooses the side.
void Column(const std::vector<std::string>& texts, bool left) {
  const plat::Rect shown = FrontShown();
  int width = left ? kFieldLeft - shown.left : shown.right - kFieldRight;
  int x = left ? shown.left : kFieldRight;
  if (width < kNarrowest) {
    width = 80;
    x = left ? kFieldLeft + 2 : kFieldRight - 82;
  }
  int y = std::max<int>(shown.top, kFieldTop) + 2;
  bool first = true;
  for (const std::string& text : texts) {
    for (const std::string& line : FrontWrap(text, width)) {
      const int lx = left ? x + width - FrontTextWidth(line) + 1 : x + 1;
      FrontText(lx, y, line, first ? kGold : 7);
      y += kFrontLineHeight;
    }
    first = false;
  }
}

std::string Clock(long frames) {
  const long seconds = frames / 85;
  char text[32];
  std::snprintf(text, sizeof text, "%ld'%02ld", seconds / 60, seconds % 60);
  return text;
}

void OnlineLabel() {
  const bool guest = FrontOnlineGuest();
  std::vector<std::string> lines = {"ONLINE", guest ? "2P GUEST" : "1P HOST"};
  const int32_t rtt = NetLinkRoundTripMs(&online.link, online.peer);
  if (rtt >= 0) lines.push_back(std::to_string(rtt) + " MS");
  if (FrontOnlineRelayed()) lines.push_back("RELAYED");
  Column(lines, true);
  if (guest && FrontOnTitleChoice()) FrontCentredPanel({"THE HOST CHOOSES"}, kCentreX, 60, kGold);
  if (front.noPauseFrames > 0) {
    --front.noPauseFrames;
    FrontCentredPanel({"NO PAUSE ONLINE", "THE OTHER PLAYS ON"}, kCentreX, 120, kGold);
  }
}

void ReplayLabel() {
  std::vector<std::string> lines = {"REPLAY",
                                    Clock(SessionReplayFrame()) + " OF " +
                                        Clock(SessionReplayLength())};
  if (front.features & kFrontHold) {
    lines.push_back("P PAUSE");
    lines.push_back("F HELD FAST");
  }
  Column(lines, true);
}

void TitleHints() {
  if (front.features & kFrontHold) Column({"F1", "HOW TO PLAY", "F2", "OPTIONS"}, true);
  if (titleCursor.row == 1 && FrontSecondPlayerUnbound()) {
    FrontCentredPanel({"2P HAS NO KEYS", "PLUG IN A PAD OR RUN", "TORVANE-KEYS",
                       "PRESET KEYBOARD"},
                      kCentreX, 90, kGold);
  }
}

void BannerHint() {
  if (!FrontResultWaits()) {
    front.resultFrames = 0;
    return;
  }
  if (++front.resultFrames < kFrontHintFrames) return;
  std::string keys = FrontTakeName(0);
  if (nPlayMode == 2) keys += " OR " + FrontTakeName(1);
  FrontCentredPanel(FrontWrap("PRESS " + keys + " TO GO ON", 152), kCentreX, 96, 7);
}
}  // namespace

void FrontDrawLabels() {
  if (FrontOnline()) {
    OnlineLabel();
  } else if (FrontReplaying()) {
    ReplayLabel();
  } else if (FrontOnTitleChoice()) {
    TitleHints();
  }
  BannerHint();
}
