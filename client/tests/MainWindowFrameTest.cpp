// The main window's frame on the headless screen (1920 x 1080, work area
// 1920 x 1040): the keyed resize frame with its border, the thick frame
// that only a window smaller than the screen has, the minimum tracking
// size, maximising on the work area, and the About entry of its system menu.
#include <gtest/gtest.h>

#include "client/tests/MainWindowTesting.h"
#include "platform/base/testing/Picture.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/tests/ShownScript.h"

namespace {

using zt_client_test::MainWindowTest;

class MainFrameTest : public MainWindowTest {
 protected:
  CRect WindowRect() const {
    CRect r;
    dlg->GetWindowRect(&r);
    return r;
  }
  bool ThickFrame() const { return (dlg->GetStyle() & WS_THICKFRAME) != 0; }
};

TEST_F(MainFrameTest, TheKeyedFrameAndItsBorder) {
  ASSERT_TRUE(ThickFrame());
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
  const zt_test::Picture picture = zt_test::PictureOf(dlg->m_hWnd);
  ASSERT_EQ(CSize(picture.width, picture.height), WindowRect().Size());
  const int fx = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER);
  const int fy = GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYBORDER);
  ASSERT_GT(fx, 1);
  // The strips are the key colour, so they show the desktop through.
  for (POINT p : {POINT{0, 0}, POINT{fx - 2, picture.height / 2}, POINT{picture.width / 2, picture.height - 1},
                  POINT{picture.width - 1, fy - 2}}) {
    EXPECT_EQ(picture.At(p.x, p.y), 0u) << p.x << "," << p.y;
  }
  // The one-pixel border around the client area.
  const COLORREF border = ZtCfg().GetColor("clrBorder");
  const std::uint32_t argb = 0xFF000000u | (std::uint32_t{GetRValue(border)} << 16) |
                             (std::uint32_t{GetGValue(border)} << 8) | GetBValue(border);
  EXPECT_EQ(picture.At(fx - 1, picture.height / 2), argb);
  EXPECT_EQ(picture.At(picture.width / 2, fy - 1), argb);
  EXPECT_EQ(picture.At(picture.width - fx, picture.height / 2), argb);
}

TEST_F(MainFrameTest, SizeLimitsMaximiseAndRestore) {
  // Smaller than the screen: resizable, but not below 1200 x 720.
  dlg->MoveWindow(10, 10, 900, 500);
  EXPECT_EQ(WindowRect(), CRect(10, 10, 1210, 730));
  EXPECT_TRUE(ThickFrame());

  dlg->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(dlg->IsZoomed());
  EXPECT_FALSE(ThickFrame());
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(WindowRect(), CRect(work));
  CRect client;
  dlg->GetClientRect(&client);
  EXPECT_EQ(client.Size(), CRect(work).Size());  // no frame left

  dlg->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(dlg->IsZoomed());
  EXPECT_TRUE(ThickFrame());
  EXPECT_EQ(WindowRect(), CRect(10, 10, 1210, 730));

  // A window restored from the minimised state goes back to maximised
  // without its thick frame.
  dlg->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  dlg->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(dlg->IsIconic());
  dlg->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(dlg->IsZoomed());
  EXPECT_FALSE(ThickFrame());
  EXPECT_EQ(WindowRect(), CRect(work));
}

TEST_F(MainFrameTest, TheSystemMenuOpensTheAboutBox) {
  CMenu* menu = dlg->GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  CString entry;
  ASSERT_GT(menu->GetMenuString(IDM_ABOUTBOX, entry, MF_BYCOMMAND), 0);
  EXPECT_EQ(entry.Str(), L"关于 ZTClient(&A)...");

  std::wstring title;
  zt_test::ShownScript<CDialog> script;
  script.Then([&](CDialog& about) {
    CString text;
    about.GetWindowText(text);
    title = text.Str();
    about.EndDialog(IDOK);
  });
  dlg->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0);
  EXPECT_EQ(title, L"关于 ZTClient");
  EXPECT_TRUE(dlg->IsWindowVisible());
}

}  // namespace
