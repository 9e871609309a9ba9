// The trade-account login dialog on a real display: the host program runs
// it over WebKitGTK under an Xvfb of the test's own; a real click on
// "忘记密码" puts the simulator's deal page in the form's place, and a real
// click on the page's "qw://dealLogin" link brings the form back. A
// screenshot of the page goes to build/snapshots/trade_login_xvfb.png.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "sim/Simulator.h"
#include "ztwnd/shell/tests/PageXvfb.h"

namespace {

using xharness::Clock;

constexpr int kTitle = 35;

// Asks the host until it answers `state`.
bool WaitForState(xharness::Child& host, const std::string& state) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  do {
    host.Send("state");
    if (host.WaitFor(state == "form" ? "form" : "page", 500) == state) return true;
  } while (Clock::now() < until);
  return false;
}

using TradeLoginXvfbTest = xharness::XvfbFixture;

TEST_F(TradeLoginXvfbTest, ForgottenPasswordShowsTheDealPageAndItsLinkBringsTheFormBack) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  ztsim::Simulator sim(ztsim::InProcessOptions(zt_test::SourceDir()));
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  zt_test::ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(zt_shell_test::PreparePageFolder(folder, sim.WebPort()));
  ASSERT_TRUE(zt_test::WriteFile(folder.Path() + "skin.ini",
                                 zt_test::ReadFile(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini")));

  xharness::Child host;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back(std::string("ZT_PROGRAM_DIR=") + folder.Path());
  xharness::Shown shown = xharness::StartShown(host, xharness::ProgramDir() + "/ztwnd_trade_login_host", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 1u);
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  const RECT outer = shown.rects[0];
  EXPECT_EQ(outer.right - outer.left, 454);
  EXPECT_EQ(outer.bottom - outer.top, 284);
  ASSERT_TRUE(WaitForState(host, "form"));

  // "忘记密码" sits at (352, 93 + T) - (454, 117 + T).
  X.Focus(shown.window);
  X.Click(outer.left + 380, outer.top + kTitle + 105);
  ASSERT_TRUE(WaitForState(host, "page"));
  // The page's link, left of where the form's own texts were.
  POINT link{};
  xdriver::Shot shot;
  const RECT page{outer.left + 1, outer.top + kTitle + 1, outer.left + 300, outer.bottom - 1};
  ASSERT_TRUE(zt_shell_test::FindLink(X, page, link, shot)) << "the deal page never showed its link";
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/trade_login_xvfb.png"));
  X.Click(link.x + 10, link.y + 6);
  EXPECT_TRUE(WaitForState(host, "form"));

  host.Send("quit");
  EXPECT_EQ(host.WaitFor("bye", 20000), "bye");
  EXPECT_EQ(host.Stop(10000), 0);
  EXPECT_EQ(X.Errors(), 0);
  sim.Stop();
}

}  // namespace
