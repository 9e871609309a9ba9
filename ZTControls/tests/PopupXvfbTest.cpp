// The popup window and the message box on a real X server: the gallery
// program opens its popup under an Xvfb of the test's own with the GTK
// backend; pressing the title bar and moving the real pointer (XTest) moves
// the popup, a double click on the title maximises it to the work area
// and another restores it; Escape typed into a message box closes it with
// IDCANCEL. The screen with the box goes to
// build/snapshots/controls-popup-xvfb.png.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/Windows.h"
#include "platform/base/testing/Picture.h"
#include "platform/gtk/tests/XDriver.h"
#include "ZTControls/tests/GalleryXvfb.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using xharness::Clock;

namespace {

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

// Waits until `wanted` holds for the window's place on the screen.
bool PlacedSo(xdriver::Client& X, unsigned long window, const std::function<bool(const Geometry&)>& wanted,
              Geometry& seen) {
  auto until = Clock::now() + std::chrono::seconds(10);
  do {
    X.Geometry(window, &seen.x, &seen.y, &seen.width, &seen.height);
    if (wanted(seen)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < until);
  return false;
}

std::string Text(const Geometry& g) {
  return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
         std::to_string(g.height);
}

}  // namespace

using PopupXvfb = xharness::XvfbFixture;

TEST_F(PopupXvfb, TheTitleBarDragsAndMaximisesThePopupAndEscapeCancelsAMessageBox) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  xharness::Child gallery;
  xharness::Shown shown = controls_gallery::StartGallery(x, gallery);
  ASSERT_EQ(shown.error, "");

  gallery.Send("popup");
  std::istringstream opened(gallery.WaitFor("popup "));
  std::string word;
  unsigned long popup = 0;
  RECT bar{};
  opened >> word >> popup >> bar.left >> bar.top >> bar.right >> bar.bottom;
  ASSERT_NE(popup, 0u);
  ASSERT_TRUE(X.WaitViewable(popup, 10000));
  Geometry start;
  ASSERT_TRUE(PlacedSo(
      X, popup, [](const Geometry& g) { return g.width > 0; }, start));
  // A point of the title away from its buttons, relative to the popup.
  const int tx = bar.left - start.x + 150;
  const int ty = bar.top - start.y + 15;

  // Press on the title and move: the popup follows the pointer.
  X.MoveTo(start.x + tx, start.y + ty);
  X.Button(true);
  for (int step = 1; step <= 5; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    X.MoveTo(start.x + tx + 10 * step, start.y + ty + 6 * step);
  }
  X.Button(false);
  Geometry moved;
  EXPECT_TRUE(PlacedSo(
      X, popup, [&](const Geometry& g) { return g.x == start.x + 50 && g.y == start.y + 30; }, moved))
      << Text(moved) << " from " << Text(start);
  EXPECT_EQ(moved.width, start.width);

  // A double click maximises it to the work area (the whole screen without
  // a window manager); another restores it where it was.
  const xdriver::Shot screen = X.Screenshot();
  X.Click(moved.x + tx, moved.y + ty);
  X.Click(moved.x + tx, moved.y + ty);
  Geometry zoomed;
  EXPECT_TRUE(PlacedSo(
      X, popup,
      [&](const Geometry& g) { return g.x == 0 && g.y == 0 && g.width == screen.width && g.height == screen.height; },
      zoomed))
      << Text(zoomed);
  X.Click(tx, ty);
  X.Click(tx, ty);
  Geometry restored;
  EXPECT_TRUE(PlacedSo(
      X, popup, [&](const Geometry& g) { return g == moved; }, restored))
      << Text(restored);

  // Escape typed into a message box closes it as a cancel.
  gallery.Send("msgbox");
  std::istringstream raised(gallery.WaitFor("msgbox "));
  unsigned long box = 0;
  raised >> word >> box;
  ASSERT_NE(box, 0u);
  ASSERT_TRUE(X.WaitViewable(box, 10000));
  Geometry place;
  ASSERT_TRUE(PlacedSo(
      X, box, [](const Geometry& g) { return g.width > 0; }, place));
  // Shown when its white body is on the screen.
  xdriver::Shot shot;
  X.WaitScreen([&](const xdriver::Shot& s) { return s.At(place.x + 10, place.y + 50) == 0xFFFFFF; }, shot);
  EXPECT_EQ(shot.At(place.x + 10, place.y + 50), 0xFFFFFFu);
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "controls-popup-xvfb.png"));
  X.Focus(box);
  X.Key(0xFF1B);  // Escape
  EXPECT_EQ(gallery.WaitFor("msgbox result"), "msgbox result 2");

  gallery.Send("quit");
  EXPECT_EQ(gallery.Stop(5000), 0);
}
