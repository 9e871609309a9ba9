// The title bar's menus on a real X server: the probe program runs under an
// Xvfb of the test's own with the GTK backend; a real click on "分析" opens
// the native menu and a real click on its second line, "K线图", makes the
// K-line step. The menu's lines are found on a screenshot by their ink;
// the screenshot goes to build/snapshots/title_menu_xvfb.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

namespace {

using TitleMenuXvfb = xharness::XvfbFixture;

TEST_F(TitleMenuXvfb, ARealClickOpensTheAnalysisMenuAndItsKLineLineMakesTheStep) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures,
                                              folder.Path() + pictures);
  }

  xharness::Child probe;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  xharness::Shown shown = xharness::StartShown(probe, xharness::ProgramDir() + "/ztwnd_title_menu_probe", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 1u);
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  const RECT button = shown.rects[0];

  X.Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  std::vector<std::pair<int, int>> lines;
  xdriver::Shot shot;
  for (int attempt = 0; attempt < 50 && lines.size() < 7; ++attempt) {
    shot = X.Screenshot();
    lines = xdriver::TextBands(shot, button.left + 12, button.left + 60, button.bottom + 2, button.bottom + 400);
  }
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/title_menu_xvfb.png"));
  ASSERT_GE(lines.size(), 7u) << "the menu's seven lines";
  X.Click(button.left + 36, (lines[1].first + lines[1].second) / 2);
  EXPECT_EQ(probe.WaitFor("step"), "step 3 1");
  ASSERT_TRUE(X.WaitPopup(false, 10000));

  probe.Send("quit");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(5000), 0);
}

}  // namespace
