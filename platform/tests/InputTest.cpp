// Routing of mouse and keyboard input: capture, hit testing, tracking,
// focus, hooks, key state, translation, accelerators, the move loop and the
// show states.
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/base/testing/TestWindows.h"

using namespace zt_test;
using namespace zt::headless;

namespace {

// Feeds synthetic mouse and keyboard input to headless windows and checks which window gets which
// message, and in what order. Helpers such as Click, MoveMouse and KeyDown supply the input, and
// RunUntilIdle or a local pump then delivers it, so expectations about input come after that call.
// Window handlers record into locals captured by reference and return std::nullopt to leave a
// message to the default processing, or a value to answer it themselves. Where timing matters, a
// ManualClock stands in for real time and moves when the test advances it.
class InputTest : public WindowTest {};

struct Hit {
  UINT message;
  // Relative to the receiving window's client area, so under capture it may lie outside that area
  // or be negative.
  POINT client;
};

// Records the client-area mouse messages a window receives.
Handler RecordMouse(std::vector<Hit>& hits) {
  // The handler keeps a reference to the vector, which must therefore outlive the last message of
  // the window. Returning nullopt leaves activation, capture and hit testing to the default code.
  return [&hits](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // The range takes in moves and the left, right and middle buttons but stops short of the
    // wheel, whose lParam holds screen coordinates. The GET_X/Y macros sign-extend, so a point
    // left of or above the window stays negative.
    if (m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK) hits.push_back(Hit{m, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}});
    return std::nullopt;
  };
}

}  // namespace

TEST_F(InputTest, CaptureOverridesHitTestingAndTheLoserIsTold) {
  std::vector<Hit> aHits;
  std::vector<Hit> bHits;
  HWND a = MakePopup(RECT{0, 0, 100, 100}, RecordMouse(aHits));
  HWND b = MakePopup(RECT{200, 0, 300, 100}, RecordMouse(bHits));
  MessageSpy spy{a, b};
  spy.Only({WM_CAPTURECHANGED});
  SetCapture(a);
  // The point lies inside b (x 200 to 300) and outside a, so without the capture b would receive
  // it.
  Click(250, 50);
  RunUntilIdle();
  // An assertion rather than an expectation, because the next lines index the vector.
  ASSERT_EQ(aHits.size(), 3u);  // move, down, up
  EXPECT_EQ(aHits[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(aHits[1].client.x, 250);  // outside its own client area
  EXPECT_TRUE(bHits.empty());

  SetCapture(b);
  EXPECT_EQ(spy.Count(WM_CAPTURECHANGED, a), 1);
  // The lParam of WM_CAPTURECHANGED names the window that gains the capture.
  EXPECT_EQ(reinterpret_cast<HWND>(spy.Last(WM_CAPTURECHANGED, a).lParam), b);
  ReleaseCapture();
  EXPECT_EQ(spy.Count(WM_CAPTURECHANGED, b), 1);
  // A plain release has no successor, so the loser is told zero.
  EXPECT_EQ(spy.Last(WM_CAPTURECHANGED, b).lParam, 0);
  // With the capture gone, ordinary hit testing applies again and the same area now belongs to b.
  Click(250, 60);
  RunUntilIdle();
  EXPECT_FALSE(bHits.empty());
}

TEST_F(InputTest, TheTopmostEnabledWindowUnderThePointGetsTheClick) {
  std::vector<Hit> lower;
  std::vector<Hit> upper;
  std::vector<Hit> topmost;
  std::vector<Hit> parentHits;
  std::vector<Hit> childHits;
  WindowSpec ts;
  ts.style = WS_POPUP | WS_VISIBLE;
  ts.exStyle = WS_EX_TOPMOST;
  ts.rect = RECT{0, 0, 50, 50};
  ts.handler = RecordMouse(topmost);
  HWND top = MakeWindow(ts);
  MakePopup(RECT{0, 0, 200, 200}, RecordMouse(lower));
  MakePopup(RECT{100, 100, 300, 300}, RecordMouse(upper));  // newer: above
  HWND parent = MakePopup(RECT{400, 0, 600, 200}, RecordMouse(parentHits));
  // The rectangle is in parent coordinates, so on screen the child covers 400 to 500 by 0 to 100.
  HWND child = MakeChild(parent, RECT{0, 0, 100, 100}, 1, RecordMouse(childHits));
  EnableWindow(child, FALSE);
  // The points fall in the topmost window over the lower one, in the overlap of upper and lower,
  // in the lower one alone, and in the disabled child. The lower window is clicked after the
  // overlap, because a click activates and raises it, which would put it above the upper one.
  for (POINT p : {POINT{10, 10}, POINT{150, 150}, POINT{50, 150}, POINT{410, 10}}) Click(p.x, p.y);
  RunUntilIdle();
  auto downs = [](const std::vector<Hit>& v) {
    // A click also brings a move and an up, so counting downs gives one per click.
    return std::count_if(v.begin(), v.end(), [](const Hit& h) { return h.message == WM_LBUTTONDOWN; });
  };
  EXPECT_EQ(downs(topmost), 1);  // the topmost band wins although older
  EXPECT_EQ(downs(upper), 1);    // the newer window is above the older
  EXPECT_EQ(downs(lower), 1);
  EXPECT_EQ(downs(childHits), 0);  // a disabled child lets the click reach its parent
  EXPECT_EQ(downs(parentHits), 1);
  // Disabling a top-level window (as a modal owner is) keeps the click from it.
  EnableWindow(parent, FALSE);
  // This point is below the child (y 150 against its bottom of 100), so the parent itself is
  // tested. Its count stays at 1 from the earlier click.
  Click(450, 150);
  RunUntilIdle();
  EXPECT_EQ(downs(parentHits), 1);
  (void)top;
}

TEST_F(InputTest, WindowRegionsAndTransparentAnswersClipHitTesting) {
  std::vector<Hit> below;
  std::vector<Hit> round;
  MakePopup(RECT{0, 0, 200, 200}, RecordMouse(below));
  HWND r = MakePopup(RECT{0, 0, 100, 100}, RecordMouse(round));
  // After a successful call the system owns the region, so the test must not delete it.
  SetWindowRgn(r, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), r);
  // The ellipse is a circle of radius 50 around (50, 50). The point (3, 3) is about 66 away from
  // the centre, inside the window rectangle but outside the region.
  EXPECT_NE(WindowFromPoint(POINT{3, 3}), r);  // a corner outside the ellipse
  Click(50, 50);
  Click(3, 3);  // activates (and so raises) the window below
  RunUntilIdle();
  // Three messages are one click's move, down and up, so the corner click left nothing here.
  ASSERT_EQ(round.size(), 3u);
  EXPECT_EQ(round[1].client.x, 50);
  ASSERT_GE(below.size(), 2u);
  // Counted from the end, the last two entries are the down and the up of the corner click,
  // however many moves came before them.
  EXPECT_EQ(below[below.size() - 2].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(below[below.size() - 2].client.x, 3);

  // A child answering HTTRANSPARENT passes the point to what lies below it.
  std::vector<Hit> glass;
  HWND host = MakePopup(RECT{300, 0, 400, 100}, RecordMouse(below));
  MakeChild(host, RECT{0, 0, 50, 50}, 2, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    if (m == WM_LBUTTONDOWN) glass.push_back(Hit{m, {}});
    return std::nullopt;
  });
  // The point is within the child's 50 by 50 area, yet the answer is the host, because the query
  // honours the child's HTTRANSPARENT.
  EXPECT_EQ(WindowFromPoint(POINT{310, 10}), host);
}

TEST_F(InputTest, LeaveAndHoverAreDeliveredOncePerRequest) {
  ManualClock clock;
  HWND w = nullptr;
  w = MakePopup(RECT{0, 0, 100, 100}, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MOUSEMOVE) {
      // A tracking request is used up when its message is delivered, so the handler asks again on
      // each move. The counts below depend on which moves reach this window.
      TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, h, HOVER_DEFAULT};
      TrackMouseEvent(&t);
    }
    return std::nullopt;
  });
  HWND child = MakeChild(w, RECT{60, 60, 90, 90}, 3);
  MessageSpy spy{w};
  spy.Only({WM_MOUSELEAVE, WM_MOUSEHOVER});
  MoveMouse(10, 10);
  RunUntilIdle();
  // HOVER_DEFAULT takes the system hover time. 399 ms is still too short and one more millisecond
  // completes the 400.
  clock.Advance(399);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_MOUSEHOVER), 0);
  clock.Advance(1);
  RunUntilIdle();
  // No move follows the hover, so nothing renews the request and even five more seconds bring no
  // second one.
  clock.Advance(5000);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_MOUSEHOVER), 1);
  // Entering a child leaves the parent's client area.
  MoveMouse(70, 70);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_MOUSELEAVE), 1);
  // Both points are outside the window and its leave request is already spent, so the count must
  // stay at 1.
  MoveMouse(150, 150);
  MoveMouse(160, 160);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_MOUSELEAVE), 1);
  // Asking while the pointer is already outside leaves at once.
  TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w, 0};
  TrackMouseEvent(&t);
  RunUntilIdle();
  EXPECT_EQ(spy.Count(WM_MOUSELEAVE), 2);
  (void)child;
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAsk) {
  ManualClock clock;
  WindowSpec plain;
  plain.rect = RECT{200, 0, 300, 100};
  // The window's class does not ask for double clicks, so the second press must arrive as an
  // ordinary down.
  plain.doubleClicks = false;
  HWND dbl = MakePopup(RECT{0, 0, 100, 100});
  HWND single = MakeWindow(plain);
  MessageSpy spy{dbl, single};
  spy.Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  // The manual clock stands still between the presses, so they fall within the double-click time
  // however slow the machine is.
  DoubleClick(10, 10);
  DoubleClick(210, 10);
  RunUntilIdle();
  EXPECT_EQ(spy.Ids(dbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(spy.Ids(single), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Too slow is two clicks.
  spy.Clear();
  // The last press before this went to the other window, so this one starts a new sequence
  // although no time has passed.
  Click(10, 10);
  RunUntilIdle();
  // One millisecond beyond the limit is enough to break the pair.
  clock.Advance(GetDoubleClickTime() + 1);
  Click(10, 10);
  RunUntilIdle();
  EXPECT_EQ(spy.Ids(dbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, KeyStateIsThatOfTheMessageBeingProcessed) {
  bool ctrlAtA = false;
  // Starts true so that the expectation of false fails if the handler does not run for the key.
  // The other flag starts false for the same reason.
  bool asyncCtrlAtA = true;
  WPARAM mouseFlags = 0;
  HWND w = MakePopup(RECT{0, 0, 100, 100}, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KEYDOWN && wp == 'A') {
      // The high bit of the returned SHORT means the key is down, which makes the value negative.
      ctrlAtA = GetKeyState(VK_CONTROL) < 0;
      // The asynchronous state follows the input itself and not the message queue, so Ctrl already
      // counts as released here.
      asyncCtrlAtA = GetAsyncKeyState(VK_CONTROL) < 0;
    }
    if (m == WM_LBUTTONDOWN) mouseFlags = wp;
    return std::nullopt;
  });
  SetFocus(w);
  KeyDown(VK_CONTROL);
  KeyDown('A');
  MouseDown(10, 10);
  KeyUp(VK_CONTROL);  // released before the queue is read
  KeyUp('A');
  MouseUp(10, 10);
  RunUntilIdle();
  EXPECT_TRUE(ctrlAtA);
  EXPECT_FALSE(asyncCtrlAtA);
  // The flags belong to the moment of the press, when Ctrl was held, although it was released
  // before the message was read.
  EXPECT_EQ(mouseFlags, MK_LBUTTON | MK_CONTROL);
  // The queue has been drained, so the Ctrl release has now been processed and the synchronous
  // state has caught up.
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(InputTest, TheLoserOfTheFocusIsToldFirstAndSeesTheNewFocus) {
  std::vector<std::string> trace;
  HWND parent = MakePopup(RECT{0, 0, 200, 200});
  // Declared before e1 because e1's handler captures it by reference. It gets its value before the
  // focus change under test.
  HWND e2 = nullptr;
  HWND e1 = MakeChild(parent, RECT{0, 0, 50, 20}, 1, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KILLFOCUS) {
      trace.push_back("e1 kill");
      // The wParam of WM_KILLFOCUS is the window gaining the focus. GetFocus must agree with it
      // while the loser is still being told.
      trace.push_back(GetFocus() == e2 && reinterpret_cast<HWND>(wp) == e2 ? "focus already e2" : "focus not e2");
    }
    if (m == WM_SETFOCUS) trace.push_back("e1 set");
    return std::nullopt;
  });
  e2 = MakeChild(parent, RECT{0, 30, 50, 50}, 2, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_SETFOCUS) trace.push_back(reinterpret_cast<HWND>(wp) == e1 ? "e2 set from e1" : "e2 set");
    if (m == WM_KILLFOCUS) trace.push_back("e2 kill");
    return std::nullopt;
  });
  SetFocus(e1);
  // Drops what the first SetFocus recorded, so the trace holds the handover alone.
  trace.clear();
  // SetFocus returns the previous holder and sends its messages before it returns, so the trace
  // can be checked without running the loop.
  EXPECT_EQ(SetFocus(e2), e1);
  EXPECT_EQ(trace, (std::vector<std::string>{"e1 kill", "focus already e2", "e2 set from e1"}));
  // Destroying the focus window hands the focus to its parent.
  DestroyWindow(e2);
  EXPECT_EQ(GetFocus(), parent);
}

TEST_F(InputTest, AHookSwallowsAClickBeforeAnyWindowSeesIt) {
  // The hook procedure must convert to a plain function pointer and so cannot capture locals. Its
  // state is static, and the counter is reset in case the test runs again in this process.
  static int calls;
  static HHOOK hook;
  calls = 0;
  std::vector<Hit> hits;
  // Puts the pointer at a known place outside the window before the window and the hook exist, so
  // this move is in neither the hits nor the call count.
  MoveMouse(500, 500);
  RunUntilIdle();
  MakePopup(RECT{0, 0, 100, 100}, RecordMouse(hits));
  // Swallows left-button downs and removes itself from inside the call.
  hook = SetWindowsHookEx(
      WH_MOUSE_LL,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        ++calls;
        if (code == HC_ACTION && wp == WM_LBUTTONDOWN) {
          UnhookWindowsHookEx(hook);
          // A nonzero result stops the event here. For a low-level mouse hook, wParam is the
          // message identifier.
          return 1;
        }
        return CallNextHookEx(hook, code, wp, lp);
      },
      nullptr, 0);
  ASSERT_NE(hook, nullptr);
  Click(10, 10);
  Click(20, 20);
  RunUntilIdle();
  std::vector<UINT> ids;
  for (const Hit& h : hits) ids.push_back(h.message);
  // The first click keeps its move and up but lacks the down. The second, made after the hook
  // removed itself, is complete.
  EXPECT_EQ(ids, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(calls, 2);  // move and the swallowed down; it was gone after
  // The handle was given up inside the callback, so a second removal must fail.
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
}

TEST_F(InputTest, KeyboardHooksRunNewestFirstAndCanSwallow) {
  static std::vector<int> order;
  static HHOOK older;
  static HHOOK newer;
  order.clear();
  older = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        order.push_back(1);
        // Passing the call on is what lets other hooks in the chain run. The newer hook skips this
        // step when it swallows, so this one does not see that event.
        return CallNextHookEx(older, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  newer = SetWindowsHookEx(
      WH_KEYBOARD,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        order.push_back(2);
        // Bit 31 of lParam is clear for a press and set for a release.
        bool keyDown = (static_cast<DWORD>(lp) & 0x80000000u) == 0;
        if (wp == VK_DOWN && keyDown) return 1;  // swallowed
        return CallNextHookEx(newer, code, wp, lp);
      },
      nullptr, GetCurrentThreadId());
  HWND w = MakePopup(RECT{0, 0, 10, 10});
  SetFocus(w);
  MessageSpy spy{w};
  spy.Only({WM_KEYDOWN, WM_KEYUP});
  PressKey(VK_DOWN);
  RunUntilIdle();
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{WM_KEYUP}));
  // The press reaches the newer hook and stops there (2). The release passes through both (2, 1).
  EXPECT_EQ(order, (std::vector<int>{2, 2, 1}));
  // Hooks belong to the thread rather than to a window, so they must go before other tests send
  // keys on it.
  UnhookWindowsHookEx(older);
  UnhookWindowsHookEx(newer);
}

TEST_F(InputTest, TranslateMessageMakesTheCharactersOfKeys) {
  struct Case {
    // Pressed in this order and held together, so a modifier has to come before the key it
    // affects.
    std::vector<UINT> keys;
    std::wstring chars;
  } cases[] = {
      {{'A'}, L"a"},
      {{VK_SHIFT, 'A'}, L"A"},
      {{VK_CONTROL, 'C'}, L"\x03"},
      {{VK_CONTROL, 'V'}, L"\x16"},
      {{VK_SHIFT, '1'}, L"!"},
      {{VK_RETURN}, L"\r"},
      {{VK_BACK}, L"\b"},
      {{VK_TAB}, L"\t"},
      {{VK_ESCAPE}, L"\x1b"},
      {{VK_ADD}, L"+"},
      {{VK_LEFT}, L""},
  };
  std::wstring typed;
  HWND w = MakePopup(RECT{0, 0, 10, 10}, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CHAR) typed += static_cast<wchar_t>(wp);
    return std::nullopt;
  });
  SetFocus(w);
  for (const Case& c : cases) {
    typed.clear();
    for (UINT k : c.keys) KeyDown(k);
    // Releasing in reverse keeps the modifier down until the main key is up.
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) KeyUp(*it);
    RunUntilIdle();
    // A virtual-key code alone is not a character. Ctrl with a letter gives its place in the
    // alphabet, C being 3 and V being 22 (0x16), while the left arrow gives no WM_CHAR and so an
    // empty string.
    EXPECT_EQ(typed, c.chars) << c.keys.back();
  }
  // Input-method text arrives as characters.
  typed.clear();
  TypeText(L"黄金");
  RunUntilIdle();
  EXPECT_EQ(typed, L"黄金");
}

TEST_F(InputTest, AnAcceleratorWithExactModifiersSendsACommandAtOnce) {
  std::vector<WPARAM> commands;
  HWND main = MakePopup(RECT{0, 0, 100, 100}, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_COMMAND) {
      // Zero marks a command that comes from no control. A control would pass its window handle
      // here.
      EXPECT_EQ(lp, 0);
      commands.push_back(wp);
    }
    return std::nullopt;
  });
  SetFocus(main);
  // Modifiers absent from an entry must be up. The first entry wants Ctrl without Shift, and the
  // second wants F5 with no modifier.
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'K', 4001}, {FVIRTKEY, VK_F5, 4002}};
  HACCEL accel = CreateAcceleratorTable(table, 2);
  // The test pumps for itself because the accelerator table has to be offered each message before
  // translation and dispatch.
  auto pump = [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      size_t before = commands.size();
      if (TranslateAccelerator(main, accel, &msg)) {
        EXPECT_EQ(commands.size(), before + 1);  // handled before it returned
        // A translated key is finished. Dispatching it as well would let the window see the
        // keystroke in addition to the command.
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  PressKeys({VK_CONTROL, 'K'});
  PressKeys({VK_CONTROL, VK_SHIFT, 'K'});
  PressKeys({'K'});
  PressKeys({VK_F5});
  PressKeys({VK_CONTROL, VK_F5});
  pump();
  // Of five key combinations, Ctrl+K and plain F5 match. The high word 1 tells an accelerator from
  // a menu choice, which has 0.
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(4001, 1), MAKEWPARAM(4002, 1)}));
  EXPECT_TRUE(DestroyAcceleratorTable(accel));
}

TEST_F(InputTest, ACaptionDragMovesTheWindowUntilTheButtonIsReleased) {
  HWND frame = MakePopup(RECT{100, 100, 400, 300});
  // A title bar that hands the drag to its top-level window, as skinned
  // title bars do.
  HWND title =
      MakeChild(frame, RECT{0, 0, 300, 30}, 1, [&](HWND self, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_LBUTTONDOWN) return std::nullopt;
        // The child may hold the capture from the button press. It has to let go so that the
        // frame's move loop can take the mouse.
        ReleaseCapture();
        POINT p{};
        GetCursorPos(&p);
        // Posting lets this handler return before the modal move loop starts. The WORD casts keep
        // the low 16 bits, so negative screen coordinates survive the packing.
        PostMessage(GetParent(self), WM_NCLBUTTONDOWN, HTCAPTION,
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
      });
  MessageSpy spy{frame};
  spy.Only({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOVE});
  POINT start = ScreenPoint(title, 10, 10);
  // The whole gesture is supplied before the loop runs, so the move loop finds its moves and the
  // release without further help.
  MouseDown(start.x, start.y);
  MoveMouse(start.x + 20, start.y + 10);
  MoveMouse(start.x + 50, start.y + 30);
  MouseUp(start.x + 50, start.y + 30);
  RunUntilIdle();
  RECT r{};
  GetWindowRect(frame, &r);
  // The pointer travels 50 right and 30 down from where it was pressed, so the corner goes from
  // (100, 100) to (150, 130).
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 130);
  std::vector<UINT> ids = spy.Ids();
  // At least one WM_MOVE must lie between the enter and exit messages. The exact number of moves
  // is left open.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(ids.front(), static_cast<UINT>(WM_ENTERSIZEMOVE));
  EXPECT_EQ(ids.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, AWindowMaximisedDuringACaptionDragStaysWhereMaximisePutIt) {
  bool dragging = false;
  bool ended = false;
  HWND frame = MakePopup(RECT{100, 100, 400, 300}, [&](HWND self, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN) {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The client point is converted because WM_NCLBUTTONDOWN carries screen coordinates.
      ClientToScreen(self, &p);
      PostMessage(self, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    // Keeps moves reported outside a drag, such as during creation, from asking for the maximise.
    if (m == WM_ENTERSIZEMOVE) dragging = true;
    if (m == WM_EXITSIZEMOVE) ended = true;
    // Something the loop dispatches maximises the window in mid-drag.
    if (m == WM_MOVE && dragging && !IsZoomed(self)) PostMessage(self, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    return std::nullopt;
  });
  MouseDown(150, 150);
  MoveMouse(160, 155);
  // The pointer ends 50 right and 40 down from the press. A loop that went on applying this offset
  // would push the maximised window off the work area's corner.
  MoveMouse(200, 190);
  MouseUp(200, 190);
  RunUntilIdle();
  EXPECT_TRUE(IsZoomed(frame));
  RECT r{};
  GetWindowRect(frame, &r);
  // std::data turns the braced list into the pointer EqualRect wants. The temporary RECT lives
  // until the end of the full expression, which covers the call.
  EXPECT_TRUE(EqualRect(&r, std::data({RECT{0, 0, 1920, 1040}}))) << r.left << "," << r.top;
  EXPECT_TRUE(ended);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, MaximiseFillsTheWorkAreaAndRestoreComesBack) {
  struct SizeMsg {
    WPARAM kind;
    int cx;
    int cy;
  };
  std::vector<SizeMsg> sizes;
  HWND w = MakePopup(RECT{50, 60, 350, 260}, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    // WM_SIZE packs the client width in the low word and the height in the high word.
    if (m == WM_SIZE) sizes.push_back(SizeMsg{wp, LOWORD(lp), HIWORD(lp)});
    return std::nullopt;
  });
  // Discards any sizes reported during creation, so the exact count below covers the maximise
  // alone.
  sizes.clear();
  // Sent rather than posted, so the window is maximised when the call returns and no message loop
  // is needed.
  SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w));
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].kind, SIZE_MAXIMIZED);
  EXPECT_EQ(sizes[0].cx, 1920);
  EXPECT_EQ(sizes[0].cy, 1040);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_EQ(sizes.back().kind, SIZE_MINIMIZED);
  ShowWindow(w, SW_RESTORE);  // back to maximised, where it came from
  EXPECT_TRUE(IsZoomed(w));
  // The second restore leaves the maximised state and brings back the rectangle from before it.
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_TRUE(EqualRect(&r, std::data({RECT{50, 60, 350, 260}})));
  EXPECT_EQ(sizes.back().kind, SIZE_RESTORED);
  EXPECT_EQ(sizes.back().cx, 300);
  // A move that keeps the size sends no WM_SIZE.
  size_t n = sizes.size();
  // The window is 300 by 200 already (350 - 50 and 260 - 60), so the position alone changes.
  MoveWindow(w, 10, 10, 300, 200, TRUE);
  EXPECT_EQ(sizes.size(), n);
  // A sizing frame hangs outside the work area by its thickness.
  WindowSpec framed;
  framed.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  framed.rect = RECT{0, 0, 400, 300};
  HWND f = MakeWindow(framed);
  ShowWindow(f, SW_MAXIMIZE);
  GetWindowRect(f, &r);
  // With a frame 4 thick, the edges are 0 - 4, 0 - 4, 1920 + 4 and 1040 + 4.
  EXPECT_TRUE(EqualRect(&r, std::data({RECT{-4, -4, 1924, 1044}})));
}

TEST_F(InputTest, EachWindowShowsItsOwnClassCursorUnlessAParentAnswersForIt) {
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  bool parentAnswers = false;
  HWND frame = MakePopup(RECT{0, 0, 200, 100}, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Declining leaves the choice to the class cursor of the window under the pointer. The flag is
    // captured by reference, so the test can change the behaviour later.
    if (m != WM_SETCURSOR || !parentAnswers) return std::nullopt;
    SetCursor(hand);
    // TRUE ends the processing. Otherwise the default code would go on to set the child's class
    // cursor over this one.
    return TRUE;
  });
  HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, frame, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  POINT overEdit = ScreenPoint(edit, 5, 5);
  // Clear of the edit control, which covers 10 to 110 by 10 to 30 of the frame.
  POINT overFrame = ScreenPoint(frame, 150, 80);

  MoveMouse(overEdit.x, overEdit.y);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), beam);
  MoveMouse(overFrame.x, overFrame.y);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), arrow);

  parentAnswers = true;
  // The cursor is chosen when the mouse moves, so the pointer has to return to the edit for the
  // new answer to count.
  MoveMouse(overEdit.x, overEdit.y);
  RunUntilIdle();
  // The child's default WM_SETCURSOR processing asks the parent first, so the hand replaces the
  // I-beam.
  EXPECT_EQ(GetCursor(), hand);
}
