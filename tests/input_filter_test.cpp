// Pad filters and the menu cursor, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "input/input.h"

namespace {

// Runs PadRepeat over frames whose held direction comes from `heldAt`; returns
// the reported direction of every frame.
template <typename Held>
std::vector<uint16_t> RunRepeat(int frames, Held heldAt) {
  // The pad starts zeroed, so the repeat count and history begin empty for every run.
  PadState pad = {};
  std::vector<uint16_t> reported;
  // Each frame overwrites `dir` with the held bits, and PadRepeat then replaces it with what it
  // reports, so the held value never carries into the next frame.
  for (int f = 0; f < frames; ++f) {
    pad.dir = heldAt(f);
    PadRepeat(&pad);
    reported.push_back(pad.dir);
  }
  return reported;
}

// Returns the frame indices whose reported direction includes `bit`, in frame order.
std::vector<int> FramesWith(const std::vector<uint16_t>& reported, uint16_t bit) {
  std::vector<int> frames;
  for (size_t f = 0; f < reported.size(); ++f) {
    if (reported[f] & bit) frames.push_back(static_cast<int>(f));
  }
  return frames;
}

// A held direction reports on its first frame, stays quiet through frame 23, then reports at 24
// and every eighth frame after. Over 60 frames that gives 0, 24, 32, 40, 48, 56, for each of the
// four bits alone.
TEST(PadRepeat, HeldSixtyFramesRepeatsFromFrame24EveryEight) {
  const std::vector<int> expected = {0, 24, 32, 40, 48, 56};
  for (uint16_t bit : {1, 2, 4, 8}) {
    auto reported = RunRepeat(60, [bit](int) { return bit; });
    EXPECT_EQ(FramesWith(reported, bit), expected) << "direction " << bit;
  }
}

// Each bit keeps its own count. Down joins at frame 10, so it reports at 10, then at 10 + 24 = 34,
// and every eighth frame after: 42, 50, 58. Right keeps the timing it had.
TEST(PadRepeat, PairsCountApart) {
  // Right from frame 0; down joins at frame 10.
  auto reported = RunRepeat(60, [](int f) { return static_cast<uint16_t>(f < 10 ? 2 : 2 | 8); });
  EXPECT_EQ(FramesWith(reported, 2), (std::vector<int>{0, 24, 32, 40, 48, 56}));
  EXPECT_EQ(FramesWith(reported, 8), (std::vector<int>{10, 34, 42, 50, 58}));
}

// Left never repeats once it is let go. Right, taking over at frame 10, starts its own count and
// reports at 10, 34 and 42 within the 45 frames.
TEST(PadRepeat, ChangeWithinAPairRestartsTheCount) {
  // Left for frames 0-9, then right with no frame between.
  auto reported = RunRepeat(45, [](int f) { return static_cast<uint16_t>(f < 10 ? 1 : 2); });
  EXPECT_EQ(FramesWith(reported, 1), (std::vector<int>{0}));
  EXPECT_EQ(FramesWith(reported, 2), (std::vector<int>{10, 34, 42}));
}

// Each frame's held bits go into the low four bits, pushing older frames up. After 1, 2, 4, 8, 5
// the history reads 0x2485, so the first value, 1, has already been pushed out and only four
// frames remain.
TEST(PadRepeat, HistoryKeepsTheHeldBitsNewestLow) {
  PadState pad = {};
  for (uint16_t d : {1, 2, 4, 8, 5}) {
    pad.dir = d;
    PadRepeat(&pad);
  }
  EXPECT_EQ(pad.dirHistory, 0x2485);
}

// Any button held keeps the one latch set. A button pressed while another is still held is not
// reported; only a press after a frame with nothing held is, as "second joins the first" shows
// with its 2 reported at the last frame.
TEST(PadEdge, ReportsTheFirstFrameOfAPressWithOneSharedLatch) {
  const struct {
    const char* what;
    std::vector<uint16_t> held;
    std::vector<uint16_t> reported;
  } cases[] = {
      {"held many frames", {1, 1, 1, 1}, {1, 0, 0, 0}},
      {"released a frame, pressed again", {1, 1, 0, 1}, {1, 0, 0, 1}},
      {"both in one frame", {3, 3, 0}, {3, 0, 0}},
      {"second joins the first", {1, 3, 3, 2, 0, 2}, {1, 0, 0, 0, 0, 2}},
      {"second alone", {0, 2, 2}, {0, 2, 0}},
  };
  for (const auto& c : cases) {
    PadState pad = {};
    std::vector<uint16_t> reported;
    for (uint16_t b : c.held) {
      pad.buttons = b;
      PadEdge(&pad);
      reported.push_back(pad.buttons);
    }
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

// The latch is 1 for as long as any button is held, whichever it is, and drops to 0 on the first
// frame with no button.
TEST(PadEdge, LatchFollowsTheHeldButtons) {
  PadState pad = {};
  pad.buttons = 2;
  PadEdge(&pad);
  EXPECT_EQ(pad.buttonLatch, 1);
  pad.buttons = 2;
  PadEdge(&pad);
  EXPECT_EQ(pad.buttonLatch, 1);
  pad.buttons = 0;
  PadEdge(&pad);
  EXPECT_EQ(pad.buttonLatch, 0);
}

// `end` gives the expected column, row and placed x, y; `cellWidth` varies per case while the cell
// height stays 20.
struct CursorCase {
  const char* what;
  MenuCursor start;
  uint16_t dir;
  int cellWidth, highestCol, highestRow;
  MenuCursor end;
};

TEST(MenuCursorMove, MovesWrapsAndPlaces) {
  // Cells 40 x 20 from (100, 50) unless the case says otherwise.
  const CursorCase cases[] = {
      {"up from row 0 wraps", {0, 0, 0, 0}, 4, 40, 0, 1, {0, 1, 100, 70}},
      {"down from row 1 wraps", {0, 1, 0, 0}, 8, 40, 0, 1, {0, 0, 100, 50}},
      {"left in one column", {0, 1, 0, 0}, 1, 40, 0, 1, {0, 1, 100, 70}},
      {"right in one column", {0, 0, 0, 0}, 2, 40, 0, 1, {0, 0, 100, 50}},
      {"left wins over right", {1, 0, 0, 0}, 3, 40, 2, 0, {0, 0, 100, 50}},
      {"right past the last column", {2, 0, 0, 0}, 2, 40, 2, 0, {0, 0, 100, 50}},
      {"diagonal", {1, 1, 0, 0}, 2 | 8, 40, 2, 2, {2, 2, 180, 90}},
      {"zero width", {3, 0, 0, 0}, 0, 0, 5, 0, {3, 0, 100, 50}},
      {"nothing held still places", {1, 1, 7, 7}, 0, 40, 2, 2, {1, 1, 140, 70}},
      {"negative highest row", {1, 1, 7, 9}, 8, 40, 2, -1, {1, 1, 7, 9}},
      {"negative highest column", {1, 1, 7, 9}, 8, 40, -1, 2, {1, 1, 7, 9}},
  };
  for (const CursorCase& c : cases) {
    PadState pad = {};
    pad.dir = c.dir;
    MenuCursor cursor = c.start;
    // Height 20 and origin (100, 50) are shared by every case. The placed x is 100 + col *
    // cellWidth and y is 50 + row * 20, so the diagonal case ends at col 2, row 2, which gives
    // (180, 90). A negative highest row or column leaves even x and y as they were.
    MenuCursorMove(&pad, &cursor, c.cellWidth, 20, 100, 50, c.highestCol, c.highestRow);
    EXPECT_EQ(cursor.col, c.end.col) << c.what;
    EXPECT_EQ(cursor.row, c.end.row) << c.what;
    EXPECT_EQ(cursor.x, c.end.x) << c.what;
    EXPECT_EQ(cursor.y, c.end.y) << c.what;
  }
}

}  // namespace
