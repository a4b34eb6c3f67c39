// Sheets filled from BMP files, and the palette read from one.
#include <fstream>

#include "support/bmp_maker.h"
#include "support/display_fixture.h"
#include "support/temp_dir.h"

namespace {

// Each test works in a fresh temporary directory as its working directory, on top of the display
// that DisplayTest sets up.
class SheetTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    in_ = std::make_unique<InDir>(dir_.Path());
    // Earlier traces are drained so each test sees only its own.
    TraceTakeNew();
  }
  void TearDown() override {
    // Every sheet is released while the display from DisplayTest still exists, and before the
    // directory is left.
    for (Sheet& s : sheets) DDReleaseSheet(s);
    in_.reset();
    DisplayTest::TearDown();
  }
  void WriteBmp(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  TempDir dir_;
  std::unique_ptr<InDir> in_;
};

TEST_F(SheetTest, RowsComeBottomUpAtTheStoredRowDistance) {
  // A 5-byte row is padded to the next multiple of 4 in a BMP, so 5 becomes 8.
  WriteBmp("bmp/odd.bmp", MakeBmp(5, 3));  // rows stored 8 bytes apart
  Sheet& s = sheets[2];
  // The name is given with a backslash although the file was written under bmp/, and the sheet
  // keeps the name as given.
  ASSERT_EQ(DDLoadSheet(s, "bmp\\odd.bmp", 0, 8, 0), 0);
  EXPECT_EQ(s.width, 5);
  EXPECT_EQ(s.height, 3);
  EXPECT_STREQ(s.fileName, "bmp\\odd.bmp");
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Image row y is stored row 2 - y, whose bytes are 16 * row + column.
      EXPECT_EQ(Pixel(s, x, y), 16 * (2 - y) + x) << x << "," << y;
    }
  }
}

TEST_F(SheetTest, ColourKeyMakesIndexZeroTransparent) {
  auto bytes = MakeBmp(4, 1);
  bytes[bytes.size() - 4] = 0;  // column 0 of the one row
  WriteBmp("bmp/k.bmp", bytes);
  Sheet& keyed = sheets[3];
  Sheet& plain = sheets[4];
  ASSERT_EQ(DDLoadSheet(keyed, "bmp\\k.bmp", 1, 8, 0), 0);
  ASSERT_EQ(DDLoadSheet(plain, "bmp\\k.bmp", 0, 8, 0), 0);
  Sheet& dst = MakeSheet(4, 2);
  DDFillRect(dst, 0, 0, 4, 2, 9);
  // The keyed blit skips index 0 and leaves the fill 9 in row 0, while the plain blit copies the
  // 0, giving 9,1,2,3 over 0,1,2,3.
  DDBltClip(dst, 0, 0, 4, 1, keyed, 0, 0, 1);
  DDBltClip(dst, 0, 1, 4, 1, plain, 0, 0, 1);
  EXPECT_EQ(Pixels(dst), (std::vector<uint8_t>{9, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(SheetTest, FallsBackToSystemMemoryWhenVideoMemoryRunsOut) {
  WriteBmp("bmp/a.bmp", MakeBmp(8, 8));
  // Only the next surface creation fails, yet the load still succeeds on a surface in system
  // memory.
  plat::faults.surfaceCreateAt = plat::faults.surfaceCreateCalls + 1;
  ASSERT_EQ(DDLoadSheet(sheets[5], "bmp\\a.bmp", 1, 8, 0), 0);
  EXPECT_TRUE(sheets[5].surface->SystemMemory());
  // Image row 7 is stored row 0, so pixel (0,7) is 0, and pixel (3,0) is stored row 7, giving 16 *
  // 7 + 3 = 115.
  EXPECT_EQ(Pixel(sheets[5], 0, 7), 0);
  EXPECT_EQ(Pixel(sheets[5], 3, 0), 16 * 7 + 3);
}

TEST_F(SheetTest, LoadCodesAndTheirTraces) {
  WriteBmp("bmp/a.bmp", MakeBmp(8, 8));
  dir_.Write("bmp/junk.bmp", "BM not really");
  EXPECT_EQ(DDLoadSheet(sheets[1], "bmp\\missing.bmp", 0, 8, 0), LOADIMAGE_ERR);
  // A file that starts with "BM" but holds no image fails with the same code as an absent one.
  EXPECT_EQ(DDLoadSheet(sheets[1], "bmp\\junk.bmp", 0, 8, 0), LOADIMAGE_ERR);
  plat::faults.surfaceCreateAlways = true;
  EXPECT_EQ(DDLoadSheet(sheets[1], "bmp\\a.bmp", 0, 8, 0), CREATESURFACE_ERR);
  plat::faults.surfaceCreateAlways = false;

  // Only 4, 8 and 9 count as failures here, each tracing its error name, while 0, 5 and -1 pass
  // with no trace.
  const struct {
    int code;
    bool ok;
    std::vector<std::string> traces;
  } checks[] = {{0, true, {}},
                {4, false, {"CREATESURFACE_ERR"}},
                {5, true, {}},
                {8, false, {"LOADIMAGE_ERR"}},
                {9, false, {"SETCOLORKEY_ERR"}},
                {-1, true, {}}};
  for (const auto& c : checks) {
    EXPECT_EQ(DDCheckLoadError(c.code), c.ok) << c.code;
    EXPECT_EQ(TraceTakeNew(), c.traces) << c.code;
  }
}

TEST_F(SheetTest, ReloadRefillsFromTheRememberedFile) {
  WriteBmp("bmp/a.bmp", MakeBmp(8, 8));
  ASSERT_EQ(DDLoadSheet(sheets[6], "bmp\\a.bmp", 1, 8, 0), 0);
  sheets[6].surface->MarkLost();
  sheets[6].surface->Restore();  // comes back as noise
  // The reload reads the file named in fileName again: image row 2 of an 8-row sheet is stored row
  // 5, so pixel (5,2) is 16 * 5 + 5 = 85.
  EXPECT_TRUE(DDReloadSheet(sheets[6], 8));
  EXPECT_EQ(Pixel(sheets[6], 5, 2), 16 * 5 + 5);
  std::filesystem::remove(dir_.File("bmp/a.bmp"));
  // Once the remembered file is gone, the reload reports false.
  EXPECT_FALSE(DDReloadSheet(sheets[6], 8));
}

TEST_F(SheetTest, PaletteModes) {
  WriteBmp("bmp/p.bmp", MakeBmp(4, 4));
  ASSERT_TRUE(DDCreateSheet(sheets[0], 4, 4, 0, 0));  // any palette object will do
  PaletteTable pal{};
  // In mode 0 every entry takes the file's colour with PC_RESERVED, so entry 200 has green 255 -
  // 200 = 55.
  ASSERT_TRUE(DDLoadPaletteFromFile(pal, "bmp\\p.bmp", 0));
  // The file's colour i is (red i, green 255 - i, blue i / 2).
  EXPECT_EQ((std::vector<int>{pal.entry[0].peRed, pal.entry[0].peGreen, pal.entry[0].peBlue, pal.entry[0].peFlags}),
            (std::vector<int>{0, 255, 0, plat::PC_RESERVED}));
  EXPECT_EQ(pal.entry[200].peGreen, 55);

  // In mode 1 entries 0 to 9 and 246 to 255 come out black with flags 2, and entries 10 to 245
  // keep the file's colour with flags 1. For example, entry 245 has blue 245 / 2 = 122.
  ASSERT_TRUE(DDLoadPaletteFromFile(pal, "bmp\\p.bmp", 1));
  const struct {
    int index, red, green, blue, flags;
  } want[] = {{0, 0, 0, 0, 2},     {9, 9, 0, 0, 2},       {10, 10, 245, 5, 1},
              {245, 245, 10, 122, 1}, {246, 246, 0, 0, 2}, {255, 255, 0, 0, 2}};
  for (const auto& w : want) {
    const plat::PaletteEntry& e = pal.entry[w.index];
    EXPECT_EQ((std::vector<int>{e.peRed, e.peGreen, e.peBlue, e.peFlags}),
              (std::vector<int>{w.red, w.green, w.blue, w.flags}))
        << w.index;
  }
  EXPECT_FALSE(DDLoadPaletteFromFile(pal, "bmp\\missing.bmp", 0));
  EXPECT_EQ(pal.entry[9].peRed, 9);  // untouched by the failure
}

TEST_F(SheetTest, ColoursMissingFromTheFileAreBlack) {
  WriteBmp("bmp/p16.bmp", MakeBmp(4, 4, 16));
  PaletteTable pal{};
  // The grey preset shows that the entries past the file's 16 colours are overwritten rather than
  // kept.
  for (auto& e : pal.entry) e = plat::PaletteEntry{7, 7, 7, 2};
  ASSERT_TRUE(DDLoadPaletteFromFile(pal, "bmp\\p16.bmp", 0));
  EXPECT_EQ(pal.entry[15].peRed, 15);
  EXPECT_EQ((std::vector<int>{pal.entry[16].peRed, pal.entry[16].peGreen, pal.entry[16].peBlue, pal.entry[16].peFlags}),
            (std::vector<int>{0, 0, 0, plat::PC_RESERVED}));
}

}  // namespace
