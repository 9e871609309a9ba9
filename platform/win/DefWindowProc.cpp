// The default window procedure, the caption move loop, and the small system
// classes: "STATIC" (text in the parent's WM_CTLCOLORSTATIC colours) and
// "BUTTON" (push buttons drawn in their normal, pushed, focused and
// disabled looks; the faces of the other types belong to the skinned
// controls).
// "SCROLLBAR" is in ScrollBar.cpp, "EDIT" in Edit.cpp, "SysMonthCal32" in
// MonthCal.cpp, "#32770" in Dialog.cpp.
#include <algorithm>
#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/win/Backend.h"
#include "platform/win/Dialog.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/PaintSeam.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

using namespace zt::win;
using namespace zt::win::detail;

namespace zt::win::detail {
// Supplies the behaviour a window gets when its own procedure leaves a message alone, and the
// procedures of the plain label and push button controls. RegisterSystemClasses puts these and the
// other built-in classes in the class table; their windows keep font and state in extra window
// bytes, which the painting code reads back. Messages flow from a control's procedure to
// DefWindowProc, which answers them, turns them into further messages such as WM_CLOSE or
// WM_CONTEXTMENU, or passes them to the parent. Dragging by the caption runs a nested message loop
// that lasts as long as the window holds the capture.
LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MonthCalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace zt::win::detail

namespace {

// Returns the characters copied without the terminator. "hello" with a count of 4 gives "hel", a
// null and the result 3; a count of 0 writes nothing, not even the null.
LRESULT CopyText(const std::wstring& text, WPARAM count, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || count == 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(count) - 1);
  std::copy_n(text.c_str(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// The default frame of a child window: its thin border, its client edge
// and its own scroll bars with the corner between them. Top-level frames
// are the backend's.
void PaintNonClient(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || !(w->style & WS_CHILD)) return;
  const bool border = (w->style & WS_BORDER) != 0;
  const bool edge = (w->exStyle & WS_EX_CLIENTEDGE) != 0;
  const bool vert = (w->style & WS_VSCROLL) != 0;
  const bool horz = (w->style & WS_HSCROLL) != 0;
  if (!border && !edge && !vert && !horz) return;
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  // Looked up again after the DC call rather than relying on the earlier pointer; the DC is
  // released whether or not the window is still there.
  w = Find(hwnd);
  if (w != nullptr) {
    // A window DC has its origin at the window's corner, so a window spanning 100 to 300 on the
    // screen is drawn from 0 to 200.
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // Drawn from the outside in: the border shrinks `r`, so that the sunken edge lands inside it
    // and does not cover it.
    if (border) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));
    }
    if (edge) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    if (vert) PaintScrollBar(dc, ScrollBarRect(*w, SB_VERT), true, w->bars[SB_VERT]);
    if (horz) PaintScrollBar(dc, ScrollBarRect(*w, SB_HORZ), false, w->bars[SB_HORZ]);
    if (vert && horz) {
      const RECT v = ScrollBarRect(*w, SB_VERT);
      const RECT h = ScrollBarRect(*w, SB_HORZ);
      // The corner has the vertical bar's columns and the horizontal bar's rows, a square that
      // neither bar paints.
      RECT corner{v.left, h.top, v.right, h.bottom};
      FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
  }
  ReleaseDC(hwnd, dc);
}

LPCWSTR SizingCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

// Extra window bytes of the simple controls: [0] the font, [8] state bits.
constexpr int kFontSlot = 0;
// Follows the pointer-sized font slot. Together they fill the 16 extra bytes the classes are
// registered with; another slot needs a larger registration.
constexpr int kStateSlot = 8;
constexpr LONG_PTR kChecked = 0x3;  // BST_CHECKED / indeterminate
constexpr LONG_PTR kPushed = BST_PUSHED;
constexpr LONG_PTR kFocused = BST_FOCUS;

// The label's text in the brush and colours its parent answers.
void PaintStatic(HWND hwnd, HDC dc) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd)) {
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    // The parent's handler may have destroyed the label while choosing its colours.
    if (!IsWindow(hwnd)) return;
  }
  if (brush == nullptr) brush = DefaultControlColours(dc, WM_CTLCOLORSTATIC);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, brush);
  DWORD type = style & SS_TYPEMASK;
  // These types get only their background here; their text is not drawn.
  if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return;  // pictures and frames
  Window* w = Find(hwnd);
  if (w == nullptr || w->text.empty()) return;
  UINT format = DT_EXPANDTABS;
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_WORDBREAK;
  else format |= DT_SINGLELINE;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only on single-line text, so word wrapping has to go when the style asks for
  // vertical centring.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // Font and colour are put back afterwards, since the DC may belong to whoever sent
  // WM_PRINTCLIENT.
  int saved = SaveDC(dc);
  if (auto font = reinterpret_cast<HGDIOBJ>(GetWindowLongPtr(hwnd, kFontSlot))) SelectObject(dc, font);
  if (style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::wstring text = w->text;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
  RestoreDC(dc, saved);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc != nullptr) PaintStatic(hwnd, dc);
      // Runs even without a DC, so that each BeginPaint is matched.
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (lParam & PRF_CLIENT) PaintStatic(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills the background
    // Without SS_NOTIFY the label is transparent to the mouse, and clicks go to the window beneath
    // it.
    case WM_NCHITTEST: return (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      SetWindowLongPtr(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtr(hwnd, kFontSlot);
    case WM_SETTEXT: {
      // The default procedure stores the text but does not repaint, so the label invalidates
      // itself afterwards.
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) {
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                reinterpret_cast<LPARAM>(hwnd));
  }
}

void SetButtonState(HWND hwnd, LONG_PTR set, LONG_PTR clear) {
  LONG_PTR s = GetWindowLongPtr(hwnd, kStateSlot);
  // Clears first and then sets. Repainting happens only on a real change, so repeated mouse moves
  // or key repeats with the same state cost nothing.
  LONG_PTR n = (s & ~clear) | set;
  if (n != s) {
    SetWindowLongPtr(hwnd, kStateSlot, n);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

void ClickButton(HWND hwnd) {
  DWORD type = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) {
    LONG_PTR s = GetWindowLongPtr(hwnd, kStateSlot);
    // Either check bit counts as checked, so a click takes both the checked and the indeterminate
    // state to unchecked, and unchecked to checked.
    SetButtonState(hwnd, (s & kChecked) ? 0 : BST_CHECKED, kChecked);
  } else if (type == BS_AUTORADIOBUTTON) {
    SetButtonState(hwnd, BST_CHECKED, 0);
  }
  // Sent last: the parent's handler then reads the new check state, and nothing here touches the
  // button if the handler destroys it.
  NotifyParent(hwnd, BN_CLICKED);
}

bool IsPushButton(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// A push button's face: the 3D face raised, or sunken with the caption one
// pixel down and right while pushed; a dark frame and a dotted focus
// rectangle while it has the focus; a grey caption while disabled. The
// caption is placed by BS_LEFT/BS_RIGHT/BS_CENTER and BS_TOP/BS_BOTTOM/
// BS_VCENTER (centred where the style names no side).
void PaintPushButton(HWND hwnd, HDC dc) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const LONG_PTR state = GetWindowLongPtr(hwnd, kStateSlot);
  const bool pushed = (state & kPushed) != 0;
  const bool focused = (state & kFocused) != 0;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_3DFACE));
  RECT edge = rc;
  // A default button has the dark frame even without the focus. The 3D edge moves in by one pixel
  // to leave it visible.
  if (focused || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&edge, -1, -1);
  }
  DrawEdge(dc, &edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  Window* w = Find(hwnd);
  if (w != nullptr && !w->text.empty()) {
    RECT text = rc;
    // Clears the frame and edge. On an 80 by 24 button the caption gets (3,3)-(77,21), and
    // (4,4)-(78,22) while pushed.
    InflateRect(&text, -3, -3);
    if (pushed) OffsetRect(&text, 1, 1);
    UINT format = DT_SINGLELINE;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask: one bit names a side,
    // both or neither mean centred. BS_VCENTER works the same way for top and bottom.
    const DWORD h = style & BS_CENTER;
    format |= h == BS_LEFT ? DT_LEFT : h == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    const DWORD v = style & BS_VCENTER;
    format |= v == BS_TOP ? DT_TOP : v == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;
    const int saved = SaveDC(dc);
    if (auto font = reinterpret_cast<HGDIOBJ>(GetWindowLongPtr(hwnd, kFontSlot))) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const std::wstring caption = w->text;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    RestoreDC(dc, saved);
  }
  if (focused) {
    RECT focus = rc;
    // Measured from the client rectangle, so the focus rectangle stays put while the caption
    // shifts.
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  switch (message) {
    case WM_PAINT:
      if (IsPushButton(type)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc != nullptr) PaintPushButton(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      // Other button types go on to DefWindowProc, which validates the area without drawing a
      // face.
      break;
    case WM_PRINTCLIENT:
      if (IsPushButton(type) && (lParam & PRF_CLIENT)) {
        PaintPushButton(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (IsPushButton(type)) return 1;  // the paint fills the face
      break;
    case WM_GETDLGCODE:
      // The codes tell a dialog which button is its default one and which could become it.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_LBUTTONDBLCLK:
      // A notifying button reports the second press of a double click as
      // itself, not as a second press and click.
      if (style & BS_NOTIFY) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      SetCapture(hwnd);
      // Set after the capture is taken, because handling WM_CAPTURECHANGED clears this bit.
      SetButtonState(hwnd, kPushed, 0);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // While the button holds the capture, dragging off it raises the face and dragging back
        // sinks it, so the look shows whether a release would click.
        if (PtInRect(&rc, p)) SetButtonState(hwnd, kPushed, 0);
        else SetButtonState(hwnd, 0, kPushed);
      }
      return 0;
    case WM_LBUTTONUP: {
      // Read before anything is cleared. Releasing outside the button finds the bit already gone,
      // so no click follows.
      bool pushed = (GetWindowLongPtr(hwnd, kStateSlot) & kPushed) != 0;
      bool captured = GetCapture() == hwnd;
      SetButtonState(hwnd, 0, kPushed);
      // The capture goes before the click is reported, so a handler that opens a window or runs a
      // loop does not start with the mouse still held by the button.
      if (captured) ReleaseCapture();
      if (pushed && captured && IsWindow(hwnd)) ClickButton(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED: SetButtonState(hwnd, 0, kPushed); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetButtonState(hwnd, kPushed, 0);
      return 0;
    case WM_KEYUP:
      // Only a Space that was pressed here clicks. If the focus left in between, WM_KILLFOCUS has
      // cleared the pushed bit and the release does nothing.
      if (wParam == VK_SPACE && (GetWindowLongPtr(hwnd, kStateSlot) & kPushed)) {
        SetButtonState(hwnd, 0, kPushed);
        ClickButton(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      SetButtonState(hwnd, kFocused, 0);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus also abandons a press in progress, without a click.
      SetButtonState(hwnd, 0, kFocused | kPushed);
      if (GetCapture() == hwnd) ReleaseCapture();
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    // Clicks at once, without showing the pushed look.
    case BM_CLICK: ClickButton(hwnd); return 0;
    case BM_GETCHECK: return GetWindowLongPtr(hwnd, kStateSlot) & kChecked;
    case BM_SETCHECK: SetButtonState(hwnd, static_cast<LONG_PTR>(wParam) & kChecked, kChecked); return 0;
    // Returns all state bits together: check, pushed and focus.
    case BM_GETSTATE: return GetWindowLongPtr(hwnd, kStateSlot);
    case BM_SETSTATE:
      if (wParam) SetButtonState(hwnd, kPushed, 0);
      else SetButtonState(hwnd, 0, kPushed);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits hold button styles; the window styles above them stay. 0x50010000
      // with a wParam of 1 becomes 0x50010001.
      SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      SetWindowLongPtr(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtr(hwnd, kFontSlot);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void AddSystemClass(const wchar_t* name, WNDPROC proc, UINT style, int extra, HBRUSH brush,
                    LPCWSTR cursor = IDC_ARROW) {
  // The class is filled in before the lock is taken and joins the list last, so other threads
  // never find it half made.
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->proc = proc;
  c->style = style | CS_GLOBALCLASS;
  c->wndExtra = extra;
  c->cursor = LoadCursor(nullptr, cursor);
  c->background = brush;
  c->system = true;
  Globals& g = G();
  std::lock_guard lock(g.classLock);
  c->atom = g.nextAtom++;
  g.classes.push_back(c);
}

}  // namespace

namespace zt::win::detail {

// Sets the DC's colours as well as returning the brush, so that text drawn afterwards has a
// background matching the fill. Edits and lists use the window colour, everything else the face
// colour.
HBRUSH DefaultControlColours(HDC dc, UINT message) {
  bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  int face = window ? COLOR_WINDOW : COLOR_3DFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(face));
  return GetSysColorBrush(face);
}

void RegisterSystemClasses() {
  static std::once_flag once;
  // Threads that arrive during the first call wait until the classes exist, and later calls do
  // nothing, so no class is registered twice.
  std::call_once(once, [] {
    // Windows' convention for a system colour as a class brush is the index plus one, because
    // index 0 would otherwise look like no brush. COLOR_3DFACE, 15, becomes 16.
    auto sysBrush = [](int index) { return reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(index + 1)); };
    AddSystemClass(L"#32770", DefDlgProc, CS_SAVEBITS | CS_DBLCLKS, DLGWINDOWEXTRA, sysBrush(COLOR_3DFACE));
    // No class brush: the control's own painting fills the background.
    AddSystemClass(L"STATIC", StaticProc, CS_DBLCLKS | CS_PARENTDC, 16, nullptr);
    AddSystemClass(L"BUTTON", ButtonProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, 16, nullptr);
    AddSystemClass(L"SCROLLBAR", ScrollBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC, 16, nullptr);
    AddSystemClass(L"EDIT", EditProc, CS_DBLCLKS | CS_PARENTDC, 16, nullptr, IDC_IBEAM);
    AddSystemClass(MONTHCAL_CLASS, MonthCalProc, CS_DBLCLKS | CS_PARENTDC, 16, nullptr);
  });
}

// The drag starts where the pressed button went down (the point a posted
// WM_NCLBUTTONDOWN carries may already be stale).
void MoveLoop(HWND hwnd) {
  // The high bit means the button is down. If it was already released, the loop would wait for a
  // release that has passed.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
  POINT start = CurrentQueue()->lastMouse;
  Window* w = FindOwn(hwnd);
  if (w == nullptr || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
  // Each step is computed from this rectangle and the starting point, so rounding or a WM_MOVING
  // handler's corrections do not add up over the drag.
  RECT startRect = w->rect;
  SetCapture(hwnd);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  bool cancel = false;
  MSG msg;
  // Losing the capture or the window ends the drag, whatever dispatched message caused it.
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The quit belongs to an outer loop; without reposting, that loop would never see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      // Maximised or minimised meanwhile (by a message the loop dispatched):
      // the drag is over and the new placement stays.
      if (IsZoomed(hwnd) || IsIconic(hwnd)) break;
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
        RECT r = startRect;
        // With the start at (100,100) and the pointer now at (130,90), the window lies 30 pixels
        // right of and 10 above its starting place.
        OffsetRect(&r, msg.pt.x - start.x, msg.pt.y - start.y);
        // The handler may change `r`, for instance to snap to an edge. Only left and top are used
        // afterwards, since the size is kept.
        SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (msg.message == WM_LBUTTONUP) break;
      // Mouse messages are consumed here, as are keys below, so nothing under the pointer reacts
      // during the drag.
      continue;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
      if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
        cancel = true;
        break;
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Only Escape puts the window back; a lost capture leaves it where the drag had taken it.
  if (cancel && IsWindow(hwnd)) {
    SetWindowPos(hwnd, nullptr, startRect.left, startRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Leaving by break can still hold the capture. WM_EXITSIZEMOVE then closes the WM_ENTERSIZEMOVE
  // sent above, on every path where the window survives.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace zt::win::detail

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // An integer resource id passed as the name is not a string pointer and must not be read as
      // one.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return 0;
      // The helper answers relative to the window's corner. For a window at (100,50) and a client
      // area of (4,30)-(196,146), the result is (104,80)-(296,196).
      RECT c = DefaultClientRect(w->style, w->exStyle, r->right - r->left, r->bottom - r->top);
      *r = RECT{r->left + c.left, r->top + c.top, r->left + c.right, r->top + c.bottom};
      return 0;
    }
    case WM_NCHITTEST: return DefaultNcHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT:
      w->text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      // Child and message-only windows have no title on the desktop, so the backend is not told
      // about them.
      if (w->parent == nullptr && !w->messageOnly) zt::win::GetBackend().TopLevelTitleChanged(hwnd, w->text);
      return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region; without it WM_PAINT would be generated again
      // and again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls ? w->cls->background : nullptr;
      // Zero tells the caller that the background was not erased.
      if (brush == nullptr) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      zt::win::GetDeviceContextProvider().FillWithBrush(reinterpret_cast<HDC>(wParam), rc, brush);
      return 1;
    }
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent != nullptr) {
        // The parent decides first, and since its default does the same, the question climbs to
        // the top. Only an answer of 0 leaves the choice to this window.
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // Ancestors come first here too: a non-zero answer from the parent means the cursor is
      // already set and this window must leave it alone.
      if (w->parent != nullptr && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Passed up from a child: the hit code is the child's, so the child's
      // own class cursor (or none) applies, not ours.
      if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
      // Signed, because some hit codes are negative: a low word of 0xFFFE is HTERROR, -2.
      auto hit = static_cast<SHORT>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        HCURSOR c = w->cls ? w->cls->cursor : nullptr;
        if (c != nullptr) SetCursor(c);
        return c != nullptr ? TRUE : FALSE;
      }
      if (hit == HTERROR) return FALSE;
      SetCursor(LoadCursor(nullptr, SizingCursor(hit)));
      return TRUE;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      DWORD style = w->style;
      // Limits apply to a top-level window that can be sized or is an ordinary overlapped one.
      // Maximised and minimised windows are left out, since their size comes from their placement.
      if (wp != nullptr && !(wp->flags & SWP_NOSIZE) && w->parent == nullptr &&
          ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) && !(style & (WS_MAXIMIZE | WS_MINIMIZE))) {
        MINMAXINFO mmi{};
        // The system limits are filled in before asking, so a handler needs to change only the
        // fields it cares about.
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // std::clamp needs its lower bound not to exceed the upper one. If a handler answers a
        // minimum of 200 and a maximum of 150, the upper bound is raised to 200 and the minimum
        // wins.
        wp->cx = std::clamp(wp->cx, static_cast<int>(mmi.ptMinTrackSize.x),
                            std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        wp->cy = std::clamp(wp->cy, static_cast<int>(mmi.ptMinTrackSize.y),
                            std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
      }
      return 0;
    }
    // WM_SIZE and WM_MOVE come from here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself
    // does not get them this way.
    case WM_WINDOWPOSCHANGED: SendSizeAndMove(hwnd); return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits carry extra information: a caption drag arrives as SC_MOVE + HTCAPTION,
      // 0xF012, and is masked to 0xF010.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        // Goes through WM_CLOSE instead of destroying the window directly, so its procedure can
        // refuse or ask first.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MOVE: MoveLoop(hwnd); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) {
        // Sent, not posted: the call returns only when the whole drag is over, and the window may
        // be gone by then.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      } else if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        TrackScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                       POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      // WM_CONTEXTMENU carries screen coordinates. The WORD casts keep negative ones intact for
      // GET_X_LPARAM: -5 travels as 0xFFFB and is read back as -5.
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                  MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Climbs one parent at a time until some procedure handles it; a window without a parent
      // answers 0.
      if (w->parent != nullptr) return SendMessage(w->parent, message, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        // Alt+F4 reaches the window with the focus, often a child, but it is the root that has to
        // close.
        SendMessage(RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_IME_CHAR: PostMessage(hwnd, WM_CHAR, wParam, lParam); return 0;
    case WM_SETREDRAW:
      // Flips only the visible bit, with no showing, hiding or repainting. Whoever turns redrawing
      // on again has to invalidate the window.
      if (wParam) SetStyleBits(*w, WS_VISIBLE, 0);
      else SetStyleBits(*w, 0, WS_VISIBLE);
      return 0;
    case WM_SETICON: {
      size_t i = wParam == ICON_SMALL ? 0 : 1;
      HICON old = w->icons[i];
      w->icons[i] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_SMALL ? 0 : 1]);
    case WM_NOTIFYFORMAT: return 2;  // NFR_UNICODE
    default: return 0;
  }
}
