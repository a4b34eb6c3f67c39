// The title screen: fade in, choose one or two players, fade out, hand over.
#include "display/display.h"
#include "draw/draw.h"
#include "game/game.h"
#include "input/input.h"
#include "shell/shell.h"
#include "sound/sound.h"

int32_t titlePhase;
int32_t titleState;
// Never reset: a later visit opens on the row chosen last time.
MenuCursor titleCursor;

namespace {

constexpr int kTitleRow = 4;
constexpr int kAccessoryRow = 3;

bool LoadRow(int row) {
  const SheetSpec& entry = sheetTable[row];
  return DDCheckLoadError(
      DDLoadSheet(sheets[row], entry.fileName, entry.colourKey, 8, entry.systemMemory));
}

void DrawTitlePicture() { DDBltClip(sheetBack, 80, 40, 160, 160, sheetTitle, 0, 0, 0); }

void DrawTitleCursor() {
  DDBltClip(sheetBack, titleCursor.x, titleCursor.y, 16, 16, sheetAccessory, 0, 32, 1);
}

void TitleChoose() {
  PadState& pad = pads[0];
  if (pad.dir & (4 | 8)) DSPlayBufferGroup(sndCursor, 0);
  // The cursor moves before the button is looked at, so a press together with
  // a move chooses the row just moved to.
  MenuCursorMove(&pad, &titleCursor, 0, 16, 96, 168, 0, 1);
  if (pad.buttons & 1) {
    DSPlayBufferGroup(sndHit, 0);
    titleState = 2;
    bPalAnim = 1;
  }
}

}  // namespace

bool TitleFrame() {
  switch (titlePhase) {
    case 0:
      if (!TitleLoad()) return false;
      TitleTick();
      break;
    case 1:
      TitleTick();
      break;
    case -1:
      TitleUnload();
      break;
    default:
      break;
  }
  return true;
}

bool TitleLoad() {
  if (!LoadRow(kTitleRow)) return false;
  if (!LoadRow(kAccessoryRow)) return false;
  TitleReset();
  bPalAnim = 1;
  titlePhase = 1;
  return true;
}

void TitleReset() { titleState = 0; }

void TitleTick() {
  PadRepeat(&pads[0]);
  PadEdge(&pads[0]);
  switch (titleState) {
    case 0:
      if (PalFadeIn(palWork, 0, 15, 0, 0, 0, 2.0, palBase)) {
        titleState = 1;
        bPalAnim = 0;
      }
      DrawTitlePicture();
      break;
    case 1:
      TitleChoose();
      DrawTitlePicture();
      DrawTitleCursor();
      break;
    case 2:
      if (PalFadeOut(palWork, 0, 15, 0, 0, 0, 2.0, palBase)) {
        titlePhase = -1;
        bPalAnim = 0;
      }
      DrawTitlePicture();
      DrawTitleCursor();
      break;
    default:
      break;
  }
}

void TitleUnload() {
  DDReleaseSheet(sheetTitle);
  DDReleaseSheet(sheetAccessory);
  titlePhase = 0;
  nPlayMode = titleCursor.row == 0 ? 1 : 2;
}
