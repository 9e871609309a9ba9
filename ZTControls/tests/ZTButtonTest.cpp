// The skinned button on the headless backend, with injected input and a
// spy on its parent: the mouse state machine and its messages, the
// disabled state, the caption colour through a click, the font at
// creation, the style table, sizing, the parent destroying the button
// inside its own notifications, and the nine-slice frame by its pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tests/ControlTest.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

// Given as the child id in Make and expected back as the lParam of the button's notifications in
// Seq.
constexpr UINT kId = 1207;
// 80 wide and 28 high. Inside() is host point (30, 40) and Outside() is (140, 40), 40 pixels past
// the right edge on the same row.
constexpr RECT kPlace{20, 30, 100, 58};  // in the host

// The button with its state in reach of the tests.
class CProbeButton : public CZTButton {
 public:
  using CZTButton::m_bBorder;
  using CZTButton::m_bFlat;
  using CZTButton::m_clrBorder;
  using CZTButton::m_clrCurrent;
  using CZTButton::m_clrDisabled;
  using CZTButton::m_clrHover;
  using CZTButton::m_clrNormal;
  using CZTButton::m_clrPressed;
  using CZTButton::m_clrTextCurrent;
  using CZTButton::m_clrTextDisabled;
  using CZTButton::m_clrTextHover;
  using CZTButton::m_clrTextNormal;
  using CZTButton::m_clrTextPressed;
  using CZTButton::m_font;
  using CZTButton::m_nCorner;
  using CZTButton::m_pImgCurrent;
};

class ButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Tests compare the whole recorded sequence, so a message added here would have to appear in
    // the expected lists and carry wParam 0 and the button's id, which Seq checks.
    spy->Only({WM_ZTBUTTON_DOWN, WM_ZTBUTTON_UP, WM_ZTBUTTON_RDOWN, WM_ZTBUTTON_LEAVE, WM_ZTBUTTON_MOVE});
  }
  // The handler goes first, because a test's lambda may refer to locals that are gone by now and
  // destroying the button could still notify the host. The button then goes before the base class
  // takes the rest down.
  void TearDown() override {
    host.onMessage = nullptr;
    button.reset();
    ControlTest::TearDown();
  }

  // Puts a new button in the fixture, destroying any earlier one, so a reference from a previous
  // call is dead afterwards. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  CProbeButton& Make() {
    button = std::make_unique<CProbeButton>();
    EXPECT_TRUE(button->CreateEx(WS_CHILD | WS_VISIBLE, &host, kId));
    button->MoveWindow(&kPlace);
    // Queued work from creation and the move is handled before the spy is cleared. The other way
    // round, late messages could show up in a test's sequence.
    RunUntilIdle();
    spy->Clear();
    return *button;
  }
  // Screen points inside and outside the button.
  POINT Inside() { return OnScreen(host, kPlace.left + 10, kPlace.top + 10); }
  POINT Outside() { return OnScreen(host, kPlace.right + 40, kPlace.top + 10); }

  std::unique_ptr<CProbeButton> button;
};

struct Seen {
  UINT message;
  zt::win::Delivery how;
  bool operator==(const Seen&) const = default;
};

// Reduces each record to its message and way of delivery, after checking that wParam is 0 and
// lParam is the button's id. Tests can then compare order and delivery in one go.
std::vector<Seen> Seq(const MessageSpy& spy) {
  std::vector<Seen> out;
  for (const SpiedMessage& m : spy.Messages()) {
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(kId));
    out.push_back({m.message, m.how});
  }
  return out;
}

constexpr auto kSent = zt::win::Delivery::kSent;
constexpr auto kPosted = zt::win::Delivery::kPosted;

}  // namespace

TEST_F(ButtonTest, AClickSendsDownAndUpAndTheLeaveIsPosted) {
  Make();
  POINT in = Inside();
  MoveTo(in);
  MoveTo(POINT{in.x + 1, in.y});
  // Pressing and releasing where the last move ended keeps the expected list at exactly two moves.
  Press(POINT{in.x + 1, in.y});
  Release(POINT{in.x + 1, in.y});
  MoveTo(Outside());
  EXPECT_EQ(Seq(*spy), (std::vector<Seen>{{WM_ZTBUTTON_MOVE, kSent},
                                          {WM_ZTBUTTON_MOVE, kSent},
                                          {WM_ZTBUTTON_DOWN, kSent},
                                          {WM_ZTBUTTON_UP, kSent},
                                          {WM_ZTBUTTON_LEAVE, kPosted}}));
  MoveTo(in);
  // Coming back in notifies again, so that record is dropped first. The size check below then
  // shows that a right press sends RDOWN and no DOWN with it.
  spy->Clear();
  Press(in, VK_RBUTTON);
  EXPECT_EQ(spy->Count(WM_ZTBUTTON_RDOWN), 1);
  EXPECT_EQ(spy->Messages().size(), 1u);
}

TEST_F(ButtonTest, AReleaseOutsideSendsNoClickAndRestoresTheNormalImage) {
  // Four separate bitmaps let the address in m_pImgCurrent tell which state the button is in.
  Gdiplus::Bitmap normal(6, 6), hover(6, 6), pressed(6, 6), disabled(6, 6);
  CProbeButton& b = Make();
  b.SetImageList(&normal, &hover, &pressed, &disabled);
  POINT in = Inside();
  POINT out = Outside();
  MoveTo(in);
  Press(in);
  EXPECT_EQ(b.m_pImgCurrent, &pressed);
  // The capture taken on the press brings the release to the button although the cursor has left
  // it by then.
  EXPECT_EQ(GetCapture(), b.m_hWnd);
  MoveTo(out);
  Release(out);
  EXPECT_EQ(spy->Count(WM_ZTBUTTON_DOWN), 1);
  EXPECT_EQ(spy->Count(WM_ZTBUTTON_UP), 0);
  EXPECT_EQ(b.m_pImgCurrent, &normal);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, ADisabledButtonSendsNothingAndBothCallsSwitchAlike) {
  Gdiplus::Bitmap normal(6, 6), disabled(6, 6);
  CProbeButton& b = Make();
  b.SetImageList(&normal, &normal, &normal, &disabled);
  b.SetPureTextColor(RGB(1, 2, 3), static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), RGB(90, 90, 90));
  using Switch = void (CZTButton::*)(int);
  // Both calls take an enable flag despite their names: 0 disables and 1 enables. The second pass
  // starts from the enabled state the first one left.
  for (Switch change : {&CZTButton::DisableButton, &CZTButton::EnableButton}) {
    (b.*change)(0);
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_EQ(b.m_pImgCurrent, &disabled);
    EXPECT_EQ(b.m_clrTextCurrent, RGB(90, 90, 90));
    POINT in = Inside();
    MoveTo(in);
    Press(in);
    Release(in);
    Press(in, VK_RBUTTON);
    // The cursor leaves before the button is enabled again, so the normal image and colour are
    // expected below, not the hover ones.
    MoveTo(Outside());
    // The spy is not cleared between passes, so in the second pass this also covers the first
    // pass's switch back to enabled.
    EXPECT_TRUE(spy->Messages().empty());
    (b.*change)(1);
    EXPECT_TRUE(b.IsWindowEnabled());
    EXPECT_EQ(b.m_pImgCurrent, &normal);
    EXPECT_EQ(b.m_clrTextCurrent, RGB(1, 2, 3));
  }
}

TEST_F(ButtonTest, TheCaptionKeepsThePressedColourUntilTheLeave) {
  CProbeButton& b = Make();
  b.SetPureTextColor(RGB(10, 10, 10), static_cast<COLORREF>(-1), RGB(200, 0, 0), static_cast<COLORREF>(-1));
  POINT in = Inside();
  MoveTo(in);
  Press(in);
  EXPECT_EQ(b.m_clrTextCurrent, RGB(200, 0, 0));
  Release(in);
  // The cursor is still over the button, but with a hover colour of -1 the release leaves the
  // pressed colour in place.
  EXPECT_EQ(b.m_clrTextCurrent, RGB(200, 0, 0));
  MoveTo(Outside());
  EXPECT_EQ(b.m_clrTextCurrent, RGB(10, 10, 10));
}

TEST_F(ButtonTest, TheFactoryMakesAVisibleChildTheCallerOwns) {
  Gdiplus::Bitmap normal(6, 6), other(6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) normal.SetPixel(x, y, Gdiplus::Color(255, 250, 0, 0));
  }
  // The result is a raw pointer the caller must delete. Declared after the bitmaps, the button is
  // destroyed before them.
  std::unique_ptr<CZTButton> made(
      CZTButton::GetBtnCtrlEx(L"卖出", RGB(1, 2, 3), RGB(200, 200, 0), 1305, &normal, &other, &other, &other, &host));
  ASSERT_NE(made, nullptr);
  CZTButton& b = *made;
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_EQ(b.GetParent(), &host);
  EXPECT_EQ(b.GetDlgCtrlID(), 1305);
  EXPECT_EQ(b.GetIndex(), 1305);
  EXPECT_TRUE(b.GetStyle() & WS_CLIPSIBLINGS);
  EXPECT_EQ(b.GetButtonText(), CString(L"卖出"));
  b.MoveWindow(0, 0, 30, 20);
  EXPECT_EQ(PixelOf(b, 2, 2), RGB(250, 0, 0));  // the normal image is the current one
  // Without a parent no child can be made.
  EXPECT_EQ(CZTButton::GetBtnCtrlEx(L"x", 0, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(ButtonTest, CreationReplacesAnEarlierFontByFontStyleOne) {
  CProbeButton b;
  LOGFONTW big{};
  // Set before creation and different from the configured font, so the comparison fails if
  // creation leaves the earlier font alone.
  big.lfHeight = -30;
  b.SetFont(big);
  ASSERT_TRUE(b.CreateEx(WS_CHILD | WS_VISIBLE, &host, kId));
  LOGFONTW expected = ZtCfg().GetFontStyle(1);
  // Compares every byte, including those behind the end of the face name, so the font must be a
  // full copy of the configured one.
  EXPECT_EQ(std::memcmp(&b.m_font, &expected, sizeof expected), 0);
  EXPECT_EQ(b.GetIndex(), static_cast<int>(kId));
  b.SetBtnTextFont(-1);  // ignored
  EXPECT_EQ(std::memcmp(&b.m_font, &expected, sizeof expected), 0);
}

TEST_F(ButtonTest, TheStyleTableSetsCornerBorderCaptionAndTheSkinsColours) {
  constexpr COLORREF kKeep = 0x00123456;  // a caption colour that styles without one leave
  // Doubles as the mark for "border off", so a row in this table cannot ask for a black border.
  constexpr COLORREF kNoBorder = 0;
  struct Case {
    int style;
    COLORREF caption;
    int corner;
    COLORREF border;
  } cases[] = {
      {0, kKeep, 0, kNoBorder},
      {1, kKeep, 0, kNoBorder},
      {2, RGB(202, 204, 208), 2, kNoBorder},
      {3, RGB(230, 230, 230), 2, kNoBorder},
      {4, RGB(0, 0, 0), 2, kNoBorder},
      {5, RGB(250, 0, 250), 2, kNoBorder},
      {6, kKeep, 2, RGB(151, 153, 156)},
      {7, RGB(255, 255, 255), 2, kNoBorder},
      {8, RGB(255, 255, 255), 2, kNoBorder},
      {9, RGB(255, 255, 255), 2, kNoBorder},
      {10, RGB(255, 255, 255), 2, kNoBorder},
      {11, RGB(100, 100, 100), 0, RGB(151, 153, 156)},
      {12, RGB(255, 255, 255), 2, kNoBorder},
      {40, kKeep, 2, kNoBorder},
  };
  for (const Case& c : cases) {
    // A new button for each row, because the border stays on once a style has set it; row 12 would
    // otherwise inherit it from row 11.
    CProbeButton b;
    b.SetPureTextColor(kKeep, kKeep, kKeep, kKeep);
    // No row expects 7, so a style that left the corner alone would fail.
    b.SetCornorSize(7);
    EXPECT_TRUE(b.SetButtonStyle(c.style));
    EXPECT_EQ(b.m_nCorner, c.corner) << c.style;
    EXPECT_EQ(b.m_clrTextNormal, c.caption) << c.style;
    EXPECT_EQ(b.m_clrTextHover, c.caption) << c.style;
    EXPECT_EQ(b.m_clrTextCurrent, c.caption) << c.style;
    // Only styles that set a caption colour touch the disabled and pressed ones too.
    if (c.caption != kKeep) {
      EXPECT_EQ(b.m_clrTextDisabled, RGB(106, 133, 119)) << c.style;
      EXPECT_EQ(b.m_clrTextPressed, static_cast<COLORREF>(-1)) << c.style;
    }
    EXPECT_EQ(b.m_bBorder, c.border != kNoBorder ? TRUE : FALSE) << c.style;
    if (c.border != kNoBorder) {
      EXPECT_EQ(b.m_clrBorder, c.border) << c.style;
    }
    // Flat colours are read from the style table at run time, so the rows above hold only what
    // SetButtonStyle adds itself. The disabled colour is the same for every style.
    const TButtonStyle skin = ZtButtonStyle().GetButtonStyle(c.style);
    EXPECT_TRUE(b.m_bFlat) << c.style;
    EXPECT_EQ(b.m_clrNormal, RGB(skin.normal.r, skin.normal.g, skin.normal.b)) << c.style;
    EXPECT_EQ(b.m_clrCurrent, b.m_clrNormal) << c.style;
    EXPECT_EQ(b.m_clrHover, RGB(skin.hot.r, skin.hot.g, skin.hot.b)) << c.style;
    EXPECT_EQ(b.m_clrPressed, RGB(skin.press.r, skin.press.g, skin.press.b)) << c.style;
    EXPECT_EQ(b.m_clrDisabled, RGB(204, 204, 204)) << c.style;
  }
  // The shipped table has colours of its own; beyond it all three are black.
  EXPECT_NE(ZtButtonStyle().GetButtonStyle(2).normal, TRgbBytes{});
  EXPECT_EQ(ZtButtonStyle().GetButtonStyle(40).hot, TRgbBytes{});
  // The border is only ever switched on.
  CProbeButton b;
  b.SetButtonStyle(11);
  b.SetButtonStyle(2);
  EXPECT_TRUE(b.m_bBorder);
}

TEST_F(ButtonTest, PlacementFollowsTheCaptionAndTheImage) {
  UseFakeText();
  CProbeButton& b = Make();
  LOGFONTW font{};
  font.lfHeight = -12;  // 6 pixels a character
  b.SetFont(font);
  b.SetButtonText(L"Buy");
  CRect rc;
  // Without any image: caption + 4 by 2 (no fault).
  b.MoveWindowEx(CPoint(5, 6));
  b.GetWindowRect(&rc);
  host.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(5, 6, 5 + 18 + 4, 6 + 2));
  Gdiplus::Bitmap image(20, 16);
  b.SetImageList(&image, &image, &image, &image);
  b.MoveWindowEx(CPoint(5, 6));
  b.GetWindowRect(&rc);
  host.ScreenToClient(&rc);
  // "Buy" is 3 * 6 = 18 wide, so the width is 18 + 20 + 4 = 42. The height is the image's 16 plus
  // 2.
  EXPECT_EQ(rc, CRect(5, 6, 5 + 18 + 20 + 4, 6 + 18));
  b.MoveToPoint(CPoint(50, 60));
  b.GetWindowRect(&rc);
  host.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(50, 60, 50 + 42, 60 + 18));
  // Captions of any length lay out on one line.
  struct Caption {
    std::wstring text;
    int width;
  } captions[] = {{L"", 0}, {L"a\nb", 12}, {std::wstring(300, L'x'), 1800}};
  // The line break adds neither width nor a second line: "a\nb" measures 12, two characters. The
  // 300 characters give 1800, and UpdateWindow makes the button paint each caption too.
  for (const Caption& c : captions) {
    b.SetButtonText(c.text.c_str());
    b.MoveWindowEx(CPoint(0, 0));
    b.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), c.width + 20 + 4) << c.text.size();
    b.UpdateWindow();
  }
  // The automatic widths below depend on this caption.
  b.SetButtonText(L"Buy");

  struct Case {
    bool right, autoWidth;
    int minWidth;
    CRect want;
  } cases[] = {
      {true, false, 0, CRect(100, 0, 200, 30)},  {true, true, 10, CRect(174, 0, 200, 30)},
      {true, true, 40, CRect(160, 0, 200, 30)},  {false, true, 10, CRect(100, 0, 126, 30)},
      {false, false, 0, CRect(100, 0, 200, 30)},
  };
  // Without autoWidth the whole rectangle is used. With it, "Buy" takes 26 and a larger minimum
  // wins: 40 on the right gives a left edge of 200 - 40 = 160. MoveWindowOnRight keeps the right
  // edge, MoveWindowOnLeft the left one.
  for (const Case& c : cases) {
    CRect given(100, 0, 200, 30);
    int width = c.right ? b.MoveWindowOnRight(given, c.autoWidth, c.minWidth)
                        : b.MoveWindowOnLeft(given, c.autoWidth, c.minWidth);
    EXPECT_EQ(width, c.want.Width());
    b.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(rc, c.want);
  }
}

TEST_F(ButtonTest, TheParentMayDestroyTheButtonInsideItsNotifications) {
  for (UINT during : {WM_ZTBUTTON_DOWN, WM_ZTBUTTON_UP}) {
    for (bool deleteObject : {false, true}) {
      CProbeButton& b = Make();
      // Copied now, because b dangles once the handler has deleted the object.
      HWND hwnd = b.m_hWnd;
      host.onMessage = [&, during, deleteObject](UINT message, WPARAM, LPARAM) {
        if (message != during) return;
        if (deleteObject) {
          // DOWN and UP are sent, not posted, so this deletes the object while its own mouse
          // handler is still on the stack. After sending, the button must not touch its members
          // unless it knows it still exists.
          button.reset();
        } else {
          button->DestroyWindow();
        }
      };
      POINT in = Inside();
      MoveTo(in);
      Press(in);
      // In the DOWN rounds the button is already gone, so this release must cope with a missing
      // target.
      Release(in);
      host.onMessage = nullptr;
      EXPECT_FALSE(IsWindow(hwnd));
      EXPECT_EQ(GetCapture(), nullptr);
      // Deletes the object left over when only the window was destroyed; otherwise it does
      // nothing. The move after it crosses the place where the button was.
      button.reset();
      MoveTo(POINT{in.x + 1, in.y + 1});
    }
  }
}

TEST_F(ButtonTest, NineSlicePiecesComeFromTheirPartsOfTheImage) {
  // A 9x9 skin of nine 3x3 blocks, each its own colour; corner size 3.
  const COLORREF blocks[3][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)},
                                 {RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128)}};
  Gdiplus::Bitmap skin(9, 9);
  for (int y = 0; y < 9; ++y) {
    // Dividing by 3 picks the block: pixel (7, 4) takes blocks[1][2], the right edge.
    for (int x = 0; x < 9; ++x) skin.SetPixel(x, y, OpaqueColor(blocks[y / 3][x / 3]));
  }
  CProbeButton& b = Make();
  b.SetImageList(&skin, &skin, &skin, &skin);
  // Equal to the block size, so the slices are cut exactly where the colours change.
  b.SetCornorSize(3);
  const int w = kPlace.right - kPlace.left;  // 80
  const int h = kPlace.bottom - kPlace.top;  // 28
  struct Probe {
    const char* part;
    int x, y;
    COLORREF want;
  } probes[] = {
      {"top-left corner", 1, 1, blocks[0][0]},        {"top edge", w / 2, 1, blocks[0][1]},
      {"top-right corner", w - 2, 1, blocks[0][2]},   {"left edge", 1, h / 2, blocks[1][0]},
      {"centre", w / 2, h / 2, blocks[1][1]},         {"right edge", w - 2, h / 2, blocks[1][2]},
      {"bottom-left corner", 1, h - 2, blocks[2][0]}, {"bottom edge", w / 2, h - 2, blocks[2][1]},
      {"bottom-right", w - 2, h - 2, blocks[2][2]},   {"centre near its edge", 3, 3, blocks[1][1]},
  };
  // Points 2 pixels in from the far sides, x 78 and y 26, lie inside the 3 pixel border. Point (3,
  // 3) is the first centre pixel and must show no colour blended in from the neighbouring slices.
  for (const Probe& p : probes) EXPECT_EQ(PixelOf(b, p.x, p.y), p.want) << p.part;
  // Flat mode paints the current colour instead.
  b.SetPureButton(1, RGB(9, 99, 199), RGB(9, 99, 199), RGB(9, 99, 199), RGB(9, 99, 199));
  b.Invalidate();
  // The skin would give RGB(0, 255, 255) here. All four flat colours are equal, so the mouse state
  // does not matter.
  EXPECT_EQ(PixelOf(b, w / 2, h / 2), RGB(9, 99, 199));
}
