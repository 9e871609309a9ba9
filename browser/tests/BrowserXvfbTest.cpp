// ztbrowser on a real display: the program runs under an Xvfb of the
// test's own (1024 x 768) on the simulator's help page, centred with its
// title bar over the page, and a real click on its close button ends it.
// The screen goes to build/snapshots/ztbrowser_xvfb.png.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "sim/Simulator.h"

namespace fs = std::filesystem;

namespace {

using xharness::Clock;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kTitleBar = 0xE8EAED;  // RGB(232, 234, 237)
constexpr std::uint32_t kPage = 0xF9F9F9;      // the help page's ground

using BrowserXvfbTest = xharness::XvfbFixture;

TEST_F(BrowserXvfbTest, ShowsASimulatorPageUnderItsTitleBarAndClosesByItsButton) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  ztsim::Simulator sim(ztsim::InProcessOptions(zt_test::SourceDir()));
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;

  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* images : {"img0", "img"}) {
    fs::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + images, folder.Path() + images);
  }
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  const std::string address = "qw://x?width=" + std::to_string(kWidth) + ";height=" + std::to_string(kHeight) +
                              ";url=" + sim.WebRoot() + "/web/help.html";
  xharness::Child program;
  ASSERT_TRUE(program.Start({std::string(ZT_BUILD_DIR) + "/bin/ztbrowser", address}, env));

  // Centred across; the title bar's top is looked for down the window's
  // left side (the desktop may place it lower than asked, never higher).
  const int left = (kScreenWidth - kWidth) / 2;
  const int asked = (kScreenHeight - kHeight - 40) / 2;
  auto titleTop = [&](const xdriver::Shot& shot) {
    for (int y = asked; y + kHeight <= kScreenHeight; ++y) {
      if (shot.At(left + 20, y) == kTitleBar && shot.At(left + 20, y + 39) == kTitleBar) return y;
    }
    return -1;
  };
  xdriver::Shot shot;
  int top = -1;
  const auto until = Clock::now() + std::chrono::seconds(60);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shot = X.Screenshot();
    top = titleTop(shot);
  } while ((top < 0 || shot.At(left + 400, top + 540) != kPage) && Clock::now() < until);
  ASSERT_GE(top, asked);
  EXPECT_EQ(shot.At(left + 400, top + 540), kPage) << std::hex << shot.At(left + 400, top + 540);
  EXPECT_NE(shot.At(left + 20, top + 41), kTitleBar);  // the bar is 40 pixels high, the page below it
  EXPECT_NE(shot.At(left - 5, top + 20), kTitleBar);   // the window starts where it should
  EXPECT_NE(shot.At(left + kWidth + 5, top + 20), kTitleBar);
  fs::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/ztbrowser_xvfb.png"));

  // The close button, the rightmost 45 x 35 of the title bar.
  X.Click(left + kWidth - 22, top + 17);
  const auto closed = Clock::now() + std::chrono::seconds(20);
  int status = -1;
  while (Clock::now() < closed) {
    int raw = 0;
    if (::waitpid(program.pid, &raw, WNOHANG) == program.pid) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      program.pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(X.Errors(), 0);
}

}  // namespace
