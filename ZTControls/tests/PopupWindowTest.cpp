// The popup window base and its title bar on the headless backend: the
// system buttons by the popup's styles and what they send, the maximise
// icon through maximise and restore, the drag and the double click, added
// buttons with their tips, repainting, the dividing line, the title
// height, the border, the DrawTitle hook and a popup shown twice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ZTControls/tests/ControlTest.h"
#include "platform/base/testing/Picture.h"
#include "ztbase/config/ZtCfg.h"

using namespace zt::headless;
using zt_controls_test::ControlTest;

namespace {

constexpr COLORREF kRed = RGB(250, 0, 0);

// The icon a button shows (a protected member of every CZTButton).
struct IconOf : CZTButton {
  // Naming the member through the derived struct satisfies the protected access rule, yet the
  // resulting pointer has the type of a CZTButton member. It can therefore be applied to any
  // button, not just to an IconOf.
  static Gdiplus::Image* Of(const CZTButton& button) { return button.*(&IconOf::m_pIcon); }
};

// A popup whose steps run once it is shown, and which may draw over its title.
class CTestPopup : public CPopupWindow {
 public:
  // Runs from the message loop each time the dialog has been initialised, so twice for a popup run
  // modally twice. Left empty, it does nothing.
  std::function<void(CTestPopup&)> onShown;
  std::function<void(CTitleBar*, CDC*)> onDrawTitle;

  void DrawTitle(CTitleBar* title, CDC* pDC) override {
    if (onDrawTitle) onDrawTitle(title, pDC);
  }

 protected:
  static constexpr UINT WM_SHOWN = WM_APP + 50;
  BOOL OnInitDialog() override {
    CPopupWindow::OnInitDialog();
    // Posted rather than sent: the step must wait until OnInitDialog has returned and the message
    // loop is running. A step that closes the popup from inside the initialisation would come too
    // early.
    PostMessage(WM_SHOWN);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWN) {
      if (onShown) onShown(*this);
      return 0;
    }
    return CPopupWindow::WindowProc(message, wParam, lParam);
  }
};

class PopupTest : public ControlTest {
 protected:
  void TearDown() override {
    // The popup is owned by the fixture's host window, so it goes before the base class takes the
    // fixture down.
    popup.reset();
    ControlTest::TearDown();
  }
  // A shown modeless popup of 300 x 163 pixels with the given box styles.
  CTestPopup& Make(DWORD boxes) {
    tmpl.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | boxes;
    tmpl.cx = 200;
    tmpl.cy = 100;
    popup = std::make_unique<CTestPopup>();
    EXPECT_TRUE(popup->CreateIndirect(&tmpl, &host));
    RunUntilIdle();
    spy->Watch(popup->m_hWnd);
    spy->Clear();
    return *popup;
  }
  // Valid once Make has run; before that there is no popup to ask.
  CTitleBar& Bar() { return *popup->GetTitleBar(); }
  // A rectangle of a bar's child in the bar's coordinates.
  CRect InBar(CWnd& child) {
    CRect rc;
    child.GetWindowRect(&rc);
    Bar().ScreenToClient(&rc);
    return rc;
  }
  POINT OnBar(int x, int y) { return OnScreen(Bar(), x, y); }
  // Takes the button's place from the screen at the time of the call, so it must already be laid
  // out and visible.
  void ClickOn(CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    MoveTo(rc.CenterPoint());
    Press(rc.CenterPoint());
    Release(rc.CenterPoint());
  }
  // A skin image as the cache holds it.
  static Gdiplus::Image* Skin(const char* path) {
    Gdiplus::Image* image = CImageOpt::AddImage(std::string(path));
    CImageOpt::DelImage(image);  // the bar holds it meanwhile
    return image;
  }

  DLGTEMPLATEEX tmpl;
  std::unique_ptr<CTestPopup> popup;
};

}  // namespace

// Either box style brings both buttons into view, and the one whose style is missing is disabled
// and wears its "down" picture. With neither style both are hidden. The close button is there in
// all four cases.
TEST_F(PopupTest, TheSystemButtonsFollowThePopupsBoxStyles) {
  struct Case {
    DWORD boxes;
    bool shown[2];  // minimise, maximise
    bool enabled[2];
    const char* icon[2];
  } cases[] = {
      {0, {false, false}, {false, false}, {"img0/window/miniwindow_down.png", "img0/window/bigwindows_down.png"}},
      {WS_MINIMIZEBOX,
       {true, true},
       {true, false},
       {"img0/window/miniwindow_nor.png", "img0/window/bigwindows_down.png"}},
      {WS_MAXIMIZEBOX,
       {true, true},
       {false, true},
       {"img0/window/miniwindow_down.png", "img0/window/bigwindows_nor.png"}},
      {WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       {true, true},
       {true, true},
       {"img0/window/miniwindow_nor.png", "img0/window/bigwindows_nor.png"}},
  };
  for (const Case& c : cases) {
    Make(c.boxes);
    CRect bar;
    Bar().GetClientRect(&bar);
    // Right to left from the bar's edge, close first; 34 wide, 34 high less the line.
    int x = bar.right;
    CZTButton* close = Bar().GetSysBtn(CTitleBar::kClose);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->IsWindowVisible());
    EXPECT_EQ(close->GetDlgCtrlID(), 1002);
    x -= 34;
    EXPECT_EQ(InBar(*close), CRect(x, 0, x + 34, 33)) << c.boxes;
    // Maximise comes first because it sits next to the close button; the order of this loop is the
    // order on the bar from right to left.
    for (int i : {CTitleBar::kMaximize, CTitleBar::kMinimize}) {
      CZTButton* button = Bar().GetSysBtn(i);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetDlgCtrlID(), 1000 + i);
      EXPECT_EQ(button->GetIndex(), i);
      EXPECT_EQ(button->IsWindowVisible() != FALSE, c.shown[i]) << c.boxes << " " << i;
      EXPECT_EQ(button->IsWindowEnabled() != FALSE, c.enabled[i]) << c.boxes << " " << i;
      EXPECT_EQ(IconOf::Of(*button), Skin(c.icon[i])) << c.boxes << " " << i;
      if (c.shown[i]) {
        x -= 34;
        EXPECT_EQ(InBar(*button), CRect(x, 0, x + 34, 33)) << c.boxes << " " << i;
      }
    }
  }
}

// The buttons work by sending WM_SYSCOMMAND to the popup. The same middle button sends SC_MAXIMIZE
// or SC_RESTORE depending on the popup's state, and its icon changes with that state.
TEST_F(PopupTest, TheSystemButtonsCommandThePopupAndTheMaximiseIconFollows) {
  CTestPopup& p = Make(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  spy->Only({WM_SYSCOMMAND});
  CZTButton& maximise = *Bar().GetSysBtn(CTitleBar::kMaximize);
  ClickOn(maximise);
  EXPECT_TRUE(p.IsZoomed());
  CRect rc;
  p.GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 1920, 1040));
  EXPECT_EQ(IconOf::Of(maximise), Skin("img0/window/ui_kit_03.png"));
  ClickOn(maximise);
  EXPECT_FALSE(p.IsZoomed());
  EXPECT_EQ(IconOf::Of(maximise), Skin("img0/window/bigwindows_nor.png"));
  ClickOn(*Bar().GetSysBtn(CTitleBar::kMinimize));
  EXPECT_TRUE(p.IsIconic());
  // Restored directly and not through a button, so no second SC_RESTORE joins the recorded
  // commands. The popup has to be back before its close button can be clicked.
  p.ShowWindow(SW_RESTORE);
  RunUntilIdle();
  ClickOn(*Bar().GetSysBtn(CTitleBar::kClose));
  std::vector<WPARAM> commands;
  for (const SpiedMessage& m : spy->Messages()) commands.push_back(m.wParam);
  EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE, SC_CLOSE}));
  // Closed as a cancel: a modeless popup is hidden by it.
  EXPECT_FALSE(p.IsWindowVisible());
}

TEST_F(PopupTest, PressingTheTitleBarDragsThePopupAndADoubleClickMaximisesOnlyWithTheBox) {
  CTestPopup& p = Make(WS_MAXIMIZEBOX);
  CRect before;
  p.GetWindowRect(&before);
  POINT start = OnBar(120, 15);
  // The drag ends 40 right of and 25 below its start, and the popup must have moved by exactly
  // that with its size unchanged. The capture must be free again afterwards.
  MouseDown(start.x, start.y);
  MoveMouse(start.x + 20, start.y + 5);
  MoveMouse(start.x + 40, start.y + 25);
  MouseUp(start.x + 40, start.y + 25);
  RunUntilIdle();
  CRect after;
  p.GetWindowRect(&after);
  EXPECT_EQ(after, CRect(before.left + 40, before.top + 25, before.right + 40, before.bottom + 25));
  EXPECT_EQ(GetCapture(), nullptr);

  POINT title = OnBar(120, 15);
  DoubleClick(title.x, title.y);
  RunUntilIdle();
  EXPECT_TRUE(p.IsZoomed());
  // The point is worked out anew because maximising moved the bar on the screen; the old one may
  // no longer lie on it.
  title = OnBar(120, 15);
  DoubleClick(title.x, title.y);
  RunUntilIdle();
  EXPECT_FALSE(p.IsZoomed());
  p.GetWindowRect(&before);
  // Restoring returns to the dragged place, not to the one the popup was created at.
  EXPECT_EQ(before, after);

  // This destroys the first popup, so p must not be used from here on.
  CTestPopup& fixed = Make(WS_MINIMIZEBOX);
  title = OnBar(120, 15);
  DoubleClick(title.x, title.y);
  RunUntilIdle();
  EXPECT_FALSE(fixed.IsZoomed());
}

TEST_F(PopupTest, AddedButtonsAreLaidOutReportAndShowTheirTips) {
  // The tip waits for a timer; with the clock in the test's hands it fires on Advance instead of
  // after real time.
  ManualClock clock;
  CTestPopup& p = Make(0);
  spy->Only({WM_TITLEBAR_BUTTONUP, WM_SYSCOMMAND});
  // The buttons belong to the test. The bar is given plain pointers and the index each one reports
  // under.
  CZTButton own, closer, ignored;
  own.CreateEx(WS_CHILD | WS_VISIBLE, &Bar(), 7);
  own.SetIndex(5);
  closer.CreateEx(WS_CHILD | WS_VISIBLE, &Bar(), 8);
  closer.SetIndex(2);
  ignored.CreateEx(WS_CHILD | WS_VISIBLE, &Bar(), 9);
  Bar().AddBtn(5, &own);
  // The first button keeps index 5, as the click on it shows below; neither this call nor the null
  // one after it may disturb the layout.
  Bar().AddBtn(5, &ignored);  // the index is taken
  Bar().AddBtn(6, nullptr);
  Bar().AddBtn(2, &closer);
  Bar().SetBtnRc(5, CRect(200, 5, 224, 29));
  Bar().SetBtnRc(2, CRect(170, 5, 194, 29));
  EXPECT_EQ(InBar(own), CRect(0, 0, 0, 0));  // the layout runs from the posted WM_SIZE
  RunUntilIdle();
  EXPECT_EQ(InBar(own), CRect(200, 5, 224, 29));
  EXPECT_EQ(InBar(closer), CRect(170, 5, 194, 29));

  Bar().SetBtnToolTip(5, L"代理设置");
  CRect rc;
  own.GetWindowRect(&rc);
  MoveTo(POINT{rc.left + 5, rc.top + 5});
  MoveTo(POINT{rc.left + 6, rc.top + 6});
  clock.Advance(USER_TIMER_MINIMUM);
  RunUntilIdle();
  CZTInfoTip* tip = nullptr;
  ::EnumWindows(
      [](HWND h, LPARAM found) -> BOOL {
        // The tip is known by its C++ type. FromHandlePermanent gives null for a window without a
        // CWnd object, and the cast passes that null on, so foreign windows are skipped. The
        // lambda captures nothing and therefore gets the result's address through found.
        if (auto* t = dynamic_cast<CZTInfoTip*>(CWnd::FromHandlePermanent(h)))
          *reinterpret_cast<CZTInfoTip**>(found) = t;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsWindowVisible());

  ClickOn(own);
  ASSERT_EQ(spy->Count(WM_TITLEBAR_BUTTONUP), 1);
  // The message carries the button's index, 5, and not its control id, 7.
  EXPECT_EQ(spy->Last(WM_TITLEBAR_BUTTONUP).lParam, 5);
  Bar().ShowBtn(5, SW_HIDE);
  EXPECT_FALSE(own.IsWindowVisible());

  // Index 2 is the close button's.
  ClickOn(closer);
  EXPECT_EQ(spy->Count(WM_SYSCOMMAND), 1);
  EXPECT_EQ(spy->Last(WM_SYSCOMMAND).wParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_FALSE(p.IsWindowVisible());
  Bar().RemoveToolTip(5);
}

TEST_F(PopupTest, OnlyThePopupsTitleSetterRepaintsTheBar) {
  CTestPopup& p = Make(0);
  // Clears any paint still pending, so that an update rectangle seen later can come from the
  // setters alone.
  Bar().UpdateWindow();
  Bar().SetTitleText(L"委托");
  EXPECT_FALSE(Bar().GetUpdateRect(nullptr));
  EXPECT_EQ(Bar().GetTitleText(), CString(L"委托"));
  p.SetTitleText(L"撤单");
  EXPECT_TRUE(Bar().GetUpdateRect(nullptr));
  EXPECT_EQ(Bar().GetTitleText(), CString(L"撤单"));
}

TEST_F(PopupTest, TheDividingLineTakesItsWidthOffTheButtonsAndTheCentring) {
  // Solid red, so that a single pixel tells where the logo's top edge lies.
  Gdiplus::Bitmap logo(10, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) logo.SetPixel(x, y, Gdiplus::Color(255, 250, 0, 0));
  }
  CTestPopup& p = Make(0);
  Bar().SetTitleIcon(&logo);
  struct Case {
    bool shown;
    int width;
    int buttonHeight;
    int logoTop;
  } cases[] = {{false, 5, 34, 12}, {true, 5, 29, 10}, {true, 1, 33, 12}};
  int width = 300;
  for (const Case& c : cases) {
    // Mind the argument: true makes the line visible, false takes it away.
    p.HideDividingLine(c.shown);
    p.SetDividingLine(c.width, RGB(0, 0, 200));
    // Each round is one pixel wider than the last, because a move to the same size would send no
    // size message and leave the old layout.
    p.MoveWindow(100, 100, ++width, 160);  // the layout runs at the next size
    RunUntilIdle();
    EXPECT_EQ(InBar(*Bar().GetSysBtn(CTitleBar::kClose)).Height(), c.buttonHeight) << c.shown << c.width;
    EXPECT_EQ(PixelOf(Bar(), 7, c.logoTop), kRed) << c.shown << c.width;
    EXPECT_NE(PixelOf(Bar(), 7, c.logoTop - 1), kRed) << c.shown << c.width;
    // The line is drawn along y = 35 - width.
    EXPECT_EQ(PixelOf(Bar(), 60, 35 - c.width) == RGB(0, 0, 200), c.shown) << c.shown << c.width;
  }
  // Without the logo shown nothing is drawn there.
  p.CancleMxtLogo(true);
  Bar().Invalidate();
  EXPECT_NE(PixelOf(Bar(), 7, 12), kRed);
  // The logo is a local of this test while the popup lives until TearDown, so the bar must let go
  // of it first.
  Bar().SetTitleIcon(nullptr);
}

TEST_F(PopupTest, TheTitleIs35HighUntilSetAndTheNewHeightComesWithTheNextSize) {
  CTestPopup& p = Make(0);
  EXPECT_EQ(p.GetTitleHeight(), 35);
  CRect rc;
  Bar().GetWindowRect(&rc);
  CRect client;
  p.GetClientRect(&client);
  EXPECT_EQ(rc.Size(), CSize(client.Width(), 35));
  // The setter just stores the height: the getter reports 50 at once, while the bar's window stays
  // at 35 until the popup changes size.
  p.SetTitleHeight(50);
  EXPECT_EQ(p.GetTitleHeight(), 50);
  Bar().GetWindowRect(&rc);
  EXPECT_EQ(rc.Height(), 35);
  p.MoveWindow(100, 100, 320, 200);
  Bar().GetWindowRect(&rc);
  EXPECT_EQ(rc.Height(), 50);
  // A negative height falls back to the default of 35.
  p.SetTitleHeight(-3);
  EXPECT_EQ(p.GetTitleHeight(), 35);
}

TEST_F(PopupTest, TheBorderIsPaintedInTheSkinColourExceptWhileMaximised) {
  CTestPopup& p = Make(WS_MAXIMIZEBOX);
  const COLORREF border = ZtCfg().GetColor("clrBorder");
  // Takes a new picture on each call, so it shows the state at that moment. Rows lie one after
  // another, hence y * width + x. The picture has red in the high colour byte and a COLORREF has
  // it in the low one, so 0xFFFA0000 becomes RGB(250, 0, 0).
  auto at = [&](int x, int y) {
    zt_test::Picture shot = zt_test::PictureOf(p.m_hWnd);
    std::uint32_t argb = shot.argb[static_cast<size_t>(y) * shot.width + x];
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  };
  RunUntilIdle();
  CRect rc;
  p.GetWindowRect(&rc);
  EXPECT_EQ(at(0, 80), border);
  EXPECT_EQ(at(rc.Width() - 1, 80), border);
  EXPECT_EQ(at(150, rc.Height() - 1), border);
  EXPECT_EQ(at(150, 0), border);
  EXPECT_EQ(at(150, 80), RGB(232, 234, 237));  // the flat background
  // Activation leaves it as it is.
  EXPECT_TRUE(p.SendMessage(WM_NCACTIVATE, FALSE, 0));
  EXPECT_EQ(at(0, 80), border);

  // Maximised: what lies under the frame stays.
  p.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  RunUntilIdle();
  p.GetWindowRect(&rc);
  {
    // A window context reaches the frame as well as the client area. The red is a marker: if
    // either message below painted a border, the edge pixels would no longer be red.
    CWindowDC dc(&p);
    dc.FillSolidRect(0, 0, rc.Width(), rc.Height(), kRed);
  }
  // A region value of 1 asks for the whole frame, so nothing is left out because of clipping.
  p.SendMessage(WM_NCPAINT, 1, 0);
  p.SendMessage(WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(at(0, 80), kRed);
  EXPECT_EQ(at(rc.Width() - 1, 80), kRed);
  EXPECT_EQ(at(150, rc.Height() - 1), kRed);
}

TEST_F(PopupTest, ADrawTitleOverrideDrawsAfterLogoAndTitleInTheBarsCoordinates) {
  CTestPopup& p = Make(0);
  CTitleBar* seen = nullptr;
  p.onDrawTitle = [&](CTitleBar* title, CDC* pDC) {
    seen = title;
    // Covers x 5 to 34 and y 5 to 24. Red at (10, 10), where the logo lies, shows that the hook
    // draws last, and (5, 5) against (4, 4) shows that its origin is the bar's corner.
    pDC->FillSolidRect(5, 5, 30, 20, kRed);  // over the logo at (7, 7)
  };
  p.SetTitleText(L"止盈止损");
  EXPECT_EQ(PixelOf(Bar(), 10, 10), kRed);
  EXPECT_EQ(PixelOf(Bar(), 5, 5), kRed);
  EXPECT_NE(PixelOf(Bar(), 4, 4), kRed);
  EXPECT_EQ(seen, &Bar());
}

TEST_F(PopupTest, APopupRunsModallyAgainAfterItClosedAndGivesItsImagesBack) {
  tmpl.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  tmpl.cx = 200;
  tmpl.cy = 100;
  // Taken before the popup exists, so the count includes nothing of its own.
  const int cachedBefore = CImageOpt::GetCachedCount();
  CTestPopup again;
  again.InitModalIndirect(&tmpl, &host);
  // Set once, before there is a window. The text must reach the bar when it is created and still
  // be there for the second run.
  again.SetTitleText(L"设置");
  for (int run = 0; run < 2; ++run) {
    int titleHeight = 0;
    // Runs inside DoModal's own loop. The click on the close button ends that loop; without it
    // DoModal would not return.
    again.onShown = [&](CTestPopup& self) {
      CRect rc;
      self.GetTitleBar()->GetWindowRect(&rc);
      titleHeight = rc.Height();
      CRect close;
      self.GetTitleBar()->GetSysBtn(CTitleBar::kClose)->GetWindowRect(&close);
      MouseDown(close.CenterPoint().x, close.CenterPoint().y);
      MouseUp(close.CenterPoint().x, close.CenterPoint().y);
    };
    EXPECT_EQ(again.DoModal(), IDCANCEL) << run;
    EXPECT_EQ(titleHeight, 35);
    EXPECT_EQ(again.GetTitleBar()->GetTitleText(), CString(L"设置"));
    // Between the runs the bar object lives on with its text but without a window, and each run
    // has to give back all the images it loaded, not just the last one.
    EXPECT_EQ(again.GetTitleBar()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CImageOpt::GetCachedCount(), cachedBefore) << run;
  }
}
