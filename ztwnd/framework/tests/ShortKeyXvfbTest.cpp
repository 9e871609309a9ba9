// Short keys on a real X server: the probe program runs under an Xvfb of the
// test's own with the GTK backend and a short-key file of its program
// folder; key events typed through XTest reach its accelerators, which run
// a command-bus command and a navigation step.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using ShortKeyXvfb = xharness::XvfbFixture;

TEST_F(ShortKeyXvfb, RealKeyEventsRunTheirCommands) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  zt_test::ProgramFolder folder;
  ASSERT_TRUE(zt_test::WriteFile(folder.Cfg("config.json"), R"({"ShortKey": {"cfgpath": "keys.json"}})"));
  ASSERT_TRUE(zt_test::WriteFile(folder.Cfg("keys.json"), R"({
    "Ctrl+Shift+F5": {"desc": "bus", "Fn": true, "cmd": "probe?key=F5"},
    "Ctrl+.": {"desc": "multi-period page", "Fn": true, "cmd": {"m_PageType": 10}}
  })"));

  xharness::Child probe;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  xharness::Shown shown = xharness::StartShown(probe, xharness::ProgramDir() + "/ztwnd_shortkey_probe", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  X.Focus(shown.window);  // no window manager here

  X.Key(XK_F5, true, true);
  EXPECT_EQ(probe.WaitFor("cmd"), "cmd key=F5");
  X.Key(XK_period, true);
  EXPECT_EQ(probe.WaitFor("step"), "step 10");
  // Without Shift, F5 is no short key: the next line is the step of the dot.
  X.Key(XK_F5, true);
  X.Key(XK_period, true);
  EXPECT_EQ(probe.WaitFor("", 10000), "step 10");

  probe.Send("quit");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(5000), 0);
}
