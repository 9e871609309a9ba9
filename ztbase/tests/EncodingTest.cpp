/*
 * Checks text conversion between wide strings, UTF-8 and GBK by way of ZtCfg, the zt functions and
 * the converter classes, and then the printf-like formatters. Round trips are paired with byte
 * counts or single bytes, so two conversions that are wrong in matching ways still fail. The other
 * tests fix what happens to malformed input, embedded zeros, null and empty text.
 */
#include <gtest/gtest.h>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/text/StrFormat.h"
#include "ztbase/text/TextConverters.h"

namespace {

const std::wstring kGold = L"黄金延期";  // four CJK characters

TEST(EncodingTest, Utf8RoundTripOfChineseText) {
  std::string utf8 = ZtCfg::UNICODEtoUTF8(kGold);
  // Each of the four characters takes three bytes in UTF-8, 4 * 3 = 12; GBK needs two each, hence
  // 8 in the next test.
  EXPECT_EQ(utf8.size(), 12u);
  EXPECT_EQ(utf8, "黄金延期");
  EXPECT_EQ(ZtCfg::UTF8toUNICODE(utf8), kGold);
}

TEST(EncodingTest, GbkRoundTripOfChineseText) {
  std::string gbk = ZtCfg::UNICODEtoGBK(kGold);
  // 黄 is B B C6 in GBK.
  ASSERT_EQ(gbk.size(), 8u);
  EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xBB);
  EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xC6);
  EXPECT_EQ(ZtCfg::GBKtoUNICODE(gbk), kGold);
  EXPECT_EQ(zt::GbkToUtf8(zt::Utf8ToGbk("Au(T+D) 黄金")), "Au(T+D) 黄金");
  EXPECT_EQ(ZtCfg::GBKtoUNICODE(""), L"");
}

TEST(EncodingTest, BadInputIsReplacedNotReported) {
  // A lone continuation byte and a cut-off sequence become U+FFFD.
  EXPECT_EQ(zt::Utf8ToWide(std::string("a\x80"
                                       "b")),
            L"a\xFFFD"
            L"b");
  // E9 BB is the start of a three-byte sequence. Each of the two bytes gets its own replacement
  // character, not one for the pair.
  EXPECT_EQ(zt::Utf8ToWide(std::string("a\xE9\xBB")), L"a\xFFFD\xFFFD");
  // Characters GBK cannot hold become '?'.
  EXPECT_EQ(zt::WideToGbk(std::wstring(L"a\U0001F600b")), "a?b");
  // A lone surrogate is no character: UTF-8 gets the replacement character.
  EXPECT_EQ(zt::WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(EncodingTest, ConversionStopsAtTheFirstZero) {
  // The explicit length 5 carries the text past the zero; without it the constructor itself would
  // stop at "ab".
  std::string withNul("ab\0cd", 5);
  EXPECT_EQ(ZtCfg::UTF8toUNICODE(withNul), L"ab");
  EXPECT_EQ(ZtCfg::UNICODEtoGBK(std::wstring(L"x\0y", 3)), "x");
}

TEST(TextConvertersTest, HoldTheirResult) {
  // A converter without input gives a null pointer, while one given empty text gives a valid,
  // terminated empty string. Both report length 0.
  Utf8ToUnicode none;
  EXPECT_EQ(static_cast<const wchar_t*>(none), nullptr);
  EXPECT_EQ(none.Len(), 0);

  UnicodeToUtf8 empty(L"");
  ASSERT_NE(static_cast<const char*>(empty), nullptr);
  EXPECT_STREQ(static_cast<const char*>(empty), "");
  EXPECT_EQ(empty.Len(), 0);

  Utf8ToUnicode one("金");
  EXPECT_EQ(one.Len(), 1);
  EXPECT_STREQ(static_cast<const wchar_t*>(one), L"金");
  UnicodeToUtf8 back(std::wstring(L"金"));
  EXPECT_EQ(back.Len(), 3);

  UtfToAnsi ansi(kGold);
  EXPECT_EQ(ansi.Len(), 8);
  AnsiToUtf wide(static_cast<const char*>(ansi));
  EXPECT_EQ(std::wstring(wide), kGold);

  // Resetting with null drops the earlier result and returns to the state of a converter without
  // input.
  one.Reset(static_cast<const char*>(nullptr));
  EXPECT_EQ(static_cast<const wchar_t*>(one), nullptr);
  EXPECT_EQ(one.Len(), 0);
}

TEST(StrFormatTest, LongOutputIsNotCut) {
  std::string big(5000, 'x');
  EXPECT_EQ(zt::StringPrintf("%s-%d", big.c_str(), 7), big + "-7");
  EXPECT_EQ(zt::StringPrintf("%d%%", 5), "5%");
  std::wstring wbig(3000, L'y');
  EXPECT_EQ(zt::WStringPrintf(L"%ls|%d", wbig.c_str(), 3), wbig + L"|3");
}

}  // namespace
