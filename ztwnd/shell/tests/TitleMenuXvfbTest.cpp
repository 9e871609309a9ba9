// The title bar's menus on a real X server: the probe program runs under an
// Xvfb of the test's own with the GTK backend; a real click on "分析" opens
// the native menu and a real click on its second line, "K线图", makes the
// K-line step. The menu's lines are found on a screenshot by their ink;
// the screenshot goes to build/snapshots/title_menu_xvfb.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

namespace {

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return d;
}

// The vertical bands of text below `top` between x0 and x1: the rows that
// hold pixels far from the area's commonest colour, grouped.
std::vector<std::pair<int, int>> TextBands(const xdriver::Shot& shot, int x0, int x1, int top, int bottom) {
  std::map<std::uint32_t, int> counts;
  for (int y = top; y < bottom && y < shot.height; ++y) {
    for (int x = x0; x < x1 && x < shot.width; ++x) ++counts[shot.At(x, y)];
  }
  std::uint32_t ground = 0;
  int most = 0;
  for (const auto& [colour, n] : counts) {
    if (n > most) {
      most = n;
      ground = colour;
    }
  }
  std::vector<std::pair<int, int>> bands;
  for (int y = top; y < bottom && y < shot.height; ++y) {
    bool ink = false;
    for (int x = x0; x < x1 && x < shot.width && !ink; ++x) ink = Distance(shot.At(x, y), ground) > 200;
    if (!ink) continue;
    if (!bands.empty() && bands.back().second >= y - 2) {
      bands.back().second = y;
    } else {
      bands.emplace_back(y, y);
    }
  }
  return bands;
}

using TitleMenuXvfb = xharness::XvfbFixture;

TEST_F(TitleMenuXvfb, ARealClickOpensTheAnalysisMenuAndItsKLineLineMakesTheStep) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* pictures : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + pictures, folder.Path() + pictures);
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
    lines = TextBands(shot, button.left + 12, button.left + 60, button.bottom + 2, button.bottom + 400);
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
