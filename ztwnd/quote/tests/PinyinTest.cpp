/*
 * Checks the conversion of GBK text to pinyin at two levels. The first test walks the syllable
 * table itself, whose rows pair a code with a syllable. The others run whole texts through
 * GbkToPinyin, which puts a space between syllables, and PinyinInitials, which joins first letters
 * without one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ztbase/text/Encoding.h"
#include "ztwnd/quote/Pinyin.h"
#include "ztwnd/quote/PinyinTable.h"

namespace {

using zt::wnd::kPinyinRowCount;
using zt::wnd::kPinyinRows;

TEST(PinyinTableTest, RowsRiseInCodeAndSyllable) {
  ASSERT_EQ(kPinyinRowCount, 395);
  for (int i = 0; i < kPinyinRowCount; ++i) {
    const std::string syllable = kPinyinRows[i].syllable;
    EXPECT_TRUE(!syllable.empty() && syllable.size() <= 6) << syllable;
    EXPECT_EQ(syllable.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << syllable;
    if (i > 0) {
      EXPECT_LT(kPinyinRows[i - 1].code, kPinyinRows[i].code) << syllable;
      EXPECT_LT(std::string(kPinyinRows[i - 1].syllable), syllable);
    }
  }
  // Five rows from each end pin the table's values. A code the table lacks reads as an empty
  // string from the map, so its anchor fails.
  const std::map<int, std::string> anchors = {
      {-20319, "a"},  {-20317, "ai"},   {-20304, "an"},  {-20295, "ang"}, {-20292, "ao"},
      {-10270, "zu"}, {-10262, "zuan"}, {-10260, "zui"}, {-10256, "zun"}, {-10254, "zuo"},
  };
  std::map<int, std::string> rows;
  for (int i = 0; i < kPinyinRowCount; ++i) rows[kPinyinRows[i].code] = kPinyinRows[i].syllable;
  for (const auto& [code, syllable] : anchors) EXPECT_EQ(rows[code], syllable) << code;
  EXPECT_EQ(rows.begin()->first, -20319);
  EXPECT_EQ(rows.rbegin()->first, -10254);
  // The count spans both ends: -10254 - (-20319) + 1 = 10066, gaps between the rows included.
  EXPECT_EQ(PinyinCodeCount(), 10066u);
}

// The codes quoted fit bytes taken as signed: B0 40 gives -80 * 256 + 64 + 256 = -20160, and the
// same sum gives -20319 for B0 A1, the table's first code.
TEST(PinyinTest, ConvertsEachCharacter) {
  const struct {
    std::string gbk;
    std::string pinyin;
  } cases[] = {
      {"\xB0\xA1", "a"},    // the first level-1 character
      {"\xB0\x40", "bao"},  // second byte below 0x80: code -20160
      {zt::Utf8ToGbk("黄金延期"), "huang jin yan qi"},
      {"Au(T+D)", "A u ( T + D )"},
      {"\xD8\xA1", "zuo"},                   // level 2
      {"\xFE\xFE", "zuo"},                   // past GB2312
      {"\xFF\x41", "\xFF A"},                // not a character: the A stands alone
      {"a\xB0", "a \xB0"},                   // a lead byte at the end is copied
      {std::string("a\0\xB0\xA1", 4), "a"},  // the text ends at a zero byte
      {"", ""},
  };
  for (const auto& c : cases) {
    // The old content must be replaced, not appended to, even when the input is empty.
    std::string out = "stale";
    GbkToPinyin(c.gbk, out);
    EXPECT_EQ(out, c.pinyin) << c.pinyin;
  }
}

TEST(PinyinTest, SymbolsBeforeTheCharactersGiveNothingAndALine) {
  testing::internal::CaptureStdout();
  std::string out;
  GbkToPinyin("a\xA1\xA1", out);  // the ideographic space
  // The position in the message is a byte offset: the symbol's two bytes follow the single "a", so
  // it starts at 1.
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "a");
  EXPECT_NE(printed.find("The ascii string at(1) is valid data"), std::string::npos) << printed;
}

TEST(PinyinTest, InitialsKeepTheFirstLetterOfEachSyllable) {
  const struct {
    std::string gbk;
    std::string initials;
  } cases[] = {
      {zt::Utf8ToGbk("黄金延期"), "hjyq"},
      {zt::Utf8ToGbk("白银延期"), "byyq"},
      {zt::Utf8ToGbk("黄金99.99"), "hj99.99"},
      {"Au(T+D)", "Au(T+D)"},
      {"\xA1\xA1\xA1\xA2", ""},  // symbols only
      {"", ""},
  };
  // The symbols-only case may print lines as in the test above; the capture keeps them out of the
  // test output.
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    std::string out = "stale";
    PinyinInitials(c.gbk, out);
    EXPECT_EQ(out, c.initials) << c.initials;
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
