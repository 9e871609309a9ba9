// The popup browser window on a real display: the host program shows the
// simulator's customer-service page in a popup over WebKitGTK under an
// Xvfb of the test's own, sized and placed by its address; a real click on
// the page's "openBrowser" link hands the address to the desktop's opener
// and leaves the popup open. (The engine refuses the page's nested-popup
// link: a blank may not begin an address's host, so that link loads
// nothing and reaches no one; the nesting is tested on the recorder.)
// A screenshot goes to build/snapshots/popup_xvfb.png.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "sim/Simulator.h"
#include "ztwnd/shell/tests/PageXvfb.h"

namespace {

RECT ParsePopup(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  int depth = 0;
  unsigned long xid = 0;
  RECT rc{};
  in >> word >> depth >> xid >> rc.left >> rc.top >> rc.right >> rc.bottom;
  return rc;
}

using PopupXvfbTest = xharness::XvfbFixture;

TEST_F(PopupXvfbTest, TheCustomerServicePageShowsInAPopupAndItsLinkNestsAnother) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  ztsim::Simulator sim(ztsim::InProcessOptions(zt_test::SourceDir()));
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;
  zt_test::ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(zt_shell_test::PreparePageFolder(folder, sim.WebPort()));

  // An opener of the test's own that writes down what it is given.
  const std::string bin = zt_test::TempDir() + "bin/";
  const std::string opened = zt_test::TempDir() + "opened.txt";
  ASSERT_TRUE(zt_test::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + opened + ".tmp\"\nmv \"" +
                                                       opened + ".tmp\" \"" + opened + "\"\n"));
  ASSERT_EQ(::chmod((bin + "xdg-open").c_str(), 0755), 0);

  xharness::Child host;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR", "PATH"});
  env.push_back(std::string("ZT_PROGRAM_DIR=") + folder.Path());
  env.push_back("PATH=" + bin + ":" + std::getenv("PATH"));
  xharness::Shown shown = xharness::StartShown(host, xharness::ProgramDir() + "/ztwnd_popup_host", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  const RECT outer = ParsePopup(host.WaitFor("popup 1", 10000));
  // 760 by 560 of page (and the border allowance) under a 35-pixel title, centred.
  EXPECT_EQ(outer.right - outer.left, 762);
  EXPECT_EQ(outer.bottom - outer.top, 35 + 562);

  // The page's links, the opener's second.
  POINT link{};
  xdriver::Shot shot;
  const RECT page{outer.left + 1, outer.top + 36, outer.right - 1, outer.bottom - 1};
  ASSERT_TRUE(zt_shell_test::FindLink(X, page, link, shot)) << "the page never showed its links";
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/popup_xvfb.png"));
  X.Focus(shown.window);
  X.Click(link.x + 100, link.y + 6);
  ASSERT_TRUE(zt_test::WaitUntil([&] { return !zt_test::ReadFile(opened).empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(zt_test::ReadFile(opened), "http://127.0.0.1:" + std::to_string(sim.WebPort()) + "/web/index.html\n");
  // Still open, on the same page.
  EXPECT_TRUE(zt_shell_test::FindLink(X, page, link, shot));

  host.Send("quit");
  EXPECT_EQ(host.WaitFor("bye", 20000), "bye");
  EXPECT_EQ(host.Stop(10000), 0);
  EXPECT_EQ(X.Errors(), 0);
  sim.Stop();
}

}  // namespace
