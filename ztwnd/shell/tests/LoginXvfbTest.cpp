// The quote-account login window on a real X server: the probe program
// runs under an Xvfb of the test's own with the GTK backend against the
// in-process simulator; a click opens the proxy dialog over it and
// another closes it; real keys type the account, Tab moves to the
// password, and Enter logs in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "sim/Simulator.h"

namespace {

using LoginXvfbTest = xharness::XvfbFixture;

// The proxy dialog: 341 x 164 dialog units.
constexpr int kProxyWidth = 512;
constexpr int kProxyHeight = 267;

TEST_F(LoginXvfbTest, TypedKeysLogInAgainstTheSimulator) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  ztsim::Simulator sim(ztsim::InProcessOptions(zt_test::SourceDir()));
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures,
                                              folder.Path() + pictures);
  }
  std::filesystem::copy_file(zt_test::SourceDir() + "ztwnd/trade/ship/skin.ini", folder.Path() + "skin.ini");

  xharness::Child probe;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back(std::string("ZT_PROGRAM_DIR=") + folder.Path());
  ASSERT_TRUE(probe.Start({xharness::ProgramDir() + "/ztwnd_login_probe", std::to_string(sim.QuotePort())}, env));
  ASSERT_EQ(probe.WaitFor("backend", 60000), "backend gtk");
  std::istringstream ready(probe.WaitFor("ready", 60000).substr(5));
  unsigned long window = 0;
  RECT account{};
  RECT proxy{};
  ready >> window >> account.left >> account.top >> account.right >> account.bottom >> proxy.left >> proxy.top >>
      proxy.right >> proxy.bottom;
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(X.WaitViewable(window, 10000));

  // "代理设置" opens the proxy dialog above the login window, which stays
  // on top of every other window; its "取消" closes it.
  X.Click((proxy.left + proxy.right) / 2, (proxy.top + proxy.bottom) / 2);
  xdriver::TopWindow dialog;
  xdriver::Shot shot;
  ASSERT_TRUE(X.WaitScreen(
      [&](const xdriver::Shot& s) {
        const std::vector<xdriver::TopWindow> shown = X.Windows();
        if (shown.empty() || shown[0].width != kProxyWidth || shown[0].height != kProxyHeight) return false;
        dialog = shown[0];
        // Its white ground shows where it lies over the dark login window.
        return s.At(dialog.x + dialog.width / 2, dialog.y + dialog.height - 60) == 0xFFFFFFu;
      },
      shot, 20000))
      << "no proxy dialog over the login window";
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "login_proxy_xvfb.png"));
  X.Click(dialog.x + dialog.width - 20 - 45, dialog.y + dialog.height - 16 - 15);  // "取消"
  ASSERT_TRUE(X.WaitScreen(
      [&](const xdriver::Shot&) {
        const std::vector<xdriver::TopWindow> shown = X.Windows();
        return std::none_of(shown.begin(), shown.end(), [&](const xdriver::TopWindow& w) { return w.id == dialog.id; });
      },
      shot, 10000));

  X.Click((account.left + account.right) / 2, (account.top + account.bottom) / 2);
  X.Type("demo");
  X.Key(0xff09);  // Tab
  X.Type("demo123");
  X.Key(0xff0d);  // Return
  EXPECT_EQ(probe.WaitFor("told ztclientDlg", 20000), "told ztclientDlg?Event=QuoteLoginEvent");
  EXPECT_EQ(probe.WaitFor("result", 20000), "result 1 demo");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(10000), 0);
  EXPECT_EQ(X.Errors(), 0);
  sim.Stop();
}

}  // namespace
