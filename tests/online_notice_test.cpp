// The notice of a connection too slow for the game: drawn over the top of the
// newest frame while it holds, and nothing at all otherwise, so the picture
// of a session that keeps up is the game's own.
#include <gtest/gtest.h>

#include "display/display.h"
#include "session/online.h"
#include "support/game_fixture.h"

namespace {

using OnlineNotice = GameTest;

TEST_F(OnlineNotice, TheSlowNoticeCoversTheTopOnlyWhileTheConnectionIsTooSlow) {
  constexpr int kColour = 5;
  const struct {
    bool slow;
    bool topUntouched;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slow ? "too slow" : "keeping up");
    Paint(sheetBack, kColour);
    online.slow = c.slow;
    OnlineSlowNoticeDraw();
    EXPECT_EQ(BackIs(0, 0, 320, 20, kColour), c.topUntouched);
    EXPECT_TRUE(BackIs(0, 20, 320, 220, kColour));
  }
  online.slow = false;
}

}  // namespace
