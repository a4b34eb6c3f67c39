// The platform's BMP decoder: what it gives for good files and that it
// refuses every broken one without reading past the buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/bmp_maker.h"
#include "support/temp_dir.h"

namespace {

// Hands the vector's bytes and length to the decoder, so each decode test below works from a
// buffer built by MakeBmp and then altered in place.
bool Decode(const std::vector<uint8_t>& b, plat::Bitmap* bm) {
  return plat::DecodeBitmap(b.data(), b.size(), bm);
}

TEST(Bitmap, OddWidthRowsArePaddedToFourBytesAndKeptBottomUp) {
  plat::Bitmap bm;
  ASSERT_TRUE(Decode(MakeBmp(5, 3), &bm));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 3);
  // A width of 5 rounds up to the next multiple of 4, a stride of 8, so the three rows take 24
  // bytes.
  EXPECT_EQ(bm.bmWidthBytes, 8);
  ASSERT_EQ(bm.bmBits.size(), 24u);
  // First stored row first: stored row 2 (the top image row) starts at 16.
  EXPECT_EQ(bm.bmBits[0], 0);
  EXPECT_EQ(bm.bmBits[4], 4);
  EXPECT_EQ(bm.bmBits[8], 16);
  EXPECT_EQ(bm.bmBits[2 * 8 + 4], 36);
}

TEST(Bitmap, WidthsAndTheirStrides) {
  // Each pair is a width and its expected stride: 6 becomes 8 and 209 becomes 212, while 4 and 160
  // are already multiples of 4 and stay as they are.
  const int cases[][2] = {{1, 4}, {3, 4}, {4, 4}, {6, 8}, {160, 160}, {209, 212}};
  for (const auto& c : cases) {
    plat::Bitmap bm;
    ASSERT_TRUE(Decode(MakeBmp(c[0], 2), &bm)) << c[0];
    EXPECT_EQ(bm.bmWidthBytes, c[1]) << c[0];
  }
}

TEST(Bitmap, ColourTableIsRead) {
  plat::Bitmap bm;
  ASSERT_TRUE(Decode(MakeBmp(4, 1), &bm));
  EXPECT_EQ(bm.colourCount, 256);
  EXPECT_EQ(bm.colours[0].rgbRed, 0);
  EXPECT_EQ(bm.colours[0].rgbGreen, 255);
  EXPECT_EQ(bm.colours[200].rgbRed, 200);
  EXPECT_EQ(bm.colours[200].rgbGreen, 55);
  EXPECT_EQ(bm.colours[200].rgbBlue, 100);
  EXPECT_EQ(bm.colours[255].rgbRed, 255);
}

TEST(Bitmap, ShortColourTableLeavesTheRestBlack) {
  plat::Bitmap bm;
  // The third argument of MakeBmp sets the colour count, which must come back as 16, not 256.
  ASSERT_TRUE(Decode(MakeBmp(4, 2, 16), &bm));
  EXPECT_EQ(bm.colourCount, 16);
  EXPECT_EQ(bm.colours[15].rgbRed, 15);
  EXPECT_EQ(bm.colours[15].rgbGreen, 240);
  for (int i = 16; i < 256; ++i) {
    EXPECT_EQ(bm.colours[i].rgbRed | bm.colours[i].rgbGreen | bm.colours[i].rgbBlue, 0) << i;
  }
  // The pixels start after the 16 entries, not after 256.
  EXPECT_EQ(bm.bmBits[4], 16);
}

TEST(Bitmap, TopDownFileIsStoredBottomUp) {
  std::vector<uint8_t> b = MakeBmp(4, 3);
  // Offset 22 holds the height; storing -3 marks a top-down file of three rows.
  Put32(b, 22, static_cast<uint32_t>(-3));
  plat::Bitmap bm;
  ASSERT_TRUE(Decode(b, &bm));
  EXPECT_EQ(bm.bmHeight, 3);
  // The file's first row is now the top image row, which is stored last.
  EXPECT_EQ(bm.bmBits[0], 32);
  // With a stride of 4, offset 8 is the third stored row, the top image row, which is the file's
  // first row; offset 0 holds the file's last row.
  EXPECT_EQ(bm.bmBits[8], 0);
}

TEST(Bitmap, LongerInfoHeaderIsAccepted) {
  std::vector<uint8_t> b = MakeBmp(4, 2);
  // Widen the info header to 124 bytes (a version 5 header).
  b.insert(b.begin() + 54, 84, 0);
  Put32(b, 14, 124);
  // The pixel offset at 10 must move by the same 84 bytes: 14 for the file header, 124 for the
  // info header and 1024 for 256 four-byte colours.
  Put32(b, 10, 14 + 124 + 1024);
  plat::Bitmap bm;
  ASSERT_TRUE(Decode(b, &bm));
  EXPECT_EQ(bm.colours[7].rgbRed, 7);
  EXPECT_EQ(bm.bmBits[4], 16);
}

// One way to spoil a file, named so that a failure report says which way.
struct Broken {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> spoil;
};

TEST(Bitmap, MalformedFilesAreRefused) {
  const Broken cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"only the file header", [](auto& b) { b.resize(14); }},
      {"half the info header", [](auto& b) { b.resize(34); }},
      {"wrong signature", [](auto& b) { b[0] = 'P'; }},
      {"24 bits per pixel", [](auto& b) { Put16(b, 28, 24); }},
      {"4 bits per pixel", [](auto& b) { Put16(b, 28, 4); }},
      {"1 bit per pixel", [](auto& b) { Put16(b, 28, 1); }},
      {"run-length compression", [](auto& b) { Put32(b, 30, 1); }},
      {"bit fields", [](auto& b) { Put32(b, 30, 3); }},
      {"two planes", [](auto& b) { Put16(b, 26, 2); }},
      {"core header size", [](auto& b) { Put32(b, 14, 12); }},
      {"absurd header size", [](auto& b) { Put32(b, 14, 0xFFFFFFF0u); }},
      {"zero width", [](auto& b) { Put32(b, 18, 0); }},
      {"zero height", [](auto& b) { Put32(b, 22, 0); }},
      {"negative width", [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-4)); }},
      {"lowest height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"width over 16384", [](auto& b) { Put32(b, 18, 16385); }},
      {"height over 16384", [](auto& b) { Put32(b, 22, 16385); }},
      {"top-down height over 16384", [](auto& b) { Put32(b, 22, static_cast<uint32_t>(-16385)); }},
      {"257 colours", [](auto& b) { Put32(b, 46, 257); }},
      {"huge colour count", [](auto& b) { Put32(b, 46, 0x40000000u); }},
      {"pixel offset past the end",
       [](auto& b) { Put32(b, 10, static_cast<uint32_t>(b.size() + 1)); }},
      {"pixel offset far past the end", [](auto& b) { Put32(b, 10, 0xFFFFFFFFu); }},
      {"pixel offset inside the colour table", [](auto& b) { Put32(b, 10, 54); }},
      {"pixel data one byte short", [](auto& b) { b.pop_back(); }},
      {"pixel data missing", [](auto& b) { b.resize(14 + 40 + 1024); }},
      {"colour table cut", [](auto& b) { b.resize(14 + 40 + 500); }},
      {"height larger than the data", [](auto& b) { Put32(b, 22, 5); }},
      {"width larger than the data", [](auto& b) { Put32(b, 18, 9); }},
  };
  for (const Broken& c : cases) {
    // Each case starts from a fresh, valid 6 x 4 file, so only the fault that this case adds is
    // present.
    std::vector<uint8_t> b = MakeBmp(6, 4);
    c.spoil(b);
    plat::Bitmap bm;
    // A marker value: if it changes, the decoder wrote to the output before it refused the file.
    bm.bmWidth = 77;
    EXPECT_FALSE(Decode(b, &bm)) << c.name;
    EXPECT_EQ(bm.bmWidth, 77) << c.name << ": the output changed on failure";
    // Every refusal must also leave a message.
    EXPECT_FALSE(plat::LastFileError().empty()) << c.name;
  }
}

TEST(Bitmap, NullBufferIsRefused) {
  plat::Bitmap bm;
  // A null buffer with a length of zero must be refused as well.
  EXPECT_FALSE(plat::DecodeBitmap(nullptr, 0, &bm));
}

class BitmapFile : public ::testing::Test {
 protected:
  // A folder of its own: ctest runs these cases as parallel processes.
  void SetUp() override { dir_ = temp_.Path(); }
  // The file is written with a forward slash, the form the platform maps the game's backslash path
  // to. A failed ASSERT here ends only this helper, not the test.
  void Write(const std::vector<uint8_t>& b) {
    FILE* f = std::fopen((dir_ + "/pic.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
  // The game writes backslashes; the platform maps them.
  std::string GamePath() const { return dir_ + "\\pic.bmp"; }
  // temp_ owns the folder; dir_ keeps its path for building file names.
  TempDir temp_;
  std::string dir_;
};

TEST_F(BitmapFile, LoadsThroughTheGamePath) {
  Write(MakeBmp(7, 2));
  plat::Bitmap bm;
  ASSERT_TRUE(plat::LoadBitmapFile(GamePath().c_str(), &bm));
  // Width 7 pads to a stride of 8, so offset 8 starts the second stored row.
  EXPECT_EQ(bm.bmWidthBytes, 8);
  EXPECT_EQ(bm.bmBits[8], 16);
}

TEST_F(BitmapFile, FailuresNameTheMappedFile) {
  std::vector<uint8_t> b = MakeBmp(7, 2);
  // Offset 28 holds the bits per pixel; 24 is refused, so the file opens but the decode fails.
  Put16(b, 28, 24);
  Write(b);
  plat::Bitmap bm;
  ASSERT_FALSE(plat::LoadBitmapFile(GamePath().c_str(), &bm));
  // rfind with a start of 0 tests for a prefix: the message must begin with the mapped path and ":
  // ".
  EXPECT_EQ(plat::LastFileError().rfind(dir_ + "/pic.bmp: ", 0), 0u) << plat::LastFileError();

  // A file that does not exist must also be reported under its slash-mapped name.
  ASSERT_FALSE(plat::LoadBitmapFile((dir_ + "\\missing.bmp").c_str(), &bm));
  EXPECT_EQ(plat::LastFileError().rfind(dir_ + "/missing.bmp: ", 0), 0u) << plat::LastFileError();
}

}  // namespace
