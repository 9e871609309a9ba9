// The browser on a real display: the host program runs under an Xvfb of
// the test's own with a CZtCefBrowser over WebKitGTK showing a page of its
// program folder. A real click on an own-scheme link reaches the host; the
// page's title does; a cookie set through the browser window is read back
// from the engine's store; a key the page leaves comes to the browser
// window. A screenshot goes to build/snapshots/.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "ztcef/tests/BrowserHostLayout.h"

namespace {

using xharness::Clock;

constexpr char kCommand[] = "qw://openBrowser?url=http://127.0.0.1:17080/test/index.html";
constexpr std::uint32_t kLinkColour = 0xC0392B;

std::string Page() {
  return std::string(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>行情资讯</title>
<style>
  body { margin: 0; background: #f4f7fb; font-family: "Noto Sans CJK SC", sans-serif; color: #1f2d3d; }
  #cmd { position: absolute; left: 24px; top: 24px; width: 260px; height: 56px; line-height: 56px;
         background: #c0392b; color: #ffffff; text-align: center; text-decoration: none; font-size: 20px; }
  h1 { position: absolute; left: 24px; top: 100px; margin: 0; font-size: 26px; }
  p { position: absolute; left: 24px; top: 150px; margin: 0; font-size: 16px; }
</style></head>
<body>
  <a id="cmd" href=")") +
         kCommand + R"(">打开行情页面</a>
  <h1>黄金 Au(T+D) 今日行情</h1>
  <p>上海黄金交易所 · 最新价 452.36 · 涨跌 +1.28</p>
</body></html>
)";
}

using BrowserXvfbTest = xharness::XvfbFixture;

TEST_F(BrowserXvfbTest, APageLoadsInTheHostAndItsLinksTitleAndCookiesReachTheProgram) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  ASSERT_TRUE(zt_test::WriteFile(folder.Path() + "pages/start.html", Page()));
  const std::string page = "file://" + folder.Path() + "pages/start.html";

  xharness::Child host;
  std::vector<std::string> env = x.ProgramEnvironment({"GTK_IM_MODULE", "ZT_PROGRAM_DIR"});
  env.push_back("GTK_IM_MODULE=gtk-im-context-simple");  // no input-method daemon here
  env.push_back(std::string("ZT_PROGRAM_DIR=") + folder.Path());
  xharness::Shown shown = xharness::StartShown(host, xharness::ProgramDir() + "/ztcef_browser_host", env);
  ASSERT_EQ(shown.error, "");
  const unsigned long xid = shown.window;
  ASSERT_TRUE(X.WaitViewable(xid, 10000));

  // The first load of the main address goes by the host; then the title.
  EXPECT_TRUE(host.WaitForLine("browse " + page, 60000));
  EXPECT_TRUE(host.WaitForLine("title 行情资讯", 60000));

  // The page shows at the browser window's place: the link's colour there,
  // the host's own ground around it.
  const RECT& w = host_layout::kWindow;
  const RECT& b = host_layout::kBrowser;
  const int linkX = w.left + b.left + 24 + 10;  // inside the link, clear of its text
  const int linkY = w.top + b.top + 24 + 10;
  xdriver::Shot shot;
  auto until = Clock::now() + std::chrono::seconds(30);
  do {
    shot = X.Screenshot();
    if (shot.At(linkX, linkY) == kLinkColour) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < until);
  ASSERT_EQ(shot.At(linkX, linkY), kLinkColour) << std::hex << shot.At(linkX, linkY);
  const std::uint32_t ground = 0x1F3A5F;
  EXPECT_EQ(shot.At(w.left + 4, w.top + 4), ground);
  EXPECT_EQ(shot.At(w.left + b.left - 4, w.top + b.top + 100), ground);
  EXPECT_NE(shot.At(w.left + b.left + 4, w.top + b.top + 4), ground);

  // A real click on the link: the host gets the exact address and answers 1,
  // so nothing loads and the page stays.
  X.Focus(xid);
  X.Click(linkX, linkY);
  EXPECT_TRUE(host.WaitForLine(std::string("browse ") + kCommand, 30000));
  host.Send("back");
  EXPECT_EQ(host.WaitFor("back"), "back 0");

  // The page has the keyboard now; a key its scripts leave is posted to the
  // browser window as WM_KEYDOWN.
  X.Click(w.left + b.left + 400, w.top + b.top + 300);
  X.Key(0xFFBF);  // F2
  EXPECT_EQ(host.WaitFor("key", 30000), "key " + std::to_string(VK_F2));

  // The login cookie set through the window, read back from the engine.
  host.Send("cookie token-42;x");
  std::string cookies;
  until = Clock::now() + std::chrono::seconds(20);
  while (cookies.find("ztsession=token-42;x") == std::string::npos && Clock::now() < until) {
    host.Send("cookies");
    cookies = host.WaitFor("cookies", 10000);
  }
  EXPECT_EQ(cookies, "cookies ztsession=token-42;x");

  shot = X.Screenshot();
  EXPECT_EQ(shot.At(linkX, linkY), kLinkColour);
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/browser_xvfb.png"));

  host.Send("quit");
  EXPECT_EQ(host.WaitFor("bye", 20000), "bye");
  EXPECT_EQ(host.Stop(10000), 0);
  EXPECT_EQ(X.Errors(), 0);
}

}  // namespace
