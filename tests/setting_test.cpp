// "Setting.ini": one integer after the first "=", by its byte grammar.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/temp_dir.h"

namespace {

// Each case gives the file text and what ReadSetting should return, with 1 meaning a value was
// stored into nScreenType.
struct SettingCase {
  const char* what;
  std::string text;
  int result;
  int32_t screenType;  // expected when the result is 1; else left untouched (77)
};

TEST(ReadSetting, FollowsTheByteGrammar) {
  // With "=1" appended, 2047 bytes of key is the longest the grammar accepts; one byte more makes
  // the read return 0.
  const std::string longKey(2047, 'k');
  // A run of 2047 ones far exceeds int32, and the case expects it to read as 2147483647, the
  // largest int32.
  const std::string longValue(2047, '1');
  const SettingCase cases[] = {
      {"name, equals, blank, digit, CR LF", "ScreenType= 1\r\n", 1, 1},
      {"blanks around the equals and a comment after a blank", "a \t= \t 1 // big\r\n", 1, 1},
      {"a comment right after a slash", "a=1/big\r\n", 1, 1},
      {"a section and other lines before the equals", "[Screen]\r\nx\r\ntype=1\r\n", 1, 1},
      {"nothing but line ends after the equals", "type=\r\n", 1, 0},
      {"a signed value", "type=-2\r\n", 1, -2},
      {"a second equals is never read", "type=0=1\r\n", 1, 0},
      {"not a number", "type=abc\r\n", 1, 0},
      {"last line without a line feed", "type=1", 1, 1},
      {"no equals at all", "type 1\r\n", 0, 77},
      {"2047 key bytes fit", longKey + "=1", 1, 1},
      {"2048 key bytes do not", longKey + "k=1", 0, 77},
      {"blanks in the key do not count", longKey + "   \t=1", 1, 1},
      {"a 2047-byte value fits", "t=" + longValue + "\n", 1, 2147483647},
      {"a 2048-byte value does not", "t=" + longValue + "1\n", 0, 77},
      {"a NUL ends the value", std::string("t=12\0" "3", 6), 1, 12},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("Setting.ini", c.text);
    // ReadSetting takes no path, so the file written above is reached through InDir pointing the
    // run at the temporary directory.
    InDir in(dir.Path());
    // Seeding 77 lets each failing case prove the field was not written.
    Setting setting{77};
    EXPECT_EQ(ReadSetting(&setting), c.result);
    EXPECT_EQ(setting.nScreenType, c.screenType);
  }
}

TEST(ReadSetting, NoFileLeavesTheSettingAlone) {
  TempDir dir;
  InDir in(dir.Path());
  Setting setting{5};
  EXPECT_EQ(ReadSetting(&setting), 0);
  EXPECT_EQ(setting.nScreenType, 5);
}

TEST(ReadSetting, TracesTheValueRead) {
  TempDir dir;
  dir.Write("Setting.ini", "t=3\n");
  InDir in(dir.Path());
  Setting setting{0};
  // Draining the trace first leaves only the line this read produces to compare.
  TraceTakeNew();
  ReadSetting(&setting);
  EXPECT_EQ(TraceTakeNew(), std::vector<std::string>{"lpSet->nScreenType = 3"});
}

}  // namespace
