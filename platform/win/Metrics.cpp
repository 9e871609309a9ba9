// One fixed table of metrics and colours that agrees with the backend's
// screen (96 DPI, one pixel per unit).
#include "platform/win/Metrics.h"

#include "platform/win/Backend.h"
#include "platform/win/Window.h"

namespace {

// Answers questions about system metrics, colours and monitors from fixed values, apart from the
// screen and work area, which are asked from the backend on each call. Sizes that depend on the
// screen are derived from those two rectangles with the frame and caption constants. There is one
// monitor, with one constant handle, and the monitor functions return that handle or null.
constexpr int kFrame = 4;
constexpr int kCaption = 23;

// The classic light palette.
constexpr COLORREF kColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25 (unused)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// A token that is only compared, never dereferenced. It is const and not constexpr because a
// constant expression can't contain a reinterpret_cast.
const HMONITOR kPrimary = reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(0x10001));

// Right and bottom are exclusive: on a screen from 0 to 1920, x 1919 is inside and 1920 is not.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

int GetSystemMetrics(int index) {
  zt::win::Backend& b = zt::win::GetBackend();
  RECT screen = b.ScreenRect();
  RECT work = b.WorkArea();
  int sw = screen.right - screen.left;
  int sh = screen.bottom - screen.top;
  int ww = work.right - work.left;
  int wh = work.bottom - work.top;
  switch (index) {
    // With a single monitor the virtual screen is the same as the primary one.
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return sw;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return sh;
    case SM_XVIRTUALSCREEN: return screen.left;
    case SM_YVIRTUALSCREEN: return screen.top;
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return kCaption;
    case SM_CYSMCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrame;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXPADDEDBORDER: return 0;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXFULLSCREEN: return ww;
    // The work area less a caption: a height of 1040 gives 1017.
    case SM_CYFULLSCREEN: return wh - kCaption;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXSMSIZE: return 22;
    case SM_CYSMSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 28;
    // A maximized window hangs its frame over each edge of the work area, hence twice kFrame: a
    // width of 1920 gives 1928.
    case SM_CXMAXIMIZED: return ww + 2 * kFrame;
    case SM_CYMAXIMIZED: return wh + 2 * kFrame;
    case SM_CXMAXTRACK: return sw + 2 * kFrame + 4;
    case SM_CYMAXTRACK: return sh + 2 * kFrame + 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
    // An unknown index gives 0, which callers can't tell from a metric that really is 0, such as
    // SM_CXPADDEDBORDER.
    default: return 0;
  }
}

DWORD GetSysColor(int index) {
  // The COLOR_ constant is the position in the table, so entries must keep their order and the
  // unused slot 25 must stay. Valid indexes are 0 to 30; others give 0, which is also black.
  if (index < 0 || index >= static_cast<int>(sizeof(kColors) / sizeof(kColors[0]))) return 0;
  return kColors[index];
}

// Answers a few queries and refuses everything else, including requests to change a setting.
// `param` must point to the type the action calls for: a RECT for the work area, a UINT for the
// others.
BOOL SystemParametersInfo(UINT action, UINT, PVOID param, UINT) {
  if (param == nullptr) return FALSE;
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(param) = zt::win::GetBackend().WorkArea(); return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(param) = 3; return TRUE;
    case SPI_GETMOUSEHOVERTIME: *static_cast<UINT*>(param) = 400; return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT: *static_cast<UINT*>(param) = 4; return TRUE;
    default: return FALSE;
  }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // Only MONITOR_DEFAULTTONULL can give null; with the other flags a point off the screen still
  // gets the one monitor.
  if (flags == MONITOR_DEFAULTTONULL && !Inside(zt::win::GetBackend().ScreenRect(), point)) return nullptr;
  return kPrimary;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (rect == nullptr) return nullptr;
  RECT s = zt::win::GetBackend().ScreenRect();
  // The comparisons are strict, so a rectangle that only touches an edge doesn't overlap: one that
  // starts at x 1920 lies outside a screen that ends there.
  bool overlaps = rect->left < s.right && rect->right > s.left && rect->top < s.bottom && rect->bottom > s.top;
  if (!overlaps && flags == MONITOR_DEFAULTTONULL) return nullptr;
  return kPrimary;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r{};
  // Without a rectangle for the window there is nothing to test, so the flag alone decides.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimary;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
  // The caller must set cbSize beforehand. A larger structure is accepted, but only the fields of
  // MONITORINFO are filled in.
  if (monitor != kPrimary || info == nullptr || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = zt::win::GetBackend().ScreenRect();
  info->rcWork = zt::win::GetBackend().WorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}
