// The grid on a real X server: a program of its own shows a grid under an
// Xvfb of the test's own with the GTK backend; the real pointer (XTest) on a
// column border sets the west-east cursor, pressing and moving it draws the
// inverted line on the screen, the pointer stays confined (right of the
// column's left edge, within the grid's height) while the border is dragged, and taking the border back to where it
// started and letting go leaves the screen as it was. The screen mid-drag goes to build/snapshots/grid-xvfb.png.
#include <signal.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/Windows.h"
#include "platform/base/testing/Picture.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"

using xharness::Clock;

namespace {

xharness::Shown StartGrid(const xharness::XServer& x, xharness::Child& grid) {
  std::vector<std::string> env = x.ProgramEnvironment({"ZT_PROGRAM_DIR"});
  env.push_back(std::string("ZT_PROGRAM_DIR=") + ZT_BIN_DIR + "/");
  return xharness::StartShown(grid, xharness::ProgramDir() + "/ztcontrols_grid_gallery", env);
}

// The answer to a command, split at blanks after its first word.
std::istringstream Ask(xharness::Child& grid, const std::string& command) {
  grid.Send(command);
  const std::string answer = grid.WaitFor(command);
  return std::istringstream(answer.size() > command.size() ? answer.substr(command.size() + 1) : std::string());
}

struct State {
  int mode = -1;
  int westEast = 0;
  RECT clip{};
  POINT cursor{};
  int width = 0;
};

// Asks the program until its state is as wanted (or ten seconds passed).
bool StateSo(xharness::Child& grid, const std::function<bool(const State&)>& wanted, State& seen) {
  auto until = Clock::now() + std::chrono::seconds(10);
  do {
    std::istringstream in = Ask(grid, "state");
    in >> seen.mode >> seen.westEast >> seen.clip.left >> seen.clip.top >> seen.clip.right >> seen.clip.bottom >>
        seen.cursor.x >> seen.cursor.y >> seen.width;
    if (wanted(seen)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < until);
  return false;
}

// The fixed cells' background the program sets.
constexpr std::uint32_t kFixedColour = 0xE4E8EE;

}  // namespace

using GridXvfb = xharness::XvfbFixture;

TEST_F(GridXvfb, ABorderDragShowsItsLineKeepsThePointerInTheGridAndLeavesNothingBehind) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  xharness::Child grid;
  const xharness::Shown shown = StartGrid(x, grid);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 1u);
  const RECT client = shown.rects[0];
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));

  // Column 2 spans client x 120..179; its right border is at 179.
  const int borderX = client.left + 179;
  const int headerY = client.top + 12;
  const int dataY = client.top + 24 * 4 + 12;
  // The screen to compare with once the grid has painted: a busy machine may
  // show the window's bare background for a while after it is viewable.
  const xdriver::Shot before =
      X.SettledScreen([&](const xdriver::Shot& s) { return s.At(borderX - 10, headerY) == kFixedColour; });
  ASSERT_EQ(before.At(borderX - 10, headerY), kFixedColour);

  State state;
  X.MoveTo(borderX - 20, headerY);
  X.MoveTo(borderX, headerY);
  EXPECT_TRUE(StateSo(
      grid, [](const State& s) { return s.mode == 8 && s.westEast == 1; }, state))
      << state.mode << " " << state.westEast;

  X.Button(true);
  X.MoveTo(borderX + 40, headerY);
  ASSERT_TRUE(StateSo(
      grid, [&](const State& s) { return s.mode == 9 && s.cursor.x == borderX + 40; }, state));
  // The line is the inverse of what was there.
  xdriver::Shot shot;
  const int lineX = borderX + 40;
  EXPECT_TRUE(X.WaitScreen(
      [&](const xdriver::Shot& s) {
        return s.At(lineX, dataY) == (before.At(lineX, dataY) ^ 0xFFFFFFu) &&
               s.At(lineX + 1, dataY) == (before.At(lineX + 1, dataY) ^ 0xFFFFFFu) &&
               s.At(lineX + 2, dataY) == before.At(lineX + 2, dataY);
      },
      shot))
      << std::hex << shot.At(lineX, dataY) << " " << before.At(lineX, dataY);
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "grid-xvfb.png"));

  // Far left of the column: the pointer stops right of its left edge, inside the grid.
  X.MoveTo(client.left - 50, headerY);
  EXPECT_TRUE(StateSo(
      grid, [&](const State& s) { return s.cursor.x == client.left + 121; }, state))
      << state.cursor.x;
  EXPECT_EQ(state.clip.left, client.left + 121);
  // As wide as the grid's scrolling part: no wider than the grid can show.
  EXPECT_EQ(state.clip.right - state.clip.left, (client.right - client.left) - 60);
  EXPECT_EQ(state.clip.top, client.top);
  EXPECT_EQ(state.clip.bottom, client.bottom);

  // Back where it started and let go: no change, and no line left behind.
  X.MoveTo(borderX, headerY);
  X.Button(false);
  ASSERT_TRUE(StateSo(
      grid, [](const State& s) { return s.mode == 0 || s.mode == 8; }, state));
  EXPECT_EQ(state.width, 60);
  EXPECT_GT(state.clip.right, client.right);  // the confinement ended
  EXPECT_TRUE(X.WaitScreen(
      [&](const xdriver::Shot& s) {
        return s.At(lineX, dataY) == before.At(lineX, dataY) &&
               s.At(client.left + 121, dataY) == before.At(client.left + 121, dataY) &&
               s.At(borderX, dataY) == before.At(borderX, dataY);
      },
      shot))
      << std::hex << shot.At(lineX, dataY) << " " << before.At(lineX, dataY);

  grid.Send("quit");
  EXPECT_EQ(grid.Stop(5000), 0);
}

TEST_F(GridXvfb, TheTipShowsOverATruncatedCellTakesARealClickAndTypedKeysAreStored) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  xharness::Child grid;
  const xharness::Shown shown = StartGrid(x, grid);
  ASSERT_EQ(shown.error, "");
  const RECT client = shown.rects[0];
  ASSERT_TRUE(X.WaitViewable(shown.window, 10000));
  X.Focus(shown.window);

  // Cell (1, 1) spans client x 60..119, y 24..47.
  const int x0 = client.left + 60;
  const int y0 = client.top + 24;
  X.MoveTo(x0 + 10, y0 + 8);
  X.MoveTo(x0 + 11, y0 + 9);
  int shownFlag = 0;
  RECT tip{};
  unsigned long tipWindow = 0;
  auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    std::istringstream in = Ask(grid, "tip");
    in >> shownFlag >> tip.left >> tip.top >> tip.right >> tip.bottom >> tipWindow;
    if (shownFlag == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(shownFlag, 1);
  EXPECT_EQ(tip.left, x0);
  EXPECT_EQ(tip.top, y0);
  EXPECT_EQ(tip.bottom - tip.top, 23);
  EXPECT_GT(tip.right - tip.left, 59);
  // The X window is where the layer put it.
  ASSERT_TRUE(X.WaitViewable(tipWindow, 10000));
  EXPECT_TRUE(X.WaitPlaced(tipWindow, tip.left, tip.top, tip.right - tip.left, tip.bottom - tip.top, 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const xdriver::Shot shot = X.Screenshot();
  EXPECT_TRUE(xdriver::SavePng(shot, zt_test::SnapshotDir() + "grid-tip-xvfb.png"));

  // A real click on the tip selects the cell beneath it.
  X.Click(x0 + 11, y0 + 9);
  int row = -1, col = -1, selected = 0, editing = 0;
  std::string text;
  auto cellSo = [&](const std::function<bool()>& wanted) {
    auto limit = Clock::now() + std::chrono::seconds(10);
    do {
      std::istringstream in = Ask(grid, "cell");
      in >> row >> col >> selected >> editing;
      std::getline(in >> std::ws, text);
      if (wanted()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < limit);
    return false;
  };
  EXPECT_TRUE(cellSo([&] { return row == 1 && col == 1 && selected == 1; })) << row << "," << col << " " << selected;

  // Typing opens the editor with the first key; Enter stores the text.
  X.Type("7");
  EXPECT_TRUE(cellSo([&] { return editing == 1; }));
  X.Type("5.5");
  X.Key(0xFF0D);  // Return
  EXPECT_TRUE(cellSo([&] { return editing == 0 && text == "75.5"; })) << text;

  grid.Send("quit");
  EXPECT_EQ(grid.Stop(5000), 0);
}
