// A cursor on a grid of cells, moved one cell per reported direction.
#include "input/input.h"

namespace {

// Only a one-step overshoot is handled: -1 becomes highest and highest + 1 becomes 0.
int32_t Wrap(int32_t index, int32_t highest) {
  if (index < 0) return highest;
  if (index > highest) return 0;
  return index;
}

}  // namespace

// Left wins over right and up over down. The pixel position is rebuilt from the cell each call,
// and a grid with no columns or rows leaves the cursor untouched.
void MenuCursorMove(PadState* pad, MenuCursor* cursor, int cellWidth, int cellHeight, int originX,
                    int originY, int highestCol, int highestRow) {
  if (highestCol < 0 || highestRow < 0) return;
  if (pad->dir & 1) {
    cursor->col -= 1;
  } else if (pad->dir & 2) {
    cursor->col += 1;
  }
  if (pad->dir & 4) {
    cursor->row -= 1;
  } else if (pad->dir & 8) {
    cursor->row += 1;
  }
  cursor->row = Wrap(cursor->row, highestRow);
  cursor->col = Wrap(cursor->col, highestCol);
  cursor->x = cursor->col * cellWidth + originX;
  cursor->y = cursor->row * cellHeight + originY;
}
