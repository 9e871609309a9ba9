// Ordering rules of sending, posting, timers and painting.
#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/testing/TestWindows.h"
#include "platform/win/Metrics.h"

using namespace zt_test;
using zt::headless::MessageSpy;
using zt::headless::RunUntilIdle;

namespace {

// Checks when messages arrive relative to one another: sends nested within sends, posts from
// several threads, paints, timers, and messages to windows that are gone. Handlers append to
// traces or counters that the test compares after the send returns or the loop has drained. A send
// completes before its caller goes on, while posts, paints and timers need RunUntilIdle or a
// similar pump. Timer tests use a ManualClock, so due times are exact.
constexpr UINT kButtonDown = 2152;
constexpr UINT kPing = WM_APP + 1;

class MessageTest : public WindowTest {};

}  // namespace

TEST_F(MessageTest, SendIsSynchronousAndSurvivesTheSenderBeingDestroyed) {
  std::vector<std::string> trace;
  // The parent's handler needs the child, which is created after it, so the variable is captured
  // by reference and filled in later.
  HWND button = nullptr;
  HWND parent = MakePopup(RECT{0, 0, 200, 200}, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kButtonDown) return std::nullopt;
    trace.push_back("parent handles");
    // Re-entrant: the parent sends back before it destroys the sender.
    LRESULT r = SendMessage(button, kPing, 0, 0);
    trace.push_back("ping answered " + std::to_string(r));
    // The button's own handler is still on the stack here, waiting for this send to return. It
    // must be able to finish after its window is gone.
    DestroyWindow(button);
    trace.push_back("sender destroyed");
    return 42;
  });
  button = MakeChild(parent, RECT{10, 10, 50, 30}, 7, [&](HWND self, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    switch (m) {
      case kPing: trace.push_back("button pinged"); return 5;
      case WM_DESTROY: trace.push_back("button WM_DESTROY"); return 0;
      // Leaves the last message to the default processing, unlike WM_DESTROY, which is answered
      // here.
      case WM_NCDESTROY: trace.push_back("button WM_NCDESTROY"); return std::nullopt;
      case WM_LBUTTONDOWN: {
        LRESULT r = SendMessage(GetParent(self), kButtonDown, 0, 0);
        trace.push_back("send returned " + std::to_string(r));
        // The handle is merely tested for existence, which is allowed after the window has been
        // destroyed.
        trace.push_back(IsWindow(self) ? "button alive" : "button gone");
        return 0;
      }
      default: return std::nullopt;
    }
  });
  ASSERT_NE(button, nullptr);
  POINT p = zt::headless::ScreenPoint(button, 5, 5);
  zt::headless::Click(p.x, p.y);
  RunUntilIdle();
  // The nesting shows in the order: the ping is answered within the parent's handler, and both
  // destroy messages arrive before DestroyWindow returns.
  std::vector<std::string> expected{"parent handles",      "button pinged",    "ping answered 5",  "button WM_DESTROY",
                                    "button WM_NCDESTROY", "sender destroyed", "send returned 42", "button gone"};
  EXPECT_EQ(trace, expected);
  // Cleared first so that an error left by an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_EQ(SendMessage(button, kPing, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_TRUE(IsWindow(parent));
}

TEST_F(MessageTest, PostedMessagesKeepEachPostersOrderAcrossFourThreads) {
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<LPARAM>> seen(kThreads);
  int total = 0;
  HWND w = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != kPing) return std::nullopt;
    // The wParam is the poster's index. Handlers run on the window's own thread, so the vectors
    // and the total need no lock.
    seen[wp].push_back(lp);
    ++total;
    return 0;
  });
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value, because the loop changes it while the threads run.
    posters.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessage(w, kPing, static_cast<WPARAM>(t), i));
    });
  }
  // Releases the waiting threads together, so that their posts interleave.
  go = true;
  ASSERT_TRUE(zt::headless::RunUntil([&] { return total == kThreads * kEach; }, 20000));
  for (auto& p : posters) p.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    // The values must run from 0 to 499 within each poster. How the four streams mix is not
    // checked.
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][static_cast<size_t>(i)], i) << "thread " << t;
  }
}

TEST_F(MessageTest, PostsToADestroyedWindowAreDroppedAndTheirPayloadsFreed) {
  struct Payload {
    // Counts living objects, so a leak leaves the counter above zero.
    explicit Payload(int* live) : live(live) { ++*live; }
    ~Payload() { --*live; }
    int* live;
  };
  int live = 0;
  HWND w = MakePopup(RECT{0, 0, 10, 10});
  MessageSpy spy{w};
  spy.Only({kPing});
  // The hook takes over ownership of payloads whose messages will not be delivered.
  ASSERT_TRUE(zt::win::SetPostDiscardHook(w, [](const MSG& m) {
    // The message is tested first, because the lParam of other messages is not a Payload pointer.
    if (m.message == kPing) delete reinterpret_cast<Payload*>(m.lParam);
  }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(w, kPing, 0, reinterpret_cast<LPARAM>(new Payload(&live))));
  EXPECT_EQ(live, 3);
  DestroyWindow(w);
  // Already zero before the loop runs, so the destruction itself discards the queue.
  EXPECT_EQ(live, 0);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(kPing), 0);
  // After the window is gone the post fails and the poster keeps its payload.
  auto* late = new Payload(&live);
  SetLastError(0);
  EXPECT_FALSE(PostMessage(w, kPing, 0, reinterpret_cast<LPARAM>(late)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A refused post does not reach the discard hook, so the object is still alive and the test
  // deletes it.
  EXPECT_EQ(live, 1);
  delete late;
}

TEST_F(MessageTest, CrossThreadSendsNeverDeadlockNestedWaits) {
  // The UI thread sends to a window of a worker, whose handler sends back to
  // a UI window: the UI thread must answer while it waits in its own send.
  DWORD uiThread = GetCurrentThreadId();
  DWORD handledOn = 0;
  HWND ui = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != kPing) return std::nullopt;
    handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(wp) * 2;
  });
  // Atomic because the worker publishes the handle while the test thread waits for it.
  std::atomic<HWND> workerWindow{nullptr};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    WindowSpec s;
    s.style = WS_POPUP;
    s.handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m != kPing) return std::nullopt;
      // Runs on the worker while the UI thread is blocked in its send to this window.
      return SendMessage(ui, kPing, wp + 1, 0) + 1;
    };
    // Created on the worker because a window's messages are handled by the thread that created it.
    workerWindow = MakeWindow(s);
    MSG msg;
    while (!stop) {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      else zt::win::WaitForMessages(20);
    }
    // A window has to be destroyed by the thread that created it.
    DestroyWindow(workerWindow);
  });
  while (workerWindow == nullptr) std::this_thread::yield();
  // The worker turns 10 into 11, the UI handler doubles it to 22 and the worker adds 1.
  EXPECT_EQ(SendMessage(workerWindow, kPing, 10, 0), 23);
  EXPECT_EQ(handledOn, uiThread);
  stop = true;
  worker.join();
}

TEST_F(MessageTest, PaintAndTimersComeOnlyWhenTheQueueIsEmpty) {
  zt::headless::ManualClock clock;
  HWND w = MakePopup(RECT{0, 0, 50, 50});
  // Drains the paint caused by showing the window, so the spy sees the later one alone.
  RunUntilIdle();
  MessageSpy spy{w};
  spy.Only({kPing, WM_PAINT, WM_TIMER});
  SetTimer(w, 1, 100, nullptr);
  // The timer is due first, then the window is invalidated, then the posts are made. Delivery has
  // to follow priority, not this order.
  clock.Advance(100);
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, kPing, 1, 0);
  PostMessage(w, kPing, 2, 0);
  RunUntilIdle();
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{kPing, kPing, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageTest, TimersArePerWindowAndIdAndReplacedBySettingAgain) {
  zt::headless::ManualClock clock;
  HWND a = MakePopup(RECT{0, 0, 10, 10});
  HWND b = MakePopup(RECT{20, 0, 30, 10});
  MessageSpy spy{a, b};
  spy.Only({WM_TIMER});
  SetTimer(a, 1, 100, nullptr);
  SetTimer(b, 1, 100, nullptr);
  clock.Advance(60);
  // Set at 60, the timer is now due at 160. At 100 the timer of b fires, while a's has run for
  // just 40.
  SetTimer(a, 1, 100, nullptr);  // restarts a's timer 1
  clock.Advance(40);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_TIMER, a), 0);
  EXPECT_EQ(spy.Count(WM_TIMER, b), 1);
  // Elapsed periods coalesce into one message.
  clock.Advance(1000);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_TIMER, a), 1);
  EXPECT_EQ(spy.Count(WM_TIMER, b), 2);
  EXPECT_TRUE(KillTimer(b, 1));
  EXPECT_FALSE(KillTimer(b, 1));
  // Destroying the window removes its timer, and b's was killed above, so the total stays at 1 + 2
  // = 3.
  DestroyWindow(a);
  clock.Advance(1000);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_TIMER), 3);
}

TEST_F(MessageTest, InvalidationAccumulatesAndErasesOnlyWhenAsked) {
  RECT painted{};
  int paints = 0;
  HWND w = MakePopup(RECT{0, 0, 100, 100}, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    // BeginPaint validates the update region. Without it the window would stay invalid and
    // WM_PAINT would keep coming.
    BeginPaint(h, &ps);
    painted = ps.rcPaint;
    ++paints;
    EndPaint(h, &ps);
    return 0;
  });
  RunUntilIdle();
  MessageSpy spy{w};
  spy.Only({WM_PAINT, WM_ERASEBKGND});
  paints = 0;

  RECT a{10, 10, 20, 20};
  RECT b{30, 40, 50, 60};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RunUntilIdle();
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{WM_PAINT}));
  EXPECT_EQ(paints, 1);
  // The paint rectangle is the smallest one around both areas: left and top from the first, right
  // and bottom from the second.
  EXPECT_TRUE(EqualRect(&painted, std::data({RECT{10, 10, 50, 60}})));

  spy.Clear();
  InvalidateRect(w, &a, TRUE);
  UpdateWindow(w);  // paints at once, without the loop
  // The erase follows WM_PAINT because BeginPaint sends it, and TRUE in the invalidation asked for
  // it.
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));

  spy.Clear();
  ShowWindow(w, SW_HIDE);
  // A hidden window has nothing to paint, so neither message may appear.
  InvalidateRect(w, nullptr, TRUE);
  RunUntilIdle();
  EXPECT_TRUE(spy.Ids().empty());
}

TEST_F(MessageTest, DefaultEraseFillsTheClassBrushIntoTheSurface) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // A system colour index plus one may stand in for a brush handle. The one keeps index 0 from
  // looking like no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_INFOBK + 1));
  wc.lpszClassName = L"ZtInfoBk";
  WNDCLASS known{};
  // A class stays registered for the process, so a repeated run must not register it again.
  if (!GetClassInfo(nullptr, wc.lpszClassName, &known)) {
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  HWND w =
      CreateWindowEx(0, L"ZtInfoBk", L"", WS_POPUP | WS_VISIBLE, 100, 100, 40, 30, nullptr, nullptr, nullptr, nullptr);
  RunUntilIdle();
  COLORREF c = GetSysColor(COLOR_INFOBK);
  // COLORREF has red in its lowest byte, while the surface pixel has blue there and opaque alpha
  // at the top, so the channels are repacked.
  std::uint32_t expected = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  EXPECT_EQ(zt::headless::PixelAt(w, 5, 5), expected);
  // The last pixel of the 40 by 30 window, which shows that the fill reaches the far corner.
  EXPECT_EQ(zt::headless::PixelAt(w, 39, 29), expected);
}
