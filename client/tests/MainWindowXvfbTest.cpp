// The main window as a real GTK window under an Xvfb of the test's own:
// its keyed frame strips are cut from the native window (the screen shows
// what lies below), maximising fills the work area, and restoring brings
// back the window and its frame as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

namespace {

// Room for the main window above its least size, 1200 x 720.
class MainWindowXvfb : public xharness::XvfbFixture {
 protected:
  MainWindowXvfb() : XvfbFixture(1400, 900) {}
};

constexpr std::uint32_t kDesktop = 0x808080;

// The pixels across the frame on each side, from 5 outside the window to 5
// inside: the cut strips, the border line, the client's edge (away from the
// rolling news, whose page may still be loading).
std::vector<std::uint32_t> FrameCut(const xdriver::Shot& shot, const RECT& w) {
  std::vector<std::uint32_t> out;
  const int midX = w.left + 300;
  const int midY = (w.top + w.bottom) / 2;
  for (int d = -5; d < 5; ++d) {
    out.push_back(shot.At(w.left + d, midY));
    out.push_back(shot.At(w.right - 1 - d, midY));
    out.push_back(shot.At(midX, w.top + d));
    out.push_back(shot.At(midX, w.bottom - 1 - d));
  }
  return out;
}

RECT ReadRect(std::istringstream& in) {
  RECT r{};
  in >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

TEST_F(MainWindowXvfb, TheKeyedFrameIsCutMaximisingFillsTheWorkAreaAndRestoringBringsItBack) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  X.PaintDesktop(kDesktop);
  zt_test::ProgramFolder folder;
  folder.CopyShippedCfg();
  for (const char* images : {"img0", "img"}) {
    std::filesystem::create_directory_symlink(zt_test::SourceDir() + "cfg/images/" + images, folder.Path() + images);
  }
  xharness::Child probe;
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back("ZT_PROGRAM_DIR=" + folder.Path());
  xharness::Shown shown = xharness::StartShown(probe, xharness::ProgramDir() + "/ztclient_main_probe", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 1u);
  const RECT w = shown.rects[0];
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  ASSERT_TRUE(X.WaitPlaced(shown.window, w.left, w.top, w.right - w.left, w.bottom - w.top, 10000));

  // The frame strip shows what is beside the window, not the key colour;
  // the client area is the window's own.
  const int midY = (w.top + w.bottom) / 2;
  const int midX = (w.left + w.right) / 2;
  const int titleY = w.top + 20;  // in the title bar
  xdriver::Shot shot;
  std::vector<std::uint32_t> last;
  for (int i = 0; i < 100; ++i) {
    shot = X.Screenshot();
    // Painted: neither the desktop nor the fresh window's white, in the
    // title and at every edge of the client, alike in two shots in a row
    // (a loaded machine paints the panes one by one).
    const std::vector<std::uint32_t> cut = FrameCut(shot, w);
    const bool white = std::find(cut.begin(), cut.end(), 0xFFFFFFu) != cut.end();
    if (shot.At(midX, titleY) != shot.At(w.left - 5, titleY) && shot.At(midX, titleY) != 0xFFFFFFu && !white &&
        cut == last) {
      break;
    }
    last = cut;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(shot.At(midX, titleY), shot.At(w.left - 5, titleY));
  ASSERT_NE(shot.At(midX, titleY), 0xFFFFFFu);
  EXPECT_EQ(shot.At(w.left, midY), shot.At(w.left - 5, midY));
  EXPECT_EQ(shot.At(w.right - 1, midY), shot.At(w.right + 5, midY));
  EXPECT_EQ(shot.At(midX, w.top), shot.At(midX, w.top - 5));
  EXPECT_NE(shot.At(w.left, midY), 0x170000u);
  EXPECT_EQ(shot.At(w.left, midY), kDesktop);
  xdriver::SavePng(shot, zt_test::SnapshotDir() + "main_xvfb.png");
  const std::vector<std::uint32_t> frame = FrameCut(shot, w);

  // The place the probe reports, and the native window there too.
  auto expectAt = [&](const RECT& got, const RECT& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
    EXPECT_TRUE(X.WaitPlaced(shown.window, want.left, want.top, want.right - want.left, want.bottom - want.top, 10000));
  };

  probe.Send("maximize");
  std::istringstream placed(probe.WaitFor("placed").substr(6));
  const RECT maximised = ReadRect(placed);
  const RECT work = ReadRect(placed);
  expectAt(maximised, work);

  // Restored: the same place and size, and across its frame the same
  // pixels as before: the strips cut, the border line, no other line.
  probe.Send("restore");
  std::istringstream restored(probe.WaitFor("restored").substr(9));
  expectAt(ReadRect(restored), w);
  EXPECT_TRUE(X.WaitScreen([&](const xdriver::Shot& s) { return FrameCut(s, w) == frame; }, shot, 10000))
      << "the frame differs after a restore";
  xdriver::SavePng(shot, zt_test::SnapshotDir() + "main_xvfb_restored.png");

  probe.Send("quit");
  EXPECT_TRUE(probe.WaitForLine("bye"));
  EXPECT_EQ(probe.Stop(5000), 0);
}

}  // namespace
