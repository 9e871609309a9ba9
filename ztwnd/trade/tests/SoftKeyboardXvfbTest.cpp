// The soft keyboard on a real X server: the probe program runs under an
// Xvfb of the test's own with the GTK backend; clicks made through XTest on
// the pad's keys type into a password edit's real text, and Backspace
// takes the last digit back.
#include <gtest/gtest.h>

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
  xharness::Shown shown = xharness::StartShown(probe, xharness::ProgramDir() + "/ztwnd_softkeyboard_probe",
                                               x.ProgramEnvironment());
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 11u);
  std::istringstream pad(probe.WaitFor("pad").substr(4));
  unsigned long padWindow = 0;
  std::string digits;
  pad >> padWindow >> digits;
  ASSERT_EQ(digits.size(), 10u);
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  ASSERT_TRUE(X.WaitViewable(padWindow, 10000));

  auto click = [&](size_t key) {
    const RECT& r = shown.rects[key];
    X.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  const std::string typed = "9051";
  for (char d : typed) click(digits.find(d));
  click(10);  // Backspace
  click(digits.find('7'));
  // Clicks are asynchronous: ask until the last one has arrived.
  std::string text;
  for (int tries = 0; tries < 50 && text != "text 9057 ****"; ++tries) {
    probe.Send("read");
    text = probe.WaitFor("text");
  }
  EXPECT_EQ(text, "text 9057 ****");

  probe.Send("quit");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(5000), 0);
}
