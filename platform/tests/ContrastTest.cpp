// Text followed from where it is drawn onto the window that shows it, and
// judged against the pixels behind it: through a memory context blitted
// onto a child, by GDI+ straight on the window, on a disabled child, and
// gone once drawing covers it; text cut off by a window too small; and
// texts whose ink runs together.
#include "platform/base/testing/Contrast.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "platform/base/testing/TestWindows.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"

namespace {

using zt_test::TextContrast;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Paints white, then `text` in `ink`, through a memory context; with
// `border`, a line of the ink's colour along the bottom edge.
zt_test::Handler BufferedText(const std::wstring* text, const COLORREF* ink, UINT place = DT_VCENTER | DT_LEFT,
                              bool border = false) {
  return [text, ink, place, border](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, rc.right, rc.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(mem, &rc, white);
    DeleteObject(white);
    if (!text->empty()) {
      SetBkMode(mem, TRANSPARENT);
      SetTextColor(mem, *ink);
      DrawTextW(mem, text->c_str(), -1, &rc, DT_SINGLELINE | place);
    }
    if (border) {
      HBRUSH line = CreateSolidBrush(*ink);
      RECT bottom{0, rc.bottom - 1, rc.right, rc.bottom};
      FillRect(mem, &bottom, line);
      DeleteObject(line);
    }
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    EndPaint(hwnd, &ps);
    return 0;
  };
}

class ContrastTest : public zt_test::WindowTest {};

TEST_F(ContrastTest, TextIsJudgedOnTheWindowThatShowsIt) {
  struct Case {
    const char* what;
    COLORREF ink;
    bool enabled;
    bool readable;
  };
  const Case cases[] = {
      {"dark grey on white", RGB(80, 80, 80), true, true},
      {"light grey on white", RGB(170, 170, 170), true, false},
      {"white on white", kWhite, true, false},
      {"mid grey on white, disabled", RGB(148, 148, 148), false, true},
      {"light grey on white, disabled", RGB(190, 190, 190), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::gdi::TextSpy spy;
    HWND top = zt_test::MakePopup(RECT{0, 0, 200, 80});
    const std::wstring text = L"委托价格";
    COLORREF ink = c.ink;
    HWND child = zt_test::MakeChild(top, RECT{10, 10, 190, 40}, 1, BufferedText(&text, &ink));
    EnableWindow(child, c.enabled ? TRUE : FALSE);
    UpdateWindow(top);
    const std::vector<TextContrast> texts = zt_test::TextContrasts(top, spy);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"委托价格");
    // In the top-level's coordinates: the child's place.
    EXPECT_GE(texts[0].box.left, 10);
    EXPECT_GE(texts[0].box.top, 10);
    EXPECT_LE(texts[0].box.bottom, 40);
    EXPECT_EQ(texts[0].ground, kWhite);
    EXPECT_EQ(texts[0].disabled, !c.enabled);
    EXPECT_EQ(static_cast<bool>(zt_test::AllTextReadable(top, spy)), c.readable) << texts[0].ratio;
    DestroyWindow(top);
  }
}

TEST_F(ContrastTest, GdiPlusTextCountsAndCoveredTextIsGone) {
  zt::gdi::TextSpy spy;
  std::wstring text = L"12.50";
  COLORREF ink = RGB(0, 0, 0);
  HWND top = zt_test::MakePopup(RECT{0, 0, 200, 80});
  HWND child = zt_test::MakeChild(top, RECT{0, 0, 200, 40}, 1, BufferedText(&text, &ink));
  UpdateWindow(top);
  {
    HDC dc = GetDC(top);
    Gdiplus::Graphics g(dc);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::wcscpy(lf.lfFaceName, L"Microsoft Yahei");
    Gdiplus::Font font(dc, &lf);
    Gdiplus::SolidBrush yellow(Gdiplus::Color(255, 250, 240, 120));
    g.DrawString(L"持仓", -1, &font, Gdiplus::RectF(10, 50, 100, 20), nullptr, &yellow);
    ReleaseDC(top, dc);
  }
  std::vector<TextContrast> texts = zt_test::TextContrasts(top, spy);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, L"持仓");
  EXPECT_EQ(texts[1].ink, RGB(250, 240, 120));
  EXPECT_LT(texts[1].ratio, zt_test::kReadableContrast);  // yellow on white

  // The child repainted without its text: only the GDI+ text is left.
  text.clear();
  RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  texts = zt_test::TextContrasts(top, spy);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"持仓");
  DestroyWindow(top);
}

// Cut off: ink that reaches an edge where the line box was cut; a box
// clipping only the line spacing above and below the glyphs leaves it whole.
TEST_F(ContrastTest, TextRunningIntoAnEdgeOfItsWindowIsCutOff) {
  struct Case {
    const char* what;
    RECT child;
    UINT place;
    std::vector<std::string> cutAt;
    bool border = false;
  };
  const Case cases[] = {
      {"room enough", RECT{10, 10, 190, 40}, DT_VCENTER | DT_LEFT, {}},
      {"only the line's spacing clipped", RECT{10, 10, 190, 24}, DT_VCENTER | DT_LEFT, {}},
      {"only the spacing clipped, at a border line", RECT{10, 10, 190, 24}, DT_VCENTER | DT_LEFT, {}, true},
      {"too low", RECT{10, 10, 190, 17}, DT_TOP | DT_LEFT, {"bottom"}},
      {"too narrow", RECT{10, 10, 40, 40}, DT_VCENTER | DT_LEFT, {"right"}},
      {"right-aligned in too narrow", RECT{10, 10, 40, 40}, DT_VCENTER | DT_RIGHT, {"left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::gdi::TextSpy spy;
    HWND top = zt_test::MakePopup(RECT{0, 0, 200, 80});
    const std::wstring text = L"委托价格";
    const COLORREF ink = RGB(40, 40, 40);
    zt_test::MakeChild(top, c.child, 1, BufferedText(&text, &ink, c.place, c.border));
    UpdateWindow(top);
    const std::vector<TextContrast> texts = zt_test::TextContrasts(top, spy);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(texts[0].cutAt.begin(), texts[0].cutAt.end()), c.cutAt);
    EXPECT_EQ(static_cast<bool>(zt_test::AllTextWhole(top, spy)), c.cutAt.empty());
    DestroyWindow(top);
  }
}

// Apart: two labels in a chart's 12-pixel font, the second `dy` below the
// first, on a dark ground; a grid line of the first's colour may cross
// both line boxes between them.
TEST_F(ContrastTest, LabelsWhoseInkRunsTogetherOverlap) {
  struct Case {
    const char* what;
    float dy;
    Gdiplus::ARGB second;
    bool rule;
    bool apart;
  };
  constexpr Gdiplus::ARGB kGrey = 0xFFB4BCC8;
  constexpr Gdiplus::ARGB kPurple = 0xFFC77DE8;
  const Case cases[] = {
      {"a row apart", 16, kGrey, false, true},
      {"a row apart across a grid line", 16, kGrey, true, true},
      {"close, glyph edges in each other's line box, two colours", 11, kPurple, false, true},
      {"closer than a glyph's height", 6, kGrey, false, false},
      {"closer than a glyph's height, two colours", 6, kPurple, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zt::gdi::TextSpy spy;
    HWND top = zt_test::MakePopup(RECT{0, 0, 200, 80});
    UpdateWindow(top);
    HDC dc = GetDC(top);
    {
      Gdiplus::Graphics g(dc);
      Gdiplus::SolidBrush ground(Gdiplus::Color(255, 20, 23, 28));
      g.FillRectangle(&ground, 0, 0, 200, 80);
      if (c.rule) {
        Gdiplus::Pen pen{Gdiplus::Color{kGrey}};
        g.DrawLine(&pen, 0.0f, 10.5f + c.dy, 200.0f, 10.5f + c.dy);
      }
      LOGFONTW lf{};
      lf.lfHeight = -12;
      std::wcscpy(lf.lfFaceName, L"Microsoft Yahei");
      Gdiplus::Font font(dc, &lf);
      Gdiplus::SolidBrush first(Gdiplus::Color{kGrey});
      Gdiplus::SolidBrush second(Gdiplus::Color{c.second});
      g.DrawString(L"981.72", -1, &font, Gdiplus::RectF(20, 10, 60, 20), nullptr, &first);
      g.DrawString(L"979.25", -1, &font, Gdiplus::RectF(24, 10 + c.dy, 60, 20), nullptr, &second);
    }
    ReleaseDC(top, dc);
    ASSERT_EQ(zt_test::TextContrasts(top, spy).size(), 2u);
    EXPECT_EQ(static_cast<bool>(zt_test::AllTextApart(top, spy)), c.apart) << zt_test::AllTextApart(top, spy).message();
    DestroyWindow(top);
  }
}

}  // namespace
