// GDI text: the fake metrics, DrawText's flags (checked against the same
// text drawn by TextOut where DrawText should have put it), the face table
// and CJK rendering with the installed fonts.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/Canvas.h"

using zt_test::Canvas;

namespace {

LOGFONTW Font(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A canvas with a font selected and transparent black text.
struct TextCanvas : Canvas {
  TextCanvas(int w, int h, const LOGFONTW& lf) : Canvas(w, h), font(CreateFontIndirectW(&lf)) {
    old = SelectObject(dc(), font);
    SetBkMode(dc(), TRANSPARENT);
    SetTextColor(dc(), RGB(0, 0, 0));
  }
  ~TextCanvas() {
    SelectObject(dc(), old);
    DeleteObject(font);
  }
  HFONT font;
  HGDIOBJ old;
};

}  // namespace

TEST(FakeMetrics, WidthsHeightsAndMetrics) {
  zt::gdi::ScopedFakeTextMetrics fake;
  TextCanvas c(10, 10, Font(L"Microsoft Yahei", -12));
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), L"ab中文", 4, &size));
  EXPECT_EQ(size.cx, 6 + 6 + 12 + 12);
  EXPECT_EQ(size.cy, 12);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 12);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  int fit = 0;
  int dx[4];
  ASSERT_TRUE(GetTextExtentExPointW(c.dc(), L"abcd", 4, 13, &fit, dx, &size));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[3], 24);
  // An odd height rounds half down; a positive height counts the same.
  TextCanvas odd(10, 10, Font(L"Arial", 13));
  GetTextExtentPoint32W(odd.dc(), L"xyz", 3, &size);
  EXPECT_EQ(size.cx, 18);
  EXPECT_EQ(size.cy, 13);
}

TEST(DrawTextLayout, CalcRectMeasuresLinesAndWordBreaks) {
  zt::gdi::ScopedFakeTextMetrics fake;
  TextCanvas c(10, 10, Font(L"SimSun", -12));
  struct Case {
    const wchar_t* text;
    UINT format;
    LONG width, height;
  };
  const Case cases[] = {
      {L"abcdef", DT_SINGLELINE | DT_CALCRECT, 36, 12},
      {L"ab\r\ncdef\nx", DT_CALCRECT, 24, 36},
      {L"aa bb cc", DT_WORDBREAK | DT_CALCRECT, 30, 24},    // "aa bb" fills the 30 px exactly
      {L"aaaaaaaaaa", DT_WORDBREAK | DT_CALCRECT, 30, 24},  // a long word is cut
      {L"中文中文", DT_WORDBREAK | DT_CALCRECT, 24, 24},    // CJK breaks anywhere
      {L"a&bc", DT_SINGLELINE | DT_CALCRECT, 18, 12},       // the prefix mark takes no room
      {L"a&bc", DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT, 24, 12},
      {L"", DT_SINGLELINE | DT_CALCRECT, 0, 12},
  };
  for (const Case& k : cases) {
    RECT r{5, 7, 35, 100};
    int h = DrawTextW(c.dc(), k.text, -1, &r, k.format);
    EXPECT_EQ(r.right - r.left, k.width) << static_cast<const void*>(k.text);
    EXPECT_EQ(r.bottom - r.top, k.height);
    EXPECT_EQ(h, k.height);
    EXPECT_EQ(r.left, 5);
  }
  EXPECT_EQ(c.Count(RECT{0, 0, 10, 10}), 0);  // measuring draws nothing
}

TEST(DrawTextLayout, PlacesTextAsTextOutWould) {
  zt::gdi::ScopedFakeTextMetrics fake;
  const LOGFONTW lf = Font(L"Microsoft Yahei", -12);
  struct Case {
    const wchar_t* text;
    UINT format;
    const wchar_t* drawn;  // what TextOut draws at (x, y)
    int x, y;
    int result;
  };
  // The rectangle is (10,5)-(70,45): 60 wide, 40 high; a character is 6 wide.
  const Case cases[] = {
      {L"abc", DT_SINGLELINE | DT_VCENTER, L"abc", 10, 19, 26},
      {L"abc", DT_VCENTER, L"abc", 10, 5, 12},  // vertical centring needs a single line
      {L"abc", DT_SINGLELINE | DT_CENTER | DT_VCENTER, L"abc", 31, 19, 26},
      {L"abc", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, L"abc", 52, 33, 40},
      {L"abcdefghijklmn", DT_SINGLELINE | DT_END_ELLIPSIS, L"abcdefg...", 10, 5, 12},
      {L"abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, L"abcdefghij", 10, 5, 12},  // fits exactly
      {L"&Save", DT_SINGLELINE, L"Save", 10, 5, 12},
  };
  for (const Case& k : cases) {
    TextCanvas byDrawText(80, 50, lf);
    RECT r{10, 5, 70, 45};
    EXPECT_EQ(DrawTextW(byDrawText.dc(), k.text, -1, &r, k.format), k.result) << k.drawn;
    TextCanvas byTextOut(80, 50, lf);
    int level = SaveDC(byTextOut.dc());
    IntersectClipRect(byTextOut.dc(), 10, 5, 70, 45);  // DrawText clips to its rectangle
    TextOutW(byTextOut.dc(), k.x, k.y, k.drawn, static_cast<int>(std::wcslen(k.drawn)));
    RestoreDC(byTextOut.dc(), level);
    EXPECT_GT(byTextOut.Count(RECT{0, 0, 80, 50}), 0);
    EXPECT_EQ(byDrawText.Pixels(), byTextOut.Pixels()) << k.drawn << " format " << k.format;
  }
}

TEST(DrawTextLayout, ClipsToItsRectangleUnlessNoClip) {
  zt::gdi::ScopedFakeTextMetrics fake;
  TextCanvas c(100, 30, Font(L"Arial", -20));
  RECT r{10, 5, 30, 25};
  DrawTextW(c.dc(), L"WWWWWW", -1, &r, DT_SINGLELINE);
  RECT ink = c.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30);
  DrawTextW(c.dc(), L"WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(c.Ink().right, 40);
}

TEST(GdiText, OpaqueBackgroundCoversTheTextBox) {
  zt::gdi::ScopedFakeTextMetrics fake;
  TextCanvas c(40, 20, Font(L"Arial", -10));
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), RGB(0, 0, 255));
  TextOutW(c.dc(), 3, 4, L"abc", 3);  // 15 x 10
  EXPECT_EQ(c.At(3, 4), RGB(0, 0, 255));
  EXPECT_EQ(c.At(17, 13), RGB(0, 0, 255));
  EXPECT_EQ(c.At(18, 13), RGB(255, 255, 255));
  EXPECT_EQ(c.At(17, 14), RGB(255, 255, 255));
  // Right-aligned text ends at the reference point.
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextAlign(c.dc(), TA_RIGHT | TA_TOP);
  TextOutW(c.dc(), 38, 4, L"i", 1);
  EXPECT_LE(c.Ink().right, 38);
}

TEST(FontFaces, TableMapsWindowsFacesToInstalledOnes) {
  // Each alias must draw exactly what its installed face draws.
  struct Case {
    const wchar_t* alias;
    const wchar_t* installed;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"Microsoft Yahei", L"Noto Sans CJK SC", L"Ab价格"},
      {L"微软雅黑", L"Noto Sans CJK SC", L"Ab价格"},
      {L"MS Shell Dlg", L"Noto Sans CJK SC", L"Ab价格"},
      {L"SimSun", L"Noto Sans CJK SC", L"Ab价格"},
      {L"宋体", L"Noto Sans CJK SC", L"Ab价格"},
      {L"Arial", L"DejaVu Sans", L"Ab12"},
  };
  for (const Case& k : cases) {
    TextCanvas a(80, 30, Font(k.alias, -16));
    TextCanvas b(80, 30, Font(k.installed, -16));
    TextOutW(a.dc(), 2, 2, k.text, static_cast<int>(std::wcslen(k.text)));
    TextOutW(b.dc(), 2, 2, k.text, static_cast<int>(std::wcslen(k.text)));
    EXPECT_GT(a.Count(RECT{0, 0, 80, 30}), 40) << k.installed;
    EXPECT_EQ(a.Pixels(), b.Pixels()) << static_cast<const void*>(k.alias);
  }
}

TEST(FontFaces, CjkTextRendersWhereItIsMeasured) {
  TextCanvas c(200, 40, Font(L"微软雅黑", -20));
  const wchar_t* text = L"黄金白银";
  SIZE size;
  GetTextExtentPoint32W(c.dc(), text, 4, &size);
  EXPECT_GE(size.cx, 70);  // four full-width characters
  EXPECT_LE(size.cx, 90);
  TextOutW(c.dc(), 10, 8, text, 4);
  RECT ink = c.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  EXPECT_GE(ink.top, 8);
  EXPECT_LE(ink.bottom, 8 + size.cy);
  // Each character has ink of its own: no missing-glyph boxes that look alike.
  TextCanvas one(40, 40, Font(L"微软雅黑", -20));
  TextCanvas other(40, 40, Font(L"微软雅黑", -20));
  TextOutW(one.dc(), 5, 5, L"黄", 1);
  TextOutW(other.dc(), 5, 5, L"银", 1);
  EXPECT_GT(one.Count(RECT{0, 0, 40, 40}), 30);
  EXPECT_NE(one.Pixels(), other.Pixels());
}

TEST(FontFaces, RealMetricsFollowTheLogFont) {
  TextCanvas cell(10, 10, Font(L"Arial", 20));
  TEXTMETRICW tm;
  GetTextMetricsW(cell.dc(), &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);  // a positive height is the cell height
  TextCanvas em(10, 10, Font(L"Arial", -20));
  GetTextMetricsW(em.dc(), &tm);
  EXPECT_GT(tm.tmHeight, 20);  // a negative one is the character height
  SIZE thin, bold;
  GetTextExtentPoint32W(em.dc(), L"Weight", 6, &thin);
  TextCanvas heavy(10, 10, Font(L"Arial", -20, FW_BOLD));
  GetTextExtentPoint32W(heavy.dc(), L"Weight", 6, &bold);
  EXPECT_GT(bold.cx, thin.cx);
}

TEST(FontFaces, WeightItalicAndUnderlineChangeTheGlyphs) {
  auto draw = [](void (*change)(LOGFONTW&)) {
    LOGFONTW lf = Font(L"Arial", -16);
    change(lf);
    auto c = std::make_unique<TextCanvas>(80, 30, lf);
    TextOutW(c->dc(), 4, 4, L"Gold", 4);
    return c;
  };
  auto plain = draw([](LOGFONTW&) {});
  auto bold = draw([](LOGFONTW& lf) { lf.lfWeight = FW_BOLD; });
  auto italic = draw([](LOGFONTW& lf) { lf.lfItalic = 1; });
  auto underline = draw([](LOGFONTW& lf) { lf.lfUnderline = 1; });
  EXPECT_GT(bold->Count(RECT{0, 0, 80, 30}), plain->Count(RECT{0, 0, 80, 30}));
  EXPECT_NE(italic->Pixels(), plain->Pixels());
  // The underline runs below the baseline across the whole word.
  RECT u = underline->Ink();
  RECT p = plain->Ink();
  EXPECT_GT(u.bottom, p.bottom);
  EXPECT_GT(underline->Count(RECT{p.left, p.bottom, p.right, u.bottom}), (p.right - p.left) / 2);
}

TEST(FontFaces, EscapementTurnsTextUpright) {
  LOGFONTW lf = Font(L"Arial", -16);
  lf.lfEscapement = 900;
  TextCanvas c(60, 120, lf);
  TextOutW(c.dc(), 20, 110, L"Vertical", 8);
  RECT ink = c.Ink();
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
  EXPECT_LE(ink.bottom, 111);  // it runs upwards from the reference point
}
