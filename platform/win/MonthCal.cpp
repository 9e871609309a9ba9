// The "SysMonthCal32" system class. The grid starts on the Sunday before the
// first of the month (a whole week before when the first is a Sunday), so the
// shown days of the months around it can be picked too.
#include "platform/win/MonthCal.h"

#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"

namespace {

// Runs the calendar from one MonthCal record per window, whose pointer sits in the window's extra
// bytes at kStateSlot. MonthCalProc creates the record in WM_NCCREATE, frees it in WM_NCDESTROY
// and hands what comes between to Messages. Dates are held as day numbers, so moving by a day or a
// week is plain addition. Select changes the day and the shown month together, ShowMonth only the
// month, and both invalidate so that Paint runs. Paint and OnClick share MonthCalLayout and
// FirstShown, which keeps the day drawn in a cell and the day picked there the same.
constexpr int kStateSlot = 0;

// Days since 1970-01-01 of a civil date, and back.
long DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum
  // ends at 0.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

SYSTEMTIME CivilFromDays(long days) {
  const long z = days + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this gives
  // 145999 / 365 = 399; the plain division would give 400, a year outside the era.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 10 and 11 are January and February; the year below gets its 1
  // back for them.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  // The remainder is negative before 1970: day -5 gives -1, which becomes 6, a Saturday.
  const long weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
  t.wDayOfWeek = static_cast<WORD>(weekday < 0 ? weekday + 7 : weekday);
  return t;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // `m` must be 1 to 12, since it indexes the table.
  return m == 2 && leap ? 29 : kDays[m - 1];
}

bool ValidDate(const SYSTEMTIME& t) {
  // The month is tested before the day, so DaysInMonth never sees a month outside its table.
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

// The selection and the shown month are separate: the arrows turn pages without touching
// `selected`.
struct MonthCal {
  long selected = 0;  // days since 1970
  long today = 0;
  int year = 1970;  // the month shown
  int month = 1;
  // Borrowed from WM_SETFONT and not deleted here; null means DEFAULT_GUI_FONT.
  HFONT font = nullptr;
};

MonthCal* StateOf(HWND hwnd) { return reinterpret_cast<MonthCal*>(GetWindowLongPtr(hwnd, kStateSlot)); }

long FirstShown(const MonthCal& c) {
  const long first = DaysFromCivil(c.year, c.month, 1);
  // January 1970 starts on a Thursday (4), so its grid starts at day -4, Sunday 28 December 1969.
  // With at most 7 leading days and 31 in the month, 38 cells are needed and the 42 suffice.
  int lead = CivilFromDays(first).wDayOfWeek;
  if (lead == 0) lead = 7;
  return first - lead;
}

void Select(HWND hwnd, MonthCal& c, long day) {
  // Sends no MCN_SELECT; callers that act for a finished choice call NotifySelect themselves.
  c.selected = day;
  const SYSTEMTIME t = CivilFromDays(day);
  c.year = t.wYear;
  c.month = t.wMonth;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void ShowMonth(HWND hwnd, MonthCal& c, int delta) {
  // Counting months from year 0 carries across the year: December 2024 plus 1 is 24300, which
  // splits into 2025 and month 1.
  int index = c.year * 12 + (c.month - 1) + delta;
  c.year = index / 12;
  c.month = index % 12 + 1;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Page Up/Down: the same day of the next or previous month, cut to its end.
void MoveByMonth(HWND hwnd, MonthCal& c, int delta) {
  // Starts from the selected day, not the shown month, so it also returns from a page turned by
  // the arrows. 31 January goes to 28 or 29 February, and the next step keeps that shorter day.
  const SYSTEMTIME t = CivilFromDays(c.selected);
  int index = t.wYear * 12 + (t.wMonth - 1) + delta;
  const int y = index / 12;
  const int m = index % 12 + 1;
  Select(hwnd, c, DaysFromCivil(y, m, std::min<int>(t.wDay, DaysInMonth(y, m))));
}

void NotifySelect(HWND hwnd, const MonthCal& c) {
  NMSELCHANGE n{};
  n.nmhdr.hwndFrom = hwnd;
  n.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  n.nmhdr.code = MCN_SELECT;
  n.stSelStart = CivilFromDays(c.selected);
  n.stSelEnd = n.stSelStart;
  HWND parent = GetParent(hwnd);
  // The send returns after the parent has handled it, so `n` may live on the stack. The parent may
  // destroy the control meanwhile, so callers must not use `c` afterwards.
  if (parent != nullptr) SendMessage(parent, WM_NOTIFY, n.nmhdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void PaintArrow(HDC dc, const RECT& r, bool left) {
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  POINT p[3];
  if (left) {
    p[0] = {cx + 3, cy - 6};
    p[1] = {cx - 3, cy};
    p[2] = {cx + 3, cy + 6};
  } else {
    p[0] = {cx - 3, cy - 6};
    p[1] = {cx + 3, cy};
    p[2] = {cx - 3, cy + 6};
  }
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
  // Without a pen the triangle is only filled, with no outline around it.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void Paint(HWND hwnd, const MonthCal& c, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  const zt::win::MonthCalLayout layout(client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont =
      SelectObject(dc, c.font != nullptr ? reinterpret_cast<HGDIOBJ>(c.font) : GetStockObject(DEFAULT_GUI_FONT));
  // Keeps the text from painting its own background over the title and the highlighted day.
  SetBkMode(dc, TRANSPARENT);

  RECT title{client.left, client.top, client.right, client.top + zt::win::MonthCalLayout::kTitleHeight};
  FillRect(dc, &title, GetSysColorBrush(COLOR_3DFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::wstring caption = std::to_wstring(c.year) + L"年" + std::to_wstring(c.month) + L"月";
  DrawTextW(dc, caption.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  PaintArrow(dc, layout.PrevArrow(), true);
  PaintArrow(dc, layout.NextArrow(), false);

  static constexpr const wchar_t* kWeekdays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
  for (int col = 0; col < 7; ++col) {
    // Takes left and right from the day cells, so each name stands exactly over its column.
    RECT r = layout.Day(0, col);
    r.top = title.bottom;
    r.bottom = title.bottom + zt::win::MonthCalLayout::kWeekdayHeight;
    DrawTextW(dc, kWeekdays[col], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RECT rule{client.left + 4, title.bottom + zt::win::MonthCalLayout::kWeekdayHeight - 1, client.right - 4,
            title.bottom + zt::win::MonthCalLayout::kWeekdayHeight};
  FillRect(dc, &rule, GetSysColorBrush(COLOR_GRAYTEXT));

  const long first = FirstShown(c);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 7; ++col) {
      const long day = first + row * 7 + col;
      const SYSTEMTIME t = CivilFromDays(day);
      RECT r = layout.Day(row, col);
      COLORREF text = t.wMonth == c.month ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
      if (day == c.selected) {
        // One pixel smaller than the cell, which leaves room for today's frame when today is also
        // selected.
        RECT fill{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        FillRect(dc, &fill, GetSysColorBrush(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      if (day == c.today) {
        HBRUSH red = CreateSolidBrush(RGB(204, 0, 0));
        FrameRect(dc, &r, red);
        DeleteObject(red);
      }
      SetTextColor(dc, text);
      const std::wstring number = std::to_wstring(t.wDay);
      DrawTextW(dc, number.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // The DC may belong to the sender of WM_PRINTCLIENT, so its font is put back.
  SelectObject(dc, oldFont);
}

// Right and bottom are outside, so a point on a shared edge belongs to one cell only.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void OnClick(HWND hwnd, MonthCal& c, POINT p) {
  RECT client;
  GetClientRect(hwnd, &client);
  const zt::win::MonthCalLayout layout(client);
  if (Contains(layout.PrevArrow(), p)) return ShowMonth(hwnd, c, -1);
  if (Contains(layout.NextArrow(), p)) return ShowMonth(hwnd, c, 1);
  // Read before Select, which may change the shown month and with it the grid.
  const long first = FirstShown(c);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 7; ++col) {
      if (!Contains(layout.Day(row, col), p)) continue;
      Select(hwnd, c, first + row * 7 + col);
      NotifySelect(hwnd, c);
      return;
    }
  }
}

LRESULT Messages(HWND hwnd, MonthCal& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a quick second click on an arrow turns another page
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The signed casts keep coordinates left of or above the client negative.
      OnClick(hwnd, c, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    // Without this a dialog would use the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        // The keys move the selection silently; the parent hears of it when Enter is pressed.
        case VK_LEFT: Select(hwnd, c, c.selected - 1); return 0;
        case VK_RIGHT: Select(hwnd, c, c.selected + 1); return 0;
        case VK_UP: Select(hwnd, c, c.selected - 7); return 0;
        case VK_DOWN: Select(hwnd, c, c.selected + 7); return 0;
        case VK_PRIOR: MoveByMonth(hwnd, c, -1); return 0;
        case VK_NEXT: MoveByMonth(hwnd, c, 1); return 0;
        case VK_RETURN: NotifySelect(hwnd, c); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
      }
    case MCM_GETCURSEL: {
      auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (out == nullptr) return FALSE;
      *out = CivilFromDays(c.selected);
      return TRUE;
    }
    case MCM_SETCURSEL: {
      const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // A refused date leaves the selection as it was.
      if (in == nullptr || !ValidDate(*in)) return FALSE;
      Select(hwnd, c, DaysFromCivil(in->wYear, in->wMonth, in->wDay));
      return TRUE;
    }
    case WM_SETFONT:
      c.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc != nullptr) Paint(hwnd, c, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (lParam & PRF_CLIENT) Paint(hwnd, c, reinterpret_cast<HDC>(wParam));
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

namespace zt::win {

RECT MonthCalLayout::PrevArrow() const {
  return RECT{client.left + 2, client.top + 2, client.left + 2 + kArrowWidth, client.top + kTitleHeight - 2};
}

RECT MonthCalLayout::NextArrow() const {
  return RECT{client.right - 2 - kArrowWidth, client.top + 2, client.right - 2, client.top + kTitleHeight - 2};
}

RECT MonthCalLayout::Day(int row, int column) const {
  const int top = client.top + kTitleHeight + kWeekdayHeight;
  const int width = static_cast<int>(client.right - client.left);
  // A client shorter than the two header bands gives empty cells instead of inverted ones.
  const int height = std::max(0, static_cast<int>(client.bottom) - top);
  // Multiplying before dividing spreads the spare pixels and leaves no gaps: a width of 100 has
  // column edges 0, 14, 28, 42, 57, 71, 85 and 100.
  return RECT{client.left + width * column / 7, top + height * row / 6, client.left + width * (column + 1) / 7,
              top + height * (row + 1) / 6};
}

}  // namespace zt::win

namespace zt::win::detail {

LRESULT MonthCalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* c = new MonthCal;
    SYSTEMTIME now;
    GetLocalTime(&now);
    c->today = DaysFromCivil(now.wYear, now.wMonth, now.wDay);
    Select(hwnd, *c, c->today);
    SetWindowLongPtr(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(c));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  MonthCal* c = StateOf(hwnd);
  if (message == WM_NCDESTROY) {
    // Cleared before the delete, so a later message finds null and takes the default path below.
    SetWindowLongPtr(hwnd, kStateSlot, 0);
    delete c;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Covers messages that arrive before WM_NCCREATE has stored the record.
  if (c == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  return Messages(hwnd, *c, message, wParam, lParam);
}

}  // namespace zt::win::detail
