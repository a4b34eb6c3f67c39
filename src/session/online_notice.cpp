// When a session ends (the other left, stopped answering, or the two games
// went out of sync), the remaining machine says so on screen for two seconds,
// in the game's font, then goes on alone at the title screen.
#include <string>

#include "display/display.h"
#include "draw/draw.h"
#include "session/online.h"
#include "session/state.h"
#include "shell/shell.h"

namespace {

constexpr int kNoticeFrames = 170;  // 2 s at 85 frames a second
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

struct Notice {
  std::string text;
  int framesLeft;
  GameState title;  // the state the session started from: the title, not yet loaded
};
Notice notice;

}  // namespace

void OnlineNoticeKeepStart() { SaveState(&notice.title); }

void OnlineNoticeStart(const std::string& text) {
  notice.text = text;
  notice.framesLeft = kNoticeFrames;
}

bool OnlineNoticeActive() { return notice.framesLeft > 0; }

namespace {

void DrawCentred(const std::string& text, int y) {
  const int width = static_cast<int>(text.size()) * kCellWidth;
  DDDrawText(sheetBack, width < 320 ? (320 - width) / 2 : 0, y, kCellWidth, kCellHeight, sheetFont,
             text.c_str());
}

}  // namespace

bool OnlineWaitingFrame() {
  if (!DDRestoreLost()) return false;
  DDFillRect(sheetBack, 0, 0, 320, 240, 0);
  if (online.opt.role == kOnlineHost) {
    DrawCentred("Waiting for a guest", 96);
    DrawCentred("on port " + std::to_string(online.opt.port), 112);
  } else {
    DrawCentred("Joining " + online.opt.address, 96);
    DrawCentred("on port " + std::to_string(online.opt.port), 112);
  }
  if (!online.waitingNote.empty()) DrawCentred(online.waitingNote, 144);
  if (lpDDPalette) lpDDPalette->SetEntries(0, 16, palBase.entry);
  GamePresent();
  return true;
}

// Over the newest frame while the connection cannot keep up, on a black band
// at the top; a session that keeps up draws nothing, so its picture is the
// game's own.
void OnlineSlowNoticeDraw() {
  if (!online.slow) return;
  DDFillRect(sheetBack, 0, 0, 320, kCellHeight + 4, 0);
  DrawCentred("The connection is too slow", 2);
}

bool OnlineNoticeFrame() {
  if (!DDRestoreLost()) return false;
  DDFillRect(sheetBack, 0, 0, 320, 240, 0);
  // ':' breaks a line in the font's text, so it never appears in a notice.
  DrawCentred(notice.text, 112);
  if (lpDDPalette) lpDDPalette->SetEntries(0, 16, palBase.entry);
  GamePresent();
  if (--notice.framesLeft == 0) {
    // The title from its first frame; loading the state lets go of the
    // match's sheets.
    if (!notice.title.empty() && !LoadState(notice.title)) return false;
    if (lpDDPalette) lpDDPalette->SetEntries(0, 16, palWork.entry);
  }
  return true;
}
