// The bitmap font, drawn into real sheets: every cell of the test font is a
// solid block of its own byte value, so the picture shows which cell went where.
#include <string>
#include <vector>

#include "support/display_fixture.h"

namespace {

// One glyph cell. The font sheet holds 16 by 16 cells, which makes it 128 by 256.
constexpr int kCellW = 8;
constexpr int kCellH = 16;
constexpr int kScreenW = 320;
constexpr int kScreenH = 240;

struct Placement {
  int cell;
  int x;
  int y;
};

class DrawFont : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    screen = &MakeSheet(kScreenW, kScreenH);
    font = &MakeSheet(16 * kCellW, 16 * kCellH, false, true);
    for (int y = 0; y < font->height; ++y) {
      for (int x = 0; x < font->width; ++x) {
        // Every pixel holds its cell's index, row × 16 + column. Cell 0x41 is column 1 of row 4
        // and is solid 0x41.
        Pixel(*font, x, y) = static_cast<uint8_t>((y / kCellH) * 16 + x / kCellW);
      }
    }
  }

  // The screen as it must look after drawing cells at these places.
  static std::vector<uint8_t> Picture(const std::vector<Placement>& placements) {
    // Parts of a cell that fall off the screen are dropped, and a later placement overwrites an
    // earlier one.
    std::vector<uint8_t> out(kScreenW * kScreenH, 0);
    for (const Placement& p : placements) {
      for (int y = p.y; y < p.y + kCellH; ++y) {
        for (int x = p.x; x < p.x + kCellW; ++x) {
          if (x >= 0 && x < kScreenW && y >= 0 && y < kScreenH) {
            out[y * kScreenW + x] = static_cast<uint8_t>(p.cell);
          }
        }
      }
    }
    return out;
  }

  // Row-wise comparison, so that a failure names the first wrong line.
  void ExpectScreen(const std::vector<Placement>& placements) {
    const std::vector<uint8_t> want = Picture(placements);
    const std::vector<uint8_t> got = Pixels(*screen);
    for (int y = 0; y < kScreenH; ++y) {
      const std::vector<uint8_t> wantRow(want.begin() + y * kScreenW,
                                         want.begin() + (y + 1) * kScreenW);
      const std::vector<uint8_t> gotRow(got.begin() + y * kScreenW,
                                        got.begin() + (y + 1) * kScreenW);
      // ASSERT stops at the first row that differs.
      ASSERT_EQ(gotRow, wantRow) << "screen row " << y;
    }
  }

  Sheet* screen = nullptr;
  Sheet* font = nullptr;
};

struct TextCase {
  const char* name;
  std::string text;
  int x, y;
  std::vector<Placement> placements;
};

TEST_F(DrawFont, TextPlacementAndTheKanaSwitch) {
  const TextCase cases[] = {
      {"timer digits", "12", 153, 100, {{0x31, 153, 100}, {0x32, 161, 100}}},
      {"colon is a line feed", "A:B", 40, 20, {{0x41, 40, 20}, {0x42, 40, 36}}},
      {"line feed", "A\nB", 40, 20, {{0x41, 40, 20}, {0x42, 40, 36}}},
      {"dollar is skipped", "A$B", 40, 20, {{0x41, 40, 20}, {0x42, 48, 20}}},
      {"kana on by default", "\xB1\xDD", 0, 0, {{0x11, 0, 0}, {0x9D, 8, 0}}},
      {"kana switched off", "^\xB1\xDD", 0, 0, {{0xB1, 0, 0}, {0xDD, 8, 0}}},
      {"kana switched on again", "^@\xB1\xDD", 0, 0, {{0x11, 0, 0}, {0x9D, 8, 0}}},
      {"edges of the kana ranges", "\xA5\xA6\xBF\xC0\xDD\xDE", 0, 0,
       {{0xA5, 0, 0}, {0x06, 8, 0}, {0x1F, 16, 0}, {0x80, 24, 0}, {0x9D, 32, 0},
        {0xDE, 40, 0}}},
      {"0xA5 ignores the switch", "\xA5^\xA5", 0, 0, {{0xA5, 0, 0}, {0xA5, 8, 0}}},
      {"switch resets per string", "\xB1", 0, 0, {{0x11, 0, 0}}},
      {"empty", "", 0, 0, {}},
      {"partly off the sheet", "AB", 316, 232, {{0x41, 316, 232}, {0x42, 324, 232}}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared to 0 on each pass because Picture assumes a zero background.
    DDFillRect(*screen, 0, 0, kScreenW, kScreenH, 0);
    DDDrawText(*screen, c.x, c.y, kCellW, kCellH, *font, c.text.c_str());
    ExpectScreen(c.placements);
  }
}

TEST_F(DrawFont, WrapsAtAPenOffsetOf320) {
  // Forty-one glyphs from x = 16: the pen, not x + pen, decides the wrap.
  std::vector<Placement> want;
  // From x = 16, glyphs 36 to 39 fall at x 304 to 328 and are clipped rather than wrapped. Only
  // the 41st, at pen offset 320, moves to the next line at x = 16.
  for (int k = 0; k < 40; ++k) want.push_back({0x41, 16 + 8 * k, 0});
  want.push_back({0x42, 16, 16});
  DDDrawText(*screen, 16, 0, kCellW, kCellH, *font, (std::string(40, 'A') + "B").c_str());
  ExpectScreen(want);
}

TEST_F(DrawFont, PrintfFormatsThenDraws) {
  DDPrintf(*screen, 153, 100, kCellW, kCellH, *font, "%d", 12);
  ExpectScreen({{0x31, 153, 100}, {0x32, 161, 100}});
}

TEST_F(DrawFont, PrintfCutsALongTextAt255Characters) {
  const std::string longText(400, 'C');
  DDPrintf(*screen, 0, 0, kCellW, kCellH, *font, "%s", longText.c_str());
  // 255 glyphs: six full lines of forty and fifteen on the seventh.
  std::vector<Placement> want;
  // 255 glyphs from x = 0, wrapping every 40: 6 × 40 = 240 fill six lines and the last 15 go on
  // the seventh.
  for (int k = 0; k < 255; ++k) want.push_back({0x43, 8 * (k % 40), 16 * (k / 40)});
  ExpectScreen(want);
}

}  // namespace
