// The window tree: handles, creation and destruction order, styles and the
// non-client area, scroll information, coordinates and hit-test codes.
#include <set>
#include <vector>

#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBar.h"

using namespace zt_test;
using zt::headless::MessageSpy;
using zt::headless::RunUntilIdle;

namespace {

// Checks the window tree through the public window calls: handle lifetime, message order, frame
// and scroll bar geometry, stacking order and subclassing. Windows come from helpers that take a
// rectangle and an optional handler; a handler that returns nullopt leaves the message to default
// handling. Message order is read from a spy, which has to exist and have its filter set before
// the action under test. Many expected coordinates are built from system metrics, while others are
// worked out from fixed edge and bar sizes, so a change to those sizes changes the numbers here.
class WindowTreeTest : public WindowTest {};

// The client rectangle starts at (0, 0), so right and bottom are its width and height.
RECT Client(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

}  // namespace

TEST_F(WindowTreeTest, HandlesAreNeverReusedAndDeadHandlesFail) {
  std::set<HWND> seen;
  for (int i = 0; i < 50; ++i) {
    HWND h = MakePopup(RECT{0, 0, 10, 10});
    // The set keeps the handles of windows already destroyed, so a handle given out a second time
    // fails the insertion.
    ASSERT_TRUE(seen.insert(h).second);
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
  }
  // Every window in the set has been destroyed, so any entry serves as a dead handle.
  HWND dead = *seen.begin();
  RECT r{};
  EXPECT_FALSE(GetWindowRect(dead, &r));
  EXPECT_FALSE(PostMessage(dead, WM_APP, 0, 0));
  EXPECT_FALSE(ShowWindow(dead, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(dead));
  EXPECT_EQ(GetParent(dead), nullptr);
}

TEST_F(WindowTreeTest, CreationSendsCreateThenSizeAndDestructionGoesParentFirstThenChildrenFirst) {
  MessageSpy spy;
  // Set before the window is made, as the first messages arrive inside the creating call.
  spy.Only({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_DESTROY, WM_NCDESTROY});
  HWND parent = MakePopup(RECT{10, 20, 110, 120});
  EXPECT_EQ(spy.Ids(parent), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  HWND a = MakeChild(parent, RECT{0, 0, 10, 10}, 1);
  HWND b = MakeChild(parent, RECT{10, 0, 20, 10}, 2);
  WindowSpec owned;
  owned.parent = parent;  // a popup's parent is its owner
  HWND popup = MakeWindow(owned);
  EXPECT_EQ(GetParent(popup), parent);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), parent);
  // Drops the creation messages, so that the list below starts with the destruction.
  spy.Clear();
  spy.Only({WM_DESTROY, WM_NCDESTROY});
  DestroyWindow(parent);
  std::vector<std::pair<HWND, UINT>> order;
  for (auto& m : spy.Messages()) order.emplace_back(m.hwnd, m.message);
  // The owned popup goes completely before its owner hears anything. The children are still there
  // at the parent's WM_DESTROY but gone by its WM_NCDESTROY, so a parent can still reach them in
  // the former only.
  std::vector<std::pair<HWND, UINT>> expected{{popup, WM_DESTROY}, {popup, WM_NCDESTROY}, {parent, WM_DESTROY},
                                              {a, WM_DESTROY},     {b, WM_DESTROY},       {a, WM_NCDESTROY},
                                              {b, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {parent, a, b, popup}) EXPECT_FALSE(IsWindow(h));
}

// The main window's case: sized inside its own WM_CREATE, before the
// children it makes there exist; nothing sizes it later.
TEST_F(WindowTreeTest, ASizeSetDuringCreationIsToldAgainOnceTheChildrenExist) {
  std::vector<int> childrenAtSize;
  WindowSpec s;
  s.rect = RECT{0, 0, 100, 100};
  s.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      // Sends WM_SIZE from within this call, while the window has no child yet; that is the 0 in
      // the expected list.
      SetWindowPos(h, nullptr, 50, 40, 300, 200, SWP_NOZORDER);
      MakeChild(h, RECT{0, 0, 10, 10}, 1);
    }
    if (m == WM_SIZE) {
      int n = 0;
      // Walks the direct children by sibling links, so each recorded number is the count at that
      // moment.
      for (HWND c = GetWindow(h, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) ++n;
      childrenAtSize.push_back(n);
    }
    return std::nullopt;
  };
  HWND w = MakeWindow(s);
  ASSERT_NE(w, nullptr);
  // The second WM_SIZE comes after WM_CREATE has returned, so a layout done in WM_SIZE gets to see
  // the child.
  EXPECT_EQ(childrenAtSize, (std::vector<int>{0, 1}));
  EXPECT_EQ(Client(w).right, 300);
  // From then on only a change is told.
  SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(childrenAtSize.size(), 2u);
}

TEST_F(WindowTreeTest, RefusingCreateFailsTheCreation) {
  int destroyed = 0;
  WindowSpec s;
  s.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning -1 from WM_CREATE refuses the window. It still gets one WM_NCDESTROY, so cleanup
    // placed there runs for a refused window too.
    if (m == WM_CREATE) return -1;
    if (m == WM_NCDESTROY) ++destroyed;
    return std::nullopt;
  };
  EXPECT_EQ(MakeWindow(s), nullptr);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowTreeTest, StyleChangesAtRunTimeRedoTheFrameOnRequest) {
  HWND parent = MakePopup(RECT{0, 0, 300, 300});
  HWND grid = MakeChild(parent, RECT{10, 10, 110, 110}, 5);
  MessageSpy spy{grid};
  spy.Only({WM_SIZE, WM_STYLECHANGED});
  SetWindowLongPtr(grid, GWL_EXSTYLE, GetWindowLongPtr(grid, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  EXPECT_EQ(Client(grid).right, 100);  // nothing moves until the frame is redone
  // Position, size and order are all left alone; SWP_FRAMECHANGED alone makes the window work out
  // its client area again.
  SetWindowPos(grid, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // The client edge takes 2 pixels on each side, so 100 becomes 96 both ways.
  EXPECT_TRUE(EqualRect(std::data({Client(grid)}), std::data({RECT{0, 0, 96, 96}})));
  EXPECT_EQ(spy.Ids(), (std::vector<UINT>{WM_STYLECHANGED, WM_SIZE}));
  EXPECT_EQ(GetDlgCtrlID(grid), 5);
  EXPECT_EQ(GetDlgItem(parent, 5), grid);
  // Client and screen coordinates of a nested child.
  POINT p{1, 1};
  ClientToScreen(grid, &p);
  EXPECT_EQ(p.x, 13);  // 10 + 2 (edge) + 1
  EXPECT_EQ(p.y, 13);
  // Maps back from the screen (a null window) into the grid, undoing the step above.
  MapWindowPoints(nullptr, grid, &p, 1);
  EXPECT_EQ(p.x, 1);
}

TEST_F(WindowTreeTest, ScrollInformationShowsTheBarAndClampsThePosition) {
  HWND parent = MakePopup(RECT{0, 0, 300, 300});
  HWND w = MakeChild(parent, RECT{0, 0, 200, 100}, 1);
  MessageSpy spy{w};
  spy.Only({WM_SIZE});
  // The fields after the mask are minimum 0, maximum 99, page 10 and position 500. The position is
  // clamped to 99 - 10 + 1 = 90, where the last page is in full view.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 90);  // max position is nMax - nPage + 1
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
  // The bar is taken out of the client area, which is why showing it also causes one WM_SIZE.
  EXPECT_EQ(Client(w).right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(spy.Count(WM_SIZE), 1);
  SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &out));
  EXPECT_EQ(out.nPos, 90);
  EXPECT_EQ(out.nTrackPos, 90);
  // Returns the previous position, 90, and not the new one; -5 is clamped to the minimum.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -5, FALSE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  // Nothing to scroll hides the bar, unless asked to disable it instead.
  si = SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(Client(w).right, 200);
  // Hiding the bar gives its width back to the client area, which is the second size change.
  EXPECT_EQ(spy.Count(WM_SIZE), 2);
  si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(WindowTreeTest, AChildsBorderClientEdgeAndScrollBarsArePaintedByDefault) {
  HWND parent = MakePopup(RECT{0, 0, 300, 300});
  // The border takes 1 pixel and the client edge added next takes 2, so the client area begins at
  // 3 in window coordinates; the offsets below rest on that.
  HWND w = MakeChild(parent, RECT{10, 10, 210, 160}, 1, {}, WS_BORDER);
  SetWindowLongPtr(w, GWL_EXSTYLE, GetWindowLongPtr(w, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 299, 100, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  // Lets the pending paint messages run before the picture is taken.
  RunUntilIdle();

  const Picture shown = PictureOf(w);
  ASSERT_EQ(shown.width, 200);
  auto colour = [&](int x, int y) {
    // Picture pixels are ARGB with red in the higher bits, while a COLORREF keeps red in the
    // lowest byte, so the channels are taken apart and packed again.
    const std::uint32_t p = shown.At(x, y);
    return static_cast<COLORREF>(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  };
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(colour(0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(colour(1, 1), GetSysColor(COLOR_3DSHADOW));  // the sunken edge inside the border
  RECT client = Client(w);
  const int right = 3 + client.right;  // the vertical bar's left edge, window coordinates
  const int bottom = 3 + client.bottom;
  EXPECT_EQ(colour(right + sb / 2, 3 + sb / 2), GetSysColor(COLOR_BTNTEXT));  // the up arrow
  EXPECT_EQ(colour(right + sb / 2, 3 + sb + 3), GetSysColor(COLOR_3DFACE));   // the thumb at the top
  // Just above the down arrow. The position is 0 and the page is a third of the range, so the
  // thumb stays near the top and this point shows the bare track.
  EXPECT_EQ(colour(right + sb / 2, bottom - sb - 3), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(colour(right + 2, bottom + 2), GetSysColor(COLOR_3DFACE));  // the corner
}

TEST_F(WindowTreeTest, DefaultHitTestCodesFollowTheFrame) {
  WindowSpec s;
  s.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL;
  s.rect = RECT{100, 100, 500, 400};
  HWND w = MakeWindow(s);
  int f = GetSystemMetrics(SM_CXFRAME);
  int cap = GetSystemMetrics(SM_CYCAPTION);
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  // Points are in screen coordinates; the window spans 100 to 500 by 100 to 400. The caption
  // starts below the frame, at 100 + f, and the scroll bar lies inside the right frame, so its
  // middle is at 500 - f - sb / 2.
  struct Case {
    POINT p;
    LRESULT code;
  } cases[] = {
      {{101, 250}, HTLEFT},
      {{498, 398}, HTBOTTOMRIGHT},
      {{250, 101}, HTTOP},
      {{250, 100 + f + 5}, HTCAPTION},
      {{500 - f - 2, 100 + f + 5}, HTCLOSE},
      {{250, 250}, HTCLIENT},
      {{500 - f - sb / 2, 250}, HTVSCROLL},
      {{600, 600}, HTNOWHERE},
  };
  for (const Case& c : cases) {
    // WM_NCHITTEST carries the screen point as two 16-bit halves of lParam.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(c.p.x), static_cast<WORD>(c.p.y))), c.code)
        << c.p.x << "," << c.p.y;
  }
  RECT client = Client(w);
  EXPECT_EQ(client.right, 400 - 2 * f - sb);
  EXPECT_EQ(client.bottom, 300 - 2 * f - cap);
  RECT adjusted{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // AdjustWindowRectEx adds frame and caption but no scroll bar, so the width falls short of the
  // real 400 by exactly the bar.
  EXPECT_EQ(adjusted.right - adjusted.left, 400 - sb);
}

TEST_F(WindowTreeTest, TheTopmostBandStaysAboveAndOwnedWindowsAboveTheirOwner) {
  HWND owner = MakePopup(RECT{0, 0, 10, 10});
  WindowSpec os;
  os.parent = owner;
  HWND owned = MakeWindow(os);
  HWND other = MakePopup(RECT{0, 0, 10, 10});
  WindowSpec ts;
  ts.exStyle = WS_EX_TOPMOST;
  HWND top = MakeWindow(ts);
  // Raising the owner takes its owned window along, above `other`, but neither passes the topmost
  // window.
  BringWindowToTop(owner);
  std::vector<HWND> order;
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{top, owned, owner, other}));
  // Moves the window into the topmost band, at its front, and sets the style bit as well.
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongPtr(other, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetTopWindow(nullptr), other);

  // A window owned by a topmost one (a dialog of the topmost login window)
  // lies above its owner, as made, raised, and after the owner is raised.
  WindowSpec ds;
  // The dialog does not ask for topmost itself; its place comes from its owner.
  ds.parent = other;
  HWND dialog = MakeWindow(ds);
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
  BringWindowToTop(top);
  BringWindowToTop(dialog);
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
  // Raises the owner again while `top` lies in the same band; the dialog must still end up in
  // front of it.
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  order.clear();
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{dialog, other, top, owned, owner}));
}

TEST_F(WindowTreeTest, SubclassingSwapsTheProcedureAndChainsToTheOldOne) {
  // Static because the replacement procedure is a plain function pointer and cannot capture
  // locals.
  static WNDPROC original;
  static std::vector<UINT> hooked;
  // Statics outlive a run of the test, so a repeated run in one process would otherwise begin with
  // old entries.
  hooked.clear();
  HWND w = MakePopup(RECT{0, 0, 10, 10});
  original = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP) {
          hooked.push_back(m);
          return 7;
        }
        return CallWindowProc(original, h, m, wp, lp);
      })));
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(SendMessage(w, WM_APP, 0, 0), 7);
  // Setting and reading the text passes through the new procedure, which hands both on to the old
  // one.
  SetWindowText(w, L"still the old procedure's text");
  wchar_t buf[64];
  GetWindowText(w, buf, 64);
  EXPECT_STREQ(buf, L"still the old procedure's text");
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  EXPECT_EQ(SendMessage(w, WM_APP, 0, 0), 0);
  // Only the first WM_APP was hooked; the second came after the old procedure was put back.
  EXPECT_EQ(hooked.size(), 1u);
}

TEST_F(WindowTreeTest, DraggingTheNativeThumbReportsTheTrackPosition) {
  struct Scroll {
    int code;
    int pos;
    int trackPos;
  };
  std::vector<Scroll> scrolls;
  HWND w = MakePopup(RECT{0, 0, 100, 200}, [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_VSCROLL) return std::nullopt;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &si);
    // The position in wParam has only 16 bits, while nTrackPos from GetScrollInfo is a full
    // integer; both are kept for comparison.
    scrolls.push_back(Scroll{LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), si.nTrackPos});
    return 0;
  });
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  // The bar is 17 wide at the right; arrows 17 high; the thumb 16 high at the top.
  int x = 100 - 8;
  // The thumb spans 17 to 33, so the press at 25 takes hold of it and not of the arrow or the
  // track.
  zt::headless::MouseDown(x, 25);
  zt::headless::MoveMouse(x, 60);
  zt::headless::MoveMouse(x, 100);
  zt::headless::MouseUp(x, 100);
  RunUntilIdle();
  // Later checks count from the end, as the number of track messages before them is not fixed.
  ASSERT_GE(scrolls.size(), 4u);
  EXPECT_EQ(scrolls[scrolls.size() - 3].code, SB_THUMBTRACK);
  // The track is 200 - 2 * 17 = 166 high and the thumb 16, leaving 150 pixels of travel for
  // positions 0 to 90. The pointer moved 100 - 25 = 75 pixels, half of the travel, which gives 45.
  EXPECT_EQ(scrolls[scrolls.size() - 3].pos, 45);
  EXPECT_EQ(scrolls[scrolls.size() - 3].trackPos, 45);
  EXPECT_EQ(scrolls[scrolls.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls.back().code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);  // the window moves the position itself
  scrolls.clear();
  // The lower arrow covers the last 17 pixels, from 183 to 200.
  zt::headless::Click(x, 190);  // the down arrow
  RunUntilIdle();
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].code, SB_LINEDOWN);
  EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);
}
