// The real client timed from outside, as a person sees it: ztsim and
// ztclient under an Xvfb of their own at 1920x1080, input through XTest
// and the screen watched through XDamage (every rectangle the server is
// told to draw, with the time it came). It prints, for each repetition:
//   start:  the client started to the login window's first drawing, and to
//           its last drawing before it holds still
//   idle:   with the main window maximised and no input, what the live
//           pushes redraw on their own for kIdleMs
//   tab:    with the main window maximised, a click on another exchange's
//           tab to the first drawing in the window (but the status bar),
//           and to the end of the drawing it set off (no drawing for a gap
//           of kQuietMs; the live pushes' redrawing of the right-hand panel
//           every 500 ms falls into that gap at times and counts too;
//           ZT_SEEN_STILL=1 stops the market's clock, and with it the pushes)
//   kline:  in the K-line chart, an Up or Down key (zoom) to the first
//           drawing in the chart and to the end of that drawing
//   step:   the same for Left and Right (the keyboard cross-hair)
// A measuring program, not a test: run it by hand (no figure is checked);
// ZT_SEEN_REPEAT sets the repetitions (default 5), ZT_SEEN_VERBOSE=1 prints
// every report with its time and rectangle, and ZT_SYSTEM_BIN times the
// programs of another build's bin/ folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/app/tests/SystemOnXvfb.h"
#include "platform/gtk/tests/XvfbFixture.h"

// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

using namespace e2e;

// Drawing that follows within this gap belongs to the same answer.
constexpr int kQuietMs = 150;
// Long enough to see several rounds of the pushes' own redrawing.
constexpr int kIdleMs = 2000;

// Damage as it comes: the time and the rectangle of each report.
class DamageWatch {
 public:
  explicit DamageWatch(const xharness::XServer& x) {
    setenv("XAUTHORITY", x.Auth().c_str(), 1);
    dpy_ = XOpenDisplay(x.Name().c_str());
    if (dpy_ == nullptr || !XDamageQueryExtension(dpy_, &event_, &error_)) return;
    damage_ = XDamageCreate(dpy_, DefaultRootWindow(dpy_), XDamageReportRawRectangles);
    XFlush(dpy_);
  }
  ~DamageWatch() {
    if (dpy_ == nullptr) return;
    if (damage_ != 0) XDamageDestroy(dpy_, damage_);
    XCloseDisplay(dpy_);
  }
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  bool Ok() const { return damage_ != 0; }

  struct Report {
    Clock::time_point at;
    Area area;
  };
  // Forgets what came so far.
  void Drain() { Collect(Clock::now()); }
  // The reports inside `within` from now for ms milliseconds, or until
  // kQuietMs passed without one after the first (unless `whole`).
  std::vector<Report> Watch(const Area& within, int ms, bool whole = false) {
    std::vector<Report> seen;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      for (const Report& r : Collect(Clock::now())) {
        if (r.area.right > within.left && r.area.left < within.right && r.area.bottom > within.top &&
            r.area.top < within.bottom) {
          seen.push_back(r);
        }
      }
      if (!whole && !seen.empty() && Clock::now() - seen.back().at > std::chrono::milliseconds(kQuietMs)) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return seen;
  }

 private:
  std::vector<Report> Collect(Clock::time_point now) {
    std::vector<Report> got;
    XSync(dpy_, False);
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type != event_ + XDamageNotify) continue;
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
      got.push_back({now, {d.area.x, d.area.y, d.area.x + d.area.width, d.area.y + d.area.height}});
    }
    return got;
  }

  Display* dpy_ = nullptr;
  Damage damage_ = 0;
  int event_ = 0;
  int error_ = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Verbose() {
  const char* v = std::getenv("ZT_SEEN_VERBOSE");
  return v != nullptr && std::string(v) == "1";
}

// "first / settled" of what a step set off at `from`.
void Print(const char* what, int round, Clock::time_point from, const std::vector<DamageWatch::Report>& seen) {
  if (seen.empty()) {
    std::printf("%s %d: no drawing\n", what, round);
  } else {
    std::printf("%s %d: first %.1f ms, settled %.1f ms, %zu reports\n", what, round, Ms(seen.front().at - from),
                Ms(seen.back().at - from), seen.size());
  }
  if (Verbose()) {
    for (const DamageWatch::Report& r : seen) {
      std::printf("    %7.1f ms  %4d,%4d - %4d,%4d\n", Ms(r.at - from), r.area.left, r.area.top, r.area.right,
                  r.area.bottom);
    }
  }
  std::fflush(stdout);
}

bool SameArea(const Area& a, const Area& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int Repeat() {
  const char* n = std::getenv("ZT_SEEN_REPEAT");
  return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : 5;
}

class ClientSeen : public xharness::XvfbFixture {
 protected:
  ClientSeen() : XvfbFixture(kScreenWidth, kScreenHeight) {}
};

TEST_F(ClientSeen, StartTabSwitchAndKLineKey) {
  xharness::XServer& x = Server();
  xdriver::Client& X = x.client();
  DamageWatch watch(x);
  ASSERT_TRUE(watch.Ok()) << "no XDamage";
  e2e::SystemOnXvfb system;
  const char* still = std::getenv("ZT_SEEN_STILL");
  ASSERT_NO_FATAL_FAILURE(system.Prepare(x, still != nullptr && std::string(still) == "1"));

  // Start to the login window. The first start of a folder fills font
  // caches; the figure is the one of this start, which is a first one too.
  const Area login{(kScreenWidth - kLoginSize) / 2, (kScreenHeight - kLoginSize) / 2, (kScreenWidth + kLoginSize) / 2,
                   (kScreenHeight + kLoginSize) / 2};
  watch.Drain();
  const auto started = Clock::now();
  ASSERT_TRUE(system.client.Start({kBin + "ztclient"}, system.env));
  Print("start", 1, started, watch.Watch(login, 20000));

  ASSERT_TRUE(WaitSteady(X, login));
  X.Click(login.left + 244, login.top + 198);
  X.Type("demo");
  X.Key(0xff09);  // Tab
  X.Type("demo123");
  X.Key(0xff0d);  // Return
  xdriver::TopWindow main = WaitWindow(X, kMainWidth, kMainHeight, 30000);
  ASSERT_NE(main.id, 0u) << "no main window";
  ASSERT_TRUE(WaitText(X, {main.x + 200, main.y + 44, main.x + 265, main.y + 66}, 30000)) << "no Shanghai tab";

  // Maximised by a double click on the title bar, right of its buttons.
  X.Click(main.x + 760, main.y + 15);
  X.Click(main.x + 760, main.y + 15);
  main = WaitWindow(X, kScreenWidth, 0, 10000);
  ASSERT_NE(main.id, 0u) << "not maximised";
  // The window but its status bar, whose clock and index quotes redraw on
  // their own and never for a tab.
  Area window = AreaOf(main);
  window.bottom -= 30;
  ASSERT_TRUE(WaitText(X, {main.x + 200, main.y + 44, main.x + 265, main.y + 66}, 30000));
  WaitSteady(X, {main.x, main.y + 44, main.x + 600, main.y + 66});
  Snapshot(X, "seen_maximised");

  // What the pushes redraw with no input: drawing that may close a tab's
  // quiet gap without being its answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  watch.Drain();
  const auto idleFrom = Clock::now();
  const std::vector<DamageWatch::Report> idle = watch.Watch(window, kIdleMs, true);
  std::vector<Area> pushed;
  for (const DamageWatch::Report& r : idle) {
    if (std::none_of(pushed.begin(), pushed.end(), [&](const Area& a) { return SameArea(a, r.area); })) {
      pushed.push_back(r.area);
    }
  }
  std::printf("idle: %zu reports in %d ms, %zu rectangles\n", idle.size(), kIdleMs, pushed.size());
  for (const Area& a : pushed) std::printf("    %4d,%4d - %4d,%4d\n", a.left, a.top, a.right, a.bottom);
  if (Verbose()) Print("idle", 1, idleFrom, idle);

  // Between the Shanghai gold and futures exchanges' tabs, in turn.
  const int tabs[2] = {main.x + 232, main.x + 340};
  for (int round = 1; round <= Repeat() * 2; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    X.MoveTo(tabs[round % 2], main.y + 56);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    watch.Drain();
    const auto clicked = Clock::now();
    X.Click(tabs[round % 2], main.y + 56);
    Print("tab", round, clicked, watch.Watch(window, 3000));
  }
  Snapshot(X, "seen_tab");

  // The K-line chart by "分析 ▸ K线图" and the day tab; Up and Down in turn.
  X.Click(main.x + 316, main.y + 21);
  ASSERT_TRUE(X.WaitPopup(true, 10000));
  xdriver::TopWindow menu;
  for (const xdriver::TopWindow& w : X.Windows()) {
    if (w.popup) menu = w;
  }
  std::vector<std::pair<int, int>> lines;
  ASSERT_TRUE(WaitFor(
      [&] {
        lines = xdriver::TextBands(X.Screenshot(), menu.x + 20, menu.x + 80, menu.y + 2, menu.y + menu.height - 2);
        return lines.size() == 7;
      },
      10000));
  X.Click(menu.x + 40, (lines[1].first + lines[1].second) / 2);
  ASSERT_TRUE(X.WaitPopup(false, 10000));
  // The page opens on the period it last showed: the day K-line by its tab.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ClickAt(X, main.x + 189, main.y + 59);
  // The chart alone: the right-hand panel and the status bar redraw on
  // every push and would pass for the key's answer.
  const Area chart{main.x + 80, main.y + 100, main.x + main.width - 340, main.y + main.height - 220};
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  X.MoveTo((chart.left + chart.right) / 2, (chart.top + chart.bottom) / 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Snapshot(X, "seen_kline");
  // A key is answered within tens of milliseconds: what the chart draws
  // more than 200 ms after it is a live bar's. The chart refuses a zoom at
  // times (Up below 18 bars, Down until the next paint has counted the bars
  // again after a live bar): those rounds print "no drawing". Two keys in
  // turn, each round timed.
  const auto keys = [&](const char* what, unsigned odd, unsigned even) {
    for (int round = 1; round <= Repeat() * 2; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      watch.Drain();
      const auto pressed = Clock::now();
      X.Key(round % 2 == 1 ? odd : even);
      Print(what, round, pressed, watch.Watch(chart, 200));
    }
  };
  keys("kline", 0xff52, 0xff54);  // Up, Down
  Snapshot(X, "seen_kline_keys");
  // Left and Right step the keyboard cross-hair, which every key moves:
  // shown at the newest bar by a first Left, then one bar back and forth.
  X.Key(0xff51);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  keys("step", 0xff51, 0xff53);  // Left, Right
  Snapshot(X, "seen_kline_steps");
  EXPECT_EQ(X.Errors(), 0);
}

}  // namespace
