#include "ztwnd/framework/WndHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/text/Encoding.h"

namespace {

using Names = std::vector<std::string>;

Names Fields(const std::string& text, char sep = '|') {
  Names out;
  SplitFields(text, sep, out);
  return out;
}

TEST(WndHelpersTest, SplitFieldsTrimsAndDropsATrailingEmptyToken) {
  struct Case {
    std::string text;
    Names want;
  } cases[] = {
      {"a|b", {"a", "b"}},
      {"a||b", {"a", "", "b"}},
      {"a|", {"a"}},
      {"|a", {"", "a"}},
      {"", {}},
      {"  a b  |  c ", {"a b", "c"}},
      {"w|x||z", {"w", "x", "", "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.text), c.want) << c.text;
}

TEST(WndHelpersTest, AGbkTrailByteOfTheSeparatorDoesNotSplit) {
  // 0x81 0x7C is one GBK character whose second byte is '|'.
  const std::string odd = "\x81\x7C";
  Names got = Fields("A" + odd + "B|C");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "A" + odd + "B");
  EXPECT_EQ(got[1], "C");
  // A real name converts back to the same wide text.
  EXPECT_EQ(Fields(zt::Utf8ToGbk("合约代码|持仓量")), (Names{zt::Utf8ToGbk("合约代码"), zt::Utf8ToGbk("持仓量")}));
}

TEST(WndHelpersTest, TokensKeep127BytesAndTheRestIsSkipped) {
  std::string longName(200, 'n');
  Names got = Fields(longName + "|next");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(127, 'n'));
  EXPECT_EQ(got[1], "next");

  // A double-byte character that straddles the limit keeps only its lead byte.
  std::string straddle = std::string(126, 'x') + "\xB0\xA1" + "|y";
  got = Fields(straddle);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::string(126, 'x') + "\xB0");
  EXPECT_EQ(got[1], "y");
}

TEST(WndHelpersTest, ColoursReadDecimalHexAndOctal) {
  struct Case {
    const char* text;
    COLORREF fallback;
    COLORREF want;
  } cases[] = {
      {"0x10,010,16", 0, RGB(16, 8, 16)},      {"255,0,0", 0, RGB(255, 0, 0)},
      {" 1 , 2 , 3 ", 0, RGB(1, 2, 3)},        {"256,257,-1", 0, RGB(0, 1, 255)},  // low 8 bits
      {"10,20", RGB(7, 7, 7), RGB(10, 20, 7)},  // missing blue from the key's default
      {"abc", RGB(1, 2, 3), RGB(1, 2, 3)},     {"", RGB(4, 5, 6), RGB(4, 5, 6)},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRgbColor(c.text, c.fallback), c.want) << c.text;
}

TEST(WndHelpersTest, FontSpecFieldsAndFallbacks) {
  LOGFONTW lf = ParseFontSpec(" -12 , 0 , 700 , 1 , Microsoft Yahei ");
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_STREQ(lf.lfFaceName, L"Microsoft Yahei");
  EXPECT_EQ(lf.lfCharSet, 0);
  EXPECT_EQ(lf.lfQuality, 0);

  EXPECT_EQ(ParseFontSpec("10,0,100,2,A").lfUnderline, 0);
  EXPECT_EQ(ParseFontSpec("x,0,100,0,A").lfHeight, 0);

  const LOGFONTW dflt = ParseFontSpec("10,0,100,0,Microsoft Yahei");
  lf = ParseFontSpec("20,3", dflt);
  EXPECT_EQ(lf.lfHeight, 20);
  EXPECT_EQ(lf.lfWidth, 3);
  EXPECT_EQ(lf.lfWeight, 100);
  EXPECT_STREQ(lf.lfFaceName, L"Microsoft Yahei");

  // A GBK face converts; a long face keeps 31 characters.
  EXPECT_STREQ(ParseFontSpec(zt::Utf8ToGbk("12,0,400,0,宋体")).lfFaceName, L"宋体");
  lf = ParseFontSpec("12,0,400,0," + std::string(40, 'F'));
  EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(31, L'F'));
}

TEST(WndHelpersTest, ConversionsStopAtZeroAndRoundTripGbk) {
  EXPECT_EQ(UnicodeToAnsi(CString(L"合约")), zt::Utf8ToGbk("合约"));
  EXPECT_EQ(std::wstring(AnsiToUnicode(zt::Utf8ToGbk("延期")).GetString()), L"延期");
  EXPECT_EQ(std::wstring(AnsiToUnicode(std::string("ab\0cd", 5)).GetString()), L"ab");
  EXPECT_EQ(UnicodeToAnsi(CString(L"\u0E01")), "?");  // a Thai letter GBK lacks
}

TEST(WndHelpersTest, ExeDirectoryEndsInASlash) {
  zt_test::ProgramFolder folder;
  EXPECT_EQ(std::wstring(GetExeDirectory().GetString()), zt::Utf8ToWide(folder.Path()));
  EXPECT_EQ(GetExeDirectory().GetString()[GetExeDirectory().GetLength() - 1], L'/');
}

TEST(WndHelpersTest, DrawGdipTextWithoutAContextDrawsNothing) {
  EXPECT_EQ(DrawGdipText(nullptr, 0, L"text", RECT{0, 0, 100, 20}, -12, L"Microsoft Yahei", 0, 1, 400), 0);
  DrawGdipLine(nullptr, 0, POINT{0, 0}, POINT{10, 10});
}

// A layout measured before the paint must place text where the paint's
// own measure would, whatever the alignment the paint uses.
TEST(WndHelpersTest, TheMeasuredWidthIsTheWidthTheDrawingGives) {
  // The width comes from the text's outline, not from what the context
  // shows: a memory context with its one-pixel bitmap will do.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  const RECT rect{0, 0, 400, 40};
  for (const wchar_t* text : {L"可用资金 :", L" 839095.48", L" -20.50", L"风险度 :", L" 16.02%", L""}) {
    const int measured = GdipTextWidth(text, -12, L"Microsoft Yahei", 400);
    if (*text != L'\0') EXPECT_GT(measured, 0) << zt::WideToUtf8(text);
    for (int hAlign : {0, 1, 2}) {
      for (int vAlign : {0, 1, 2}) {
        EXPECT_EQ(DrawGdipText(&dc, 0, text, rect, -12, L"Microsoft Yahei", hAlign, vAlign, 400), measured)
            << zt::WideToUtf8(text) << " " << hAlign << "," << vAlign;
      }
    }
  }
}

}  // namespace
