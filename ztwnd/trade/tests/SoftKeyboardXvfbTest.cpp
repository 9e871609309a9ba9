// The soft keyboard on a real X server: the probe program runs under an
// Xvfb of the test's own with the GTK backend; clicks made through XTest on
// the pad's keys type into a password edit's real text, and Backspace
// takes the last digit back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <string>

#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using SoftKeyboardXvfb = xharness::XvfbFixture;

TEST_F(SoftKeyboardXvfb, ClicksOnThePadTypeTheDigits) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  xharness::Child probe;
  xharness::Shown shown =
      xharness::StartShown(probe, xharness::ProgramDir() + "/ztwnd_softkeyboard_probe", x.ProgramEnvironment());
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 11u);
  std::istringstream pad(probe.WaitFor("pad").substr(4));
  unsigned long padWindow = 0;
  std::string digits;
  pad >> padWindow >> digits;
  ASSERT_EQ(digits.size(), 10u);
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  ASSERT_TRUE(X.WaitViewable(padWindow, 10000));

  // Clicks are asynchronous: each is awaited in what the edit holds before
  // the next, so that a lost click shows where it was lost.
  auto shows = [&](const std::string& want) {
    std::string text;
    for (int tries = 0; tries < 100 && text != want; ++tries) {
      if (tries > 0) usleep(20000);
      probe.Send("read");
      text = probe.WaitFor("text");
    }
    return text;
  };
  auto click = [&](size_t key, const std::string& want) {
    const RECT& r = shown.rects[key];
    X.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(shows(want), want);
  };
  click(digits.find('9'), "text 9 *");
  click(digits.find('0'), "text 90 **");
  click(digits.find('5'), "text 905 ***");
  click(10, "text 90 **");  // Backspace
  click(digits.find('7'), "text 907 ***");
  click(digits.find('1'), "text 9071 ****");

  probe.Send("quit");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(5000), 0);
}
