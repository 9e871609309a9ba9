// The GTK backend on a real X server: the gallery program runs under an
// Xvfb of the test's own (no window manager, so the test places the focus
// itself); real X key and button events reach it through XTest, the desktop
// clipboard is read and written as another X client would, and a screenshot
// of the server goes to build/snapshots/.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/tests/Canvas.h"
#include "platform/gtk/tests/GalleryLayout.h"
#include "platform/gtk/tests/XDriver.h"
#include "platform/gtk/tests/XServer.h"
#include "platform/gtk/tests/XvfbFixture.h"
#include "platform/headless/Headless.h"
#include "platform/win/Message.h"
#include "platform/win/MonthCal.h"
#include "platform/win/Window.h"

namespace {

using xharness::Child;
using xharness::Clock;
using xharness::XServer;

// Dark pixels (text, not the white ground) inside a rectangle less its border.
int Ink(const xdriver::Shot& s, RECT r) {
  int n = 0;
  for (int y = r.top + 2; y < r.bottom - 2; ++y) {
    for (int x = r.left + 2; x < r.right - 2; ++x) {
      std::uint32_t p = s.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ++n;
    }
  }
  return n;
}

// The same edit with the same text, drawn by the headless backend in this
// process, for comparing with what the X server shows.
std::vector<std::uint32_t> HeadlessEdit(const gallery::EditLayout& layout, const std::wstring& text, int* width,
                                        int* height) {
  HWND parent =
      CreateWindowEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowEx(0, L"EDIT", L"", layout.style, layout.rect.left, layout.rect.top,
                             layout.rect.right - layout.rect.left, layout.rect.bottom - layout.rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(layout.id)), nullptr, nullptr);
  LOGFONTW lf = gallery::EditFont();
  HFONT font = CreateFontIndirectW(&lf);
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowText(edit, text.c_str());
  RECT c{};
  GetClientRect(edit, &c);
  zt_test::Canvas canvas(c.right, c.bottom);
  SendMessage(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  *width = c.right;
  *height = c.bottom;
  std::vector<std::uint32_t> pixels = canvas.Pixels();
  for (auto& p : pixels) p &= 0xFFFFFF;
  DestroyWindow(parent);
  DeleteObject(font);
  return pixels;
}

}  // namespace

// The gallery started on the server and shown; fatal failures return early.
void ShowGallery(XServer& x, Child& gallery) {
  xharness::Shown shown =
      xharness::StartShown(gallery, xharness::ProgramDir() + "/platform_gallery", x.ProgramEnvironment({}));
  ASSERT_EQ(shown.error, "");
  ASSERT_TRUE(x.client().WaitViewable(shown.window, 10000));
}

// The rectangle the gallery answers a command with ("<command> l t r b");
// empty when no answer comes.
RECT AskRect(Child& gallery, const std::string& command) {
  gallery.Send(command);
  const std::string line = gallery.WaitFor(command);
  RECT r{};
  if (line.size() > command.size()) {
    std::istringstream at(line.substr(command.size() + 1));
    at >> r.left >> r.top >> r.right >> r.bottom;
  }
  return r;
}

using XvfbTest = xharness::XvfbFixture;

TEST_F(XvfbTest, TypedKeysClicksTheInputMethodAndTheClipboardReachTheGalleryThroughX) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();

  Child gallery;
  std::vector<std::string> env = x.ProgramEnvironment({"GTK_IM_MODULE"});
  env.push_back("GTK_IM_MODULE=gtk-im-context-simple");  // no input-method daemon here
  xharness::Shown shown = xharness::StartShown(gallery, xharness::ProgramDir() + "/platform_gallery", env);
  ASSERT_EQ(shown.error, "");
  ASSERT_EQ(shown.rects.size(), 3u);
  const unsigned long xid = shown.window;
  const std::vector<RECT>& edits = shown.rects;

  // Nothing here answers at once: the server and the gallery run at their
  // own pace (two busy cores in CI), so every look at the screen waits.
  int wx = 0;
  int wy = 0;
  int ww = 0;
  int wh = 0;
  auto placedAt = [&](unsigned long window, int left, int top, int width, int height) {
    bool placed = X.WaitPlaced(window, left, top, width, height, 10000);
    X.Geometry(window, &wx, &wy, &ww, &wh);  // for the message when it was not
    return placed;
  };

  // The native window is mapped where the layer put it, and shows its pixels.
  ASSERT_TRUE(X.WaitViewable(xid, 10000));
  const int width = gallery::kWindow.right - gallery::kWindow.left;
  const int height = gallery::kWindow.bottom - gallery::kWindow.top;
  EXPECT_TRUE(placedAt(xid, gallery::kWindow.left, gallery::kWindow.top, width, height))
      << wx << "," << wy << " " << ww << "x" << wh;
  xdriver::Shot shot;
  ASSERT_TRUE(X.WaitScreen(
      [](const xdriver::Shot& s) { return s.At(gallery::kWindow.left + 5, gallery::kWindow.top + 5) == 0xECF0F5u; },
      shot));
  EXPECT_EQ(Ink(shot, edits[0]), 0);  // the edits are empty

  // No window manager: the test gives the window the keyboard.
  X.Focus(xid);
  X.Click(edits[0].left + 30, edits[0].top + 10);
  EXPECT_EQ(gallery.WaitFor("focus"), "focus 101");
  X.Type("Hello 42");
  EXPECT_TRUE(gallery.WaitForLine("text 101 Hello 42"));

  X.Click(edits[1].left + 30, edits[1].top + 10);  // the click moves the focus
  EXPECT_EQ(gallery.WaitFor("focus"), "focus 102");
  X.Type("abc");
  X.KeyBackSpace();
  EXPECT_TRUE(gallery.WaitForLine("text 102 abc"));
  EXPECT_TRUE(gallery.WaitForLine("text 102 ab"));
  gallery.Send("ime 中文");
  EXPECT_TRUE(gallery.WaitForLine("text 102 ab中文"));

  // A copy reaches the desktop as UTF-8.
  X.Key('a', true);
  X.Key('c', true);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string copied;
  while (copied != "ab中文" && Clock::now() < deadline) copied = X.ReadClipboard(1000);
  EXPECT_EQ(copied, "ab中文");

  // What another program copies comes in; its ANSI form inside is GBK.
  {
    xdriver::ClipboardOwner other(x.Name(), "粘贴");
    ASSERT_TRUE(other.Owns());
    X.Click(edits[2].left + 30, edits[2].top + 10);
    EXPECT_EQ(gallery.WaitFor("focus"), "focus 103");
    X.Key('v', true);
    EXPECT_TRUE(gallery.WaitForLine("text 103 粘贴"));
    gallery.Send("cftext");
    EXPECT_EQ(gallery.WaitFor("cftext"), "cftext d5b3ccf9");
  }

  // The server shows what the layer drew (once it has drawn it).
  std::string own = zt_test::TempDir() + "own.png";
  gallery.Send("snapshot " + own);
  ASSERT_EQ(gallery.WaitFor("snapshot"), "snapshot done");
  xdriver::Shot drawn = xdriver::LoadPng(own);
  ASSERT_EQ(drawn.width, width);
  ASSERT_EQ(drawn.height, height);
  RECT blinking = edits[2];  // the focused edit's caret comes and goes
  OffsetRect(&blinking, -gallery::kWindow.left, -gallery::kWindow.top);
  int differ = 0;
  auto sameAsDrawn = [&](const xdriver::Shot& s) {
    differ = 0;
    for (int y = 0; y < drawn.height; ++y) {
      for (int px = 0; px < drawn.width; ++px) {
        if (PtInRect(&blinking, POINT{px, y})) continue;
        if (drawn.At(px, y) != s.At(gallery::kWindow.left + px, gallery::kWindow.top + y)) ++differ;
      }
    }
    return differ == 0;
  };
  EXPECT_TRUE(X.WaitScreen(sameAsDrawn, shot)) << differ << " pixels differ";
  std::filesystem::create_directories(std::string(ZT_BUILD_DIR) + "/snapshots");
  EXPECT_TRUE(xdriver::SavePng(shot, std::string(ZT_BUILD_DIR) + "/snapshots/xvfb_gallery.png"));

  // The typed text shows: the first edit's face is that of an edit holding
  // "Hello 42" drawn here without X.
  int ew = 0;
  int eh = 0;
  std::vector<std::uint32_t> expected = HeadlessEdit(gallery::kEdits[0], L"Hello 42", &ew, &eh);
  RECT client = edits[0];
  InflateRect(&client, -1, -1);  // the border
  ASSERT_EQ(ew, client.right - client.left);
  int mismatched = 0;
  for (int y = 0; y < eh; ++y) {
    for (int px = 0; px < ew; ++px) {
      if (expected[static_cast<size_t>(y) * static_cast<size_t>(ew) + static_cast<size_t>(px)] !=
          shot.At(client.left + px, client.top + y)) {
        ++mismatched;
      }
    }
  }
  EXPECT_EQ(mismatched, 0);
  EXPECT_GT(Ink(shot, edits[0]), 20);

  // A right click opens a native menu, which takes the keyboard.
  const int groundX = gallery::kWindow.left + 100;
  const int groundY = gallery::kWindow.top + 260;
  X.Click(groundX, groundY, 3);
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  X.Key(0xFF54);  // Down: the first item
  X.Key(0xFF0D);  // Return
  EXPECT_EQ(gallery.WaitFor("menu"), "menu 1");
  ASSERT_TRUE(X.WaitPopup(false, 10000));
  X.Click(groundX, groundY, 3);
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  X.Key(0xFF1B);  // Escape
  EXPECT_EQ(gallery.WaitFor("menu"), "menu 0");
  ASSERT_TRUE(X.WaitPopup(false, 10000));

  // A press on the ground starts the caption move loop, which follows the
  // pointer until the button comes up.
  X.MoveTo(groundX, groundY);
  X.Button(true);
  for (int step = 1; step <= 5; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    X.MoveTo(groundX + 10 * step, groundY + 6 * step);
  }
  X.Button(false);
  EXPECT_EQ(gallery.WaitFor("moved"), "moved");
  EXPECT_TRUE(placedAt(xid, gallery::kWindow.left + 50, gallery::kWindow.top + 30, width, height))
      << "at " << wx << "," << wy;

  // A popup made hidden at the default position, then placed and shown by
  // one call, is mapped where the layer put it (an owned tool popup is a
  // native popup, a plain one a native top-level); so is one hidden and
  // shown again elsewhere, as a tip is.
  for (const char* command : {"popup tool", "popup again", "popup plain", "popup again"}) {
    gallery.Send(command);
    std::istringstream popup(gallery.WaitFor("popup").substr(5));
    unsigned long pid = 0;
    RECT at{};
    popup >> pid >> at.left >> at.top >> at.right >> at.bottom;
    ASSERT_NE(pid, 0u) << command;
    EXPECT_GE(at.left, 300) << command;
    ASSERT_TRUE(X.WaitViewable(pid, 10000)) << command;
    EXPECT_TRUE(placedAt(pid, at.left, at.top, at.right - at.left, at.bottom - at.top))
        << command << " at " << wx << "," << wy << " " << ww << "x" << wh;
  }

  // Maximised, the window fills the work area (the whole screen without a
  // window manager).
  gallery.Send("zoom");
  EXPECT_EQ(gallery.WaitFor("zoom"), "zoomed");
  EXPECT_TRUE(placedAt(xid, 0, 0, shot.width, shot.height)) << wx << "," << wy << " " << ww << "x" << wh;

  gallery.Send("quit");
  EXPECT_EQ(gallery.WaitFor("bye"), "bye");
  EXPECT_EQ(gallery.Stop(5000), 0);
  EXPECT_EQ(X.Errors(), 0);
}

// A real click on a day of the month calendar picks it; the arrow turns
// the page first.
TEST_F(XvfbTest, AClickThroughXPicksADayOfTheMonthCalendar) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  Child gallery;
  ASSERT_NO_FATAL_FAILURE(ShowGallery(x, gallery));
  const RECT r = AskRect(gallery, "monthcal");
  ASSERT_EQ(r.right - r.left, 220);
  const zt::win::MonthCalLayout layout(RECT{0, 0, r.right - r.left, r.bottom - r.top});
  auto click = [&](const RECT& cell) {
    X.Click(r.left + (cell.left + cell.right) / 2, r.top + (cell.top + cell.bottom) / 2);
  };
  // February 2016 starts on a Monday: row 4, column 1 is the 29th.
  click(layout.Day(4, 1));
  EXPECT_EQ(gallery.WaitFor("picked"), "picked 2016-02-29");
  click(layout.NextArrow());
  click(layout.Day(0, 2));  // March 2016 starts on a Tuesday
  EXPECT_EQ(gallery.WaitFor("picked"), "picked 2016-03-01");
  gallery.Send("quit");
  EXPECT_EQ(gallery.WaitFor("bye"), "bye");
  EXPECT_EQ(gallery.Stop(5000), 0);
}

// A colour-keyed window shows what lies below its key colour, and its
// shape follows each repaint of the keyed pixels, whichever way they change.
TEST_F(XvfbTest, AKeyedWindowsShapeFollowsItsKeyColourThroughEveryRepaint) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  Child gallery;
  ASSERT_NO_FATAL_FAILURE(ShowGallery(x, gallery));
  const RECT hole = AskRect(gallery, "keyed");
  ASSERT_EQ(hole.right - hole.left, 60);
  constexpr std::uint32_t kGround = 0xECF0F5;  // the gallery's, below
  constexpr std::uint32_t kFrame = 0xFAC828;
  constexpr std::uint32_t kFill = 0x143CC8;
  // Inside the hole, and on the keyed window's own colour beside it.
  auto shows = [&](std::uint32_t inside) {
    return [&, inside](const xdriver::Shot& s) {
      return s.At(hole.left + 5, hole.top + 5) == inside && s.At(hole.right - 5, hole.bottom - 5) == inside &&
             s.At(hole.left - 5, hole.top + 5) == kFrame;
    };
  };
  xdriver::Shot shot;
  EXPECT_TRUE(X.WaitScreen(shows(kGround), shot)) << std::hex << shot.At(hole.left + 5, hole.top + 5);
  for (const char* step : {"keyed fill", "keyed hole", "keyed fill"}) {
    gallery.Send(step);
    EXPECT_EQ(gallery.WaitFor("keyed"), step);
    const bool filled = std::string(step) == "keyed fill";
    EXPECT_TRUE(X.WaitScreen(shows(filled ? kFill : kGround), shot))
        << step << ": " << std::hex << shot.At(hole.left + 5, hole.top + 5);
  }
  gallery.Send("quit");
  EXPECT_EQ(gallery.WaitFor("bye"), "bye");
  EXPECT_EQ(gallery.Stop(5000), 0);
}

// A test that dies as a crash leaves it (no destructor runs) takes its X
// server and programs with it: nothing goes on holding its output, so the
// test runner sees the death at once instead of waiting out the time-out.
TEST(XvfbHarnessTest, ATestThatDiesLeavesNothingHoldingItsOutput) {
  const std::string xvfb = xharness::FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  int output[2], told[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(told), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    setpgid(0, 0);  // what it starts shares its group, for the clean-up below
    dup2(output[1], 1);
    dup2(output[1], 2);
    close(output[0]);
    close(output[1]);
    close(told[0]);
    auto* x = new XServer(xvfb);
    auto* gallery = new Child;
    const bool shown = x->Ok() && xharness::StartShown(*gallery, xharness::ProgramDir() + "/platform_gallery",
                                                       x->ProgramEnvironment({}))
                                      .error.empty();
    const char up = shown ? 'y' : 'n';
    [[maybe_unused]] ssize_t n = write(told[1], &up, 1);
    raise(SIGKILL);
  }
  close(output[1]);
  close(told[1]);
  char up = 0;
  EXPECT_EQ(read(told[0], &up, 1), 1);
  close(told[0]);
  waitpid(test, nullptr, 0);
  EXPECT_EQ(up, 'y') << "the server and the gallery did not come up";
  bool closed = false;
  for (auto end = Clock::now() + std::chrono::seconds(20); !closed && Clock::now() < end;) {
    pollfd p{output[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    closed = read(output[0], buf, sizeof buf) <= 0;
  }
  close(output[0]);
  kill(-test, SIGKILL);  // whatever is left
  EXPECT_TRUE(closed) << "something the dead test started still holds its output";
}
