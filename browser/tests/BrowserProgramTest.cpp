// The stand-alone browser's window on the headless screen (1920 x 1080):
// placed from its command line, the title bar and its buttons laid out,
// the maximise icon following the window state, own-scheme navigations
// swallowed, no taskbar button, and a missing address.
#include <gtest/gtest.h>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/tests/ControlTest.h"
#include "browser/ZtBrowserDlg.h"
#include "platform/base/testing/Picture.h"

// Sets up the module state that Open switches to through AfxGetStaticModuleState, under the name
// the program itself uses.
ZT_DEFINE_MODULE_STATE(L"ztbrowser")

namespace {

// The url comes last and has no closing semicolon, so this line also covers a value that ends with
// the command line.
constexpr char kCommandLine[] =
    "/opt/zt/ztbrowser qw://x?width=800;height=600;url=http://127.0.0.1:17080/web/index.html";

class BrowserProgramTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Must run before Open, which creates the dialog from its template id.
    RegisterBrowserResources();
  }

  // The window, made as the program makes it but modeless.
  std::unique_ptr<CztbrowserDlg> Open(const std::string& commandLine) {
    auto dlg = std::make_unique<CztbrowserDlg>(commandLine);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(dlg->Create(CztbrowserDlg::kTemplateId));
    // Lets the messages posted during creation run, so the tests measure the window after its
    // layout has settled.
    zt::headless::RunUntilIdle();
    return dlg;
  }

  static CRect ScreenRect(CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect;
  }
};

TEST_F(BrowserProgramTest, TheCommandLinePlacesTheWindowUnderItsTitleBar) {
  auto dlg = Open(kCommandLine);
  EXPECT_EQ(std::wstring(dlg->Parameters().url), L"http://127.0.0.1:17080/web/index.html");
  // Centred across: (1920 - 800) / 2 = 560. Down, the 40 pixels of the title bar are taken off as
  // well: (1080 - 600 - 40) / 2 = 220. The far corner is then 560 + 800 = 1360 and 220 + 600 =
  // 820.
  EXPECT_EQ(ScreenRect(dlg.get()), CRect(560, 220, 1360, 820));

  CRect client;
  dlg->GetClientRect(&client);
  CBrowserTitleWnd* title = dlg->TitleBar();
  EXPECT_EQ(title->GetDlgCtrlID(), static_cast<int>(CztbrowserDlg::kTitleBarId));
  CRect bar = ScreenRect(title);
  dlg->ScreenToClient(&bar);
  EXPECT_EQ(bar, CRect(0, 0, client.right, 40));
  CRect page = ScreenRect(dlg->Browser());
  dlg->ScreenToClient(&page);
  EXPECT_EQ(page, CRect(0, 40, client.right, client.bottom));
  EXPECT_EQ(dlg->Browser()->GetDlgCtrlID(), static_cast<int>(CztbrowserDlg::kBrowserId));

  for (int i = 0; i < 3; ++i) {
    CZTButton* button = title->Button(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetDlgCtrlID(), 1000 + i);
    CRect place = ScreenRect(button);
    title->ScreenToClient(&place);
    // Three buttons of 45 x 35 stand flush with the right edge: button 0 starts 135 pixels from
    // it, button 2 ends on it.
    EXPECT_EQ(place, CRect(client.right - 135 + 45 * i, 0, client.right - 90 + 45 * i, 35)) << i;
  }

  // No taskbar button.
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtr(dlg->m_hWnd, GWL_EXSTYLE));
  // Masking both styles checks two things at once: the tool window style is set and the one that
  // forces a taskbar button is clear.
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), WS_EX_TOOLWINDOW);
  EXPECT_TRUE(zt_test::MatchesPicture(dlg->m_hWnd, "ztbrowser"));
  dlg->DestroyWindow();
}

TEST_F(BrowserProgramTest, MaximisingSwapsTheIconAndRestoringSwapsItBack) {
  auto dlg = Open(kCommandLine);
  CBrowserTitleWnd* title = dlg->TitleBar();
  ASSERT_NE(title->MaximiseImage(), nullptr);
  ASSERT_NE(title->RestoreImage(), nullptr);
  EXPECT_EQ(title->MaximiseIcon(), title->MaximiseImage());

  // Button 1, as its click reports itself.
  title->SendMessage(WM_ZTBUTTON_UP, 0, 1);
  EXPECT_TRUE(dlg->IsZoomed());
  EXPECT_EQ(title->MaximiseIcon(), title->RestoreImage());
  // The buttons must move with the wider bar; the last one ends one pixel short of the window's
  // outer edge.
  EXPECT_EQ(ScreenRect(title->Button(2)).right, ScreenRect(dlg.get()).right - 1);
  title->SendMessage(WM_ZTBUTTON_UP, 0, 1);
  EXPECT_FALSE(dlg->IsZoomed());
  EXPECT_EQ(title->MaximiseIcon(), title->MaximiseImage());
  // Restoring has to bring back the exact place from before, not just the size.
  EXPECT_EQ(ScreenRect(dlg.get()), CRect(560, 220, 1360, 820));

  // A double click on the bar does the same.
  title->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 20));
  EXPECT_TRUE(dlg->IsZoomed());
  EXPECT_EQ(title->MaximiseIcon(), title->RestoreImage());
  title->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 20));
  EXPECT_FALSE(dlg->IsZoomed());

  title->SendMessage(WM_ZTBUTTON_UP, 0, 0);
  EXPECT_TRUE(dlg->IsIconic());
  title->SendMessage(WM_ZTBUTTON_UP, 0, 7);  // no such button
  EXPECT_TRUE(::IsWindow(dlg->m_hWnd));
  // Close ends the dialog (a modeless one is hidden, a modal run returns).
  title->SendMessage(WM_ZTBUTTON_UP, 0, 2);
  zt::headless::RunUntilIdle();
  EXPECT_FALSE(::IsWindowVisible(dlg->m_hWnd));
  dlg->DestroyWindow();
}

TEST_F(BrowserProgramTest, OwnSchemeNavigationsAreSwallowed) {
  auto dlg = Open(kCommandLine);
  // A result of 1 swallows the navigation, 0 lets it go on. Both own schemes match in either case
  // and with nothing after them, while "qw:/" lacks the second slash and passes as an ordinary
  // address.
  const struct {
    const wchar_t* address;
    LRESULT result;
  } cases[] = {
      {L"qw://openBrowser?url=http://x/", 1},
      {L"QM://fold?status=open", 1},
      {L"Qw://", 1},
      {L"http://127.0.0.1:17080/web/index.html", 0},
      {L"qw:/", 0},
      {L"about:blank", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dlg->SendMessage(WM_CEF_BEFORE_BROWSE, reinterpret_cast<WPARAM>(c.address), 0), c.result) << c.address;
  }
  dlg->DestroyWindow();
}

TEST_F(BrowserProgramTest, ACommandLineWithoutAnAddressOrItsUrlLoadsNothing) {
  // The first line has no address argument at all, the second has one without a url; both must end
  // in an empty url and a window that still opens.
  for (const char* line : {"/opt/zt/ztbrowser", "/opt/zt/ztbrowser qw://x?width=800;height=600;"}) {
    auto dlg = Open(line);
    EXPECT_EQ(std::wstring(dlg->Parameters().url), L"") << line;
    EXPECT_FALSE(dlg->Browser()->IsSetUrl()) << line;
    EXPECT_TRUE(::IsWindow(dlg->m_hWnd));
    dlg->DestroyWindow();
  }
}

}  // namespace
