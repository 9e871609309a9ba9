// The combo box's list on a real X server: the gallery program opens its
// combo gallery under an Xvfb of the test's own with the GTK backend. A
// real click opens the list as a native popup (override-redirect) over the
// dialog; the wheel scrolls it; a click on another window of the program
// closes it and never reaches that window; a click outside the program,
// which takes the desktop's focus away, closes it too. The screen with the
// open list goes to build/snapshots/controls-combo-xvfb.png.
#include <signal.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include "ZTControls/tests/GalleryXvfb.h"
#include "platform/base/Windows.h"
#include "platform/base/testing/Picture.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using xharness::Clock;

namespace {

RECT ParseRect(std::istringstream& in) {
  RECT r{};
  in >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

// Asks the gallery (for "state": whether the list shows, its first row and
// the combo's selection; for "clicks": what the other window received)
// until it answers `wanted`: the X events may still be on their way. The
// last answer.
std::string AskUntil(xharness::Child& gallery, const std::string& question, const std::string& wanted) {
  std::string answer;
  auto until = Clock::now() + std::chrono::seconds(5);
  do {
    gallery.Send(question);
    answer = gallery.WaitFor(question + " ");
    if (answer.rfind(wanted, 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < until);
  return answer;
}

}  // namespace

using ComboXvfb = xharness::XvfbFixture;

TEST_F(ComboXvfb, TheListIsANativePopupThatClicksElsewhereCloseUnseenAndTheWheelScrolls) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  xharness::Child gallery;
  xharness::Shown shown = controls_gallery::StartGallery(x, gallery);
  ASSERT_EQ(shown.error, "");
  gallery.Send("combo");
  std::istringstream opened(gallery.WaitFor("combo "));
  std::string word;
  unsigned long dialog = 0;
  opened >> word >> dialog;
  const RECT combo = ParseRect(opened);
  const RECT target = ParseRect(opened);
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(X.WaitViewable(dialog, 10000));
  const int cx = (combo.left + combo.right) / 2;
  const int cy = (combo.top + combo.bottom) / 2;

  // A real click opens the list: a popup of its own over the dialog.
  X.MoveTo(cx, cy);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  X.Click(cx, cy);
  ASSERT_NE(gallery.WaitFor("list 1"), "");
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  // Painted when the selected third row shows highlighted; the first row's
  // top line is white where the dialog is grey.
  const int hotY = combo.bottom + 2 * 25 + 12;
  xdriver::Shot shot;
  X.WaitScreen(
      [&](const xdriver::Shot& s) {
        const std::uint32_t hot = s.At(combo.left + 150, hotY);
        return hot != 0xFFFFFF && hot != 0xF4F6F9;
      },
      shot);
  EXPECT_NE(shot.At(combo.left + 150, hotY), 0xFFFFFFu);
  EXPECT_EQ(shot.At(combo.left + 100, combo.bottom + 1), 0xFFFFFFu);
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "controls-combo-xvfb.png"));

  // The wheel over the list scrolls its rows.
  X.MoveTo(combo.left + 60, combo.bottom + 40);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  X.Click(combo.left + 60, combo.bottom + 40, 5);
  EXPECT_EQ(AskUntil(gallery, "state", "state 1 1 2"), "state 1 1 2");

  // A click on another window of the program closes the list and is swallowed.
  const int tx = (target.left + target.right) / 2;
  const int ty = (target.top + target.bottom) / 2;
  X.Click(tx, ty);
  EXPECT_NE(gallery.WaitFor("hidden"), "");
  EXPECT_TRUE(X.WaitPopup(false, 10000));
  gallery.Send("clicks");
  EXPECT_EQ(gallery.WaitFor("clicks "), "clicks 0");
  X.Click(tx, ty);
  EXPECT_EQ(AskUntil(gallery, "clicks", "clicks 1"), "clicks 1");

  // A click outside the program: the desktop takes the focus, the list closes.
  X.Click(cx, cy);
  ASSERT_NE(gallery.WaitFor("list 1"), "");
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  X.MoveTo(shot.width - 5, shot.height - 5);
  X.Click(shot.width - 5, shot.height - 5);
  X.Focus(1);  // PointerRoot: the focus follows the pointer onto the desktop
  EXPECT_NE(gallery.WaitFor("hidden"), "");
  EXPECT_TRUE(X.WaitPopup(false, 10000));
  EXPECT_EQ(AskUntil(gallery, "state", "state 0 ").substr(0, 8), "state 0 ");
  gallery.Send("clicks");
  EXPECT_EQ(gallery.WaitFor("clicks "), "clicks 1");

  gallery.Send("quit");
  EXPECT_EQ(gallery.Stop(5000), 0);
}
