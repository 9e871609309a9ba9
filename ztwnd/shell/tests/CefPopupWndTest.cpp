// The popup browser windows on the browser recorder: size, place, style
// and title from the own-scheme address, the page's commands (a nested
// popup, a login, the default browser) and the manager that opens a popup
// per posted address, nested when one is running.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZTControls/tests/ControlTest.h"
#include "platform/web/Recorder.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/Resource.h"
#include "ztwnd/framework/tests/ShownScript.h"
#include "ztwnd/shell/CefPopupWnd.h"
#include "ztwnd/shell/CefPopupWndManager.h"

namespace {

namespace rec = zt::web::recorder;
using ShownPopups = zt_test::ShownScript<CCefPopupWnd>;

constexpr char kPage[] = "http://127.0.0.1:17080/test/help.html";

std::string Address(const std::string& fields) { return "qw://webkitdlg?" + fields + "url=" + kPage; }

class CefPopupTest : public zt_controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    CZtCefBrowser::GlobInit();
  }

  // The popup's browser, once the runtime has made it.
  static CefRefPtr<CefBrowser> Engine(CCefPopupWnd& popup) {
    HWND window = popup.GetBrowser()->GetSafeHwnd();
    zt::headless::RunUntil([&] { return rec::BrowserIn(window) != nullptr; }, 2000);
    return rec::BrowserIn(window);
  }
  // The page of the popup navigates; true when the navigation was cancelled.
  static bool Click(CCefPopupWnd& popup, const std::string& url, rec::Frame frame = rec::Frame::kMain) {
    return rec::Navigate(Engine(popup), url, frame);
  }
  static CString TitleOf(CCefPopupWnd& popup) { return popup.GetTitleBar()->GetTitleText(); }
  static void Close(CWnd& wnd) { wnd.PostMessage(WM_COMMAND, IDCANCEL, 0); }

  // An xdg-open of the test's own that appends each address it is given.
  std::string FakeOpener() {
    std::string bin = zt_test::TempDir() + "bin/";
    std::string out = zt_test::TempDir() + "opened.txt";
    EXPECT_TRUE(zt_test::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZT_OPENER_OUT\"\n"));
    EXPECT_EQ(::chmod((bin + "xdg-open").c_str(), 0755), 0);
    ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    ::setenv("ZT_OPENER_OUT", out.c_str(), 1);
    return out;
  }

  ShownPopups script;
};

TEST_F(CefPopupTest, TheAddressSizesCentresAndStylesThePopupAndTheBrowserFillsBelowTheTitle) {
  struct Case {
    std::string address;
    int width, height;  // of the window
    bool maximisable;
  };
  const Case cases[] = {
      {Address("resize=0;width=600;height=400;"), 602, 35 + 402, false},
      {Address("resize=1;width=760;height=560;"), 762, 35 + 562, true},
      // Larger than the screen: the screen.
      {Address("resize=1;width=99999999;height=2147483647;"), 1920, 1080, true},
  };
  for (const Case& c : cases) {
    CCefPopupWnd popup(IDD_CEF_POPUP_WND, &host, c.address);
    CRect window, browser;
    DWORD style = 0;
    std::vector<std::string> calls;
    script.Then([&](CCefPopupWnd& p) {
      Engine(p);
      p.GetWindowRect(&window);
      p.GetBrowser()->GetWindowRect(&browser);
      style = p.GetStyle();
      calls = rec::Calls();
      Close(p);
    });
    rec::ClearCalls();
    popup.DoModal();
    EXPECT_EQ(window.Size(), CSize(c.width, c.height)) << c.address;
    EXPECT_EQ(window.TopLeft(), CPoint((1920 - c.width) / 2, (1080 - c.height) / 2)) << c.address;
    EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, c.maximisable) << c.address;
    // One pixel of border all round; the title bar above the page.
    EXPECT_EQ(browser, CRect(window.left + 1, window.top + 1 + 35, window.right - 1, window.bottom - 1)) << c.address;
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("CreateBrowser ") + kPage), calls.end());
  }
  EXPECT_EQ(rec::OpenBrowsers(), 0);
}

TEST_F(CefPopupTest, AnAddressWithoutTheOwnFormGetsTheDefaultSizeAndShowsItselfAsThePage) {
  for (const char* address : {"http://127.0.0.1:17080/test/help.html", "", "qw://webkitdlg?resize=1;"}) {
    CCefPopupWnd popup(IDD_CEF_POPUP_WND, &host, address);
    CRect window;
    script.Then([&](CCefPopupWnd& p) {
      p.GetWindowRect(&window);
      Close(p);
    });
    popup.DoModal();
    int width = 0, height = 0;
    ZtCfg::GetUrlDefaultWidhtAndHeight(width, height);
    EXPECT_EQ(window.Size(), CSize(width + 2, 35 + height + 2)) << address;
  }
}

TEST_F(CefPopupTest, TheAddressTitleWinsOverThePageTitle) {
  struct Case {
    std::string address;
    std::wstring page;
    CString shown;
  };
  const Case cases[] = {
      {Address("resize=1;width=600;height=400;title=%E5%B8%AE%E5%8A%A9;"), L"Help page", L"帮助"},
      {Address("resize=1;width=600;height=400;"), L"在线客服", L"在线客服"},
      {Address("resize=1;width=600;height=400;"), L"", L""},
  };
  for (const Case& c : cases) {
    CCefPopupWnd popup(IDD_CEF_POPUP_WND, &host, c.address);
    popup.SetTitleText(L"开启者的标题");
    CString before, after;
    script.Then([&](CCefPopupWnd& p) {
      before = TitleOf(p);
      rec::Title(Engine(p), c.page);
      after = TitleOf(p);
      Close(p);
    });
    popup.DoModal();
    EXPECT_EQ(before, CString(L"开启者的标题"));
    EXPECT_EQ(after, c.shown) << zt::WideToUtf8(c.page);
  }
}

TEST_F(CefPopupTest, PageCommandsNestAPopupReportAUserOrOpenTheDefaultBrowser) {
  const std::string opened = FakeOpener();
  CCefPopupWnd popup(IDD_CEF_POPUP_WND, &host, Address("resize=1;width=600;height=400;"));
  const std::string nestedAddress =
      "qw://webkitdlg?resize=0;width=300;height=200;url=http://127.0.0.1:17080/test/call.html";
  std::vector<bool> cancelled;
  CRect nestedRect;
  HWND outer = nullptr, nestedParent = nullptr;
  std::string nestedPage;
  script.Then([&](CCefPopupWnd& p) {
    outer = p.m_hWnd;
    // Plain pages load; every own-scheme address is cancelled.
    cancelled.push_back(Click(p, "http://127.0.0.1:17080/test/ask.html"));
    cancelled.push_back(Click(p, "qw://unknown?user=x;"));
    cancelled.push_back(Click(p, "qw://openBrowser?url=file:///etc/passwd"));
    cancelled.push_back(Click(p, "QM://openBrowser?url=https://127.0.0.1:17080/web/index.html"));
    // A sub-frame's command is not the page's: nothing happens.
    cancelled.push_back(Click(p, "qw://login?user=frame;", rec::Frame::kSub));
    cancelled.push_back(Click(p, nestedAddress));
  });
  script.Then([&](CCefPopupWnd& nested) {
    nested.GetWindowRect(&nestedRect);
    nestedParent = nested.GetParent()->GetSafeHwnd();
    nestedPage = rec::History(Engine(nested)).empty() ? "" : rec::History(Engine(nested)).back();
    Close(nested);
    // The page's address is UTF-8; the popup keeps it in GBK.
    cancelled.push_back(Click(*static_cast<CCefPopupWnd*>(CWnd::FromHandlePermanent(outer)), "qw://login?user=张三;"));
  });
  EXPECT_EQ(popup.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(cancelled, (std::vector<bool>{false, true, true, true, true, true, true}));
  EXPECT_EQ(nestedRect.Size(), CSize(302, 35 + 202));
  EXPECT_EQ(nestedParent, outer);
  EXPECT_EQ(nestedPage, "http://127.0.0.1:17080/test/call.html");
  // The login ended the popup; the user in GBK; the address last seen kept.
  EXPECT_EQ(popup.GetUser(), zt::WideToGbk(L"张三"));
  EXPECT_EQ(popup.GetUrlText(), "qw://login?user=" + zt::WideToGbk(L"张三") + ";");
  // Only the web address reached the opener.
  // The opener runs apart: its file exists before its line is written.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return !zt_test::ReadFile(opened).empty(); }));
  EXPECT_EQ(zt_test::ReadFile(opened), "https://127.0.0.1:17080/web/index.html\n");
}

TEST_F(CefPopupTest, TheManagerOpensAPopupPerPostWithItsOwnTextAndNestsThoseThatComeDuringOne) {
  CCefPopupWndManager manager;
  ASSERT_TRUE(manager.Create(&host, 77));
  EXPECT_TRUE(CCmdCenter::getInstance()->SendCmdToWnd("CefPopupWndManager?x=1"));
  std::string first = Address("resize=1;width=500;height=300;");
  std::string second = Address("resize=0;width=400;height=200;");
  ASSERT_TRUE(CCefPopupWndManager::PostPopupUrl(manager.m_hWnd, first));
  ASSERT_TRUE(CCefPopupWndManager::PostPopupUrl(manager.m_hWnd, second));
  // The sender's own text may change at once.
  first.assign(first.size(), 'x');

  std::vector<CSize> sizes;
  std::vector<HWND> parents, popups;
  const std::string third = Address("resize=0;width=300;height=100;");
  auto record = [&](CCefPopupWnd& p) {
    CRect rc;
    p.GetWindowRect(&rc);
    sizes.push_back(rc.Size());
    parents.push_back(p.GetParent()->GetSafeHwnd());
    popups.push_back(p.m_hWnd);
  };
  // A modal popup shows once its loop is idle, so the second post, already
  // queued, runs inside the first popup's loop and shows first; closed, the
  // first shows, and a post while it runs nests a third.
  script.Then([&](CCefPopupWnd& p) {
    record(p);
    Close(p);
  });
  script.Then([&](CCefPopupWnd& p) {
    record(p);
    CCefPopupWndManager::PostPopupUrl(manager.m_hWnd, third);
  });
  script.Then([&](CCefPopupWnd& p) {
    record(p);
    for (HWND h : popups) ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  zt::headless::RunUntilIdle();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(sizes, (std::vector<CSize>{{402, 35 + 202}, {502, 35 + 302}, {302, 35 + 102}}));
  // Owned by the top-level window the manager lives in.
  EXPECT_EQ(parents, (std::vector<HWND>{host.m_hWnd, host.m_hWnd, host.m_hWnd}));
}

}  // namespace
