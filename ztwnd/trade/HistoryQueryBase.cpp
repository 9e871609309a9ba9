/*
 * Runs a trade history page: a strip with two date fields, a query button and a pop-up calendar
 * above a grid. A query reads and checks both dates and then calls SendQuery; the answer comes
 * back as a posted message, is matched against the request still held, stored by TakeReply and
 * drawn by FillGrid. The columns, records and labels come through calls such as Columns,
 * RecordCount, CellText and DrawLabels. The date rules and the strip's controls are free of page
 * state, so they work on whatever window and texts they are given.
 */
#include "ztwnd/trade/HistoryQueryBase.h"

#include <cstdio>
#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeSkin.h"

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; ReadDay tests the month before it calls
// this.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a civil date.
long DaysFromCivil(int y, int m, int d) {
  // Counts the year from March, so January and February belong to the year before and a leap day
  // falls at the year's end, where it shifts no later month.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
  // down instead of towards zero.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // With March as month 0 this gives the days before each month: 0 for March, 31 for April, 61 for
  // May.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // The last number moves day 0 to 1970-01-01: that date has era 4, year 369 of the era and day
  // 306, which add up to 719468, so the result is 0.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

struct Day {
  int year = 0, month = 0, day = 0;
};

// The whole text must be "year.month.day" naming a day of the calendar.
bool ReadDay(const std::string& text, Day& out) {
  int consumed = 0;
  // The %n stores the length read without adding to the count, so 3 means that all three numbers
  // were found. "2024.3.5" reads 8 characters; "2024.3.5x" also reads 8 but is 9 long, and the
  // next test refuses it.
  if (std::sscanf(text.c_str(), "%d.%d.%d%n", &out.year, &out.month, &out.day, &consumed) != 3) return false;
  if (static_cast<size_t>(consumed) != text.size()) return false;
  return out.year >= 1 && out.year <= 9999 && out.month >= 1 && out.month <= 12 && out.day >= 1 &&
         out.day <= DaysInMonth(out.year, out.month);
}

// Gives the eight-digit form: 5 March 2024 becomes 20240305. The padding keeps each part at a
// fixed place.
std::string Packed(const Day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

// ---- Date range and strip ------------------------------------------------------------

DateRangeCheck DateRange::Check(const std::string& startText, const std::string& endText, std::string& start,
                                std::string& end) {
  Day s, e;
  // Text that is no calendar day shares the result, and so the message, of a range that is too
  // long.
  if (!ReadDay(startText, s) || !ReadDay(endText, e)) return DateRangeCheck::kTooLong;
  if (s.year == e.year) {
    const int apart = DayOfYear(e.year, e.month, e.day) - DayOfYear(s.year, s.month, s.day);
    // Within one year the distance counts both ways: a start more than kMaxDays after the end is
    // reported as too long, not as later.
    if (apart > kMaxDays || apart < -kMaxDays) return DateRangeCheck::kTooLong;
  } else if (s.year < e.year &&
             DaysFromCivil(e.year, e.month, e.day) - DaysFromCivil(s.year, s.month, s.day) > kMaxDays) {
    return DateRangeCheck::kTooLong;
  }
  // Left for this test are a start in a later year and a start at most kMaxDays after the end in
  // the same year. Across years the days must be counted from a common origin: 2023.12.30 to
  // 2024.01.02 is 3 days, though the days of the year are 364 and 2.
  if (DaysFromCivil(s.year, s.month, s.day) > DaysFromCivil(e.year, e.month, e.day)) {
    return DateRangeCheck::kStartLater;
  }
  // The outputs are written only on success; on other results the caller's strings keep their
  // values.
  start = Packed(s);
  end = Packed(e);
  return DateRangeCheck::kOk;
}

bool DateRange::Accept(DateRangeCheck check, HWND owner) {
  if (check == DateRangeCheck::kOk) return true;
  CZTMessageBox(owner, check == DateRangeCheck::kTooLong ? kTooLongText : kStartLaterText, L"", MB_OK);
  return false;
}

void DateRange::DefaultDates(CString& start, CString& end) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  PackedDateTime day = PackedDateTime::FromSystemTime(now);
  // The range ends yesterday and starts six days before that, seven days with both ends counted:
  // on 2024.03.10 it is 2024.03.03 to 2024.03.09. The texts have the dotted form that ReadDay
  // accepts.
  day.PreviousDay();
  end.Format(L"%d.%02d.%02d", day.Year(), day.Month(), day.Day());
  for (int i = 0; i < 6; ++i) day.PreviousDay();
  start.Format(L"%d.%02d.%02d", day.Year(), day.Month(), day.Day());
}

CString DateRange::CalendarText(const SYSTEMTIME& day) {
  CString text;
  text.Format(L"%04d.%02d.%02d", day.wYear, day.wMonth, day.wDay);
  return text;
}

namespace history_strip {

std::unique_ptr<CEditEx> MakeDateEdit(CWnd* parent, UINT id, const CString& text) {
  auto edit = std::make_unique<CEditEx>();
  // On failure the caller gets null and keeps it in its member, which is why OnQuery and the
  // layout test the pointers before use.
  if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), parent, id)) return nullptr;
  edit->SetIndex(static_cast<int>(id));
  edit->SetBkGndColor(0xFFFFFF, 0xC8C8C8, 0xFFFFFF);
  edit->SetFatherBackColor(kPageBack);
  edit->SetExType(CEditEx::EX_DATEUNIT);
  edit->LimitText(8);
  // A copy, so that the height set next leaves the shared skin font alone; a negative height asks
  // for 14 pixels of character height.
  LOGFONTW font = TradeSkin.font4;
  font.lfHeight = -14;
  edit->SetFont(font);
  edit->SetBorderColor(0x858585, 0xCCC7C4);
  edit->SetWindowText(text);
  edit->SetMargins(5, 0);
  return edit;
}

std::unique_ptr<CZTButton> MakeQueryButton(CWnd* parent, UINT id, COLORREF disabledText) {
  auto button = std::make_unique<CZTButton>();
  if (!button->CreateEx(WS_CHILD | WS_VISIBLE, parent, id)) return nullptr;
  button->SetPureButton(1, zt_controls::kTradeBlue, zt_controls::kTradeBlueHover, zt_controls::kTradeBluePressed,
                        zt_controls::kFaceDisabled);
  button->SetBackColor(kPageBack);
  button->SetPureTextColor(0xFFFFFF, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), disabledText);
  button->SetButtonText(L"查询");
  button->SetFont(TradeSkin.QueryButtonFont);
  return button;
}

void OpenCalendar(CMonthCalCtrl& calendar, CWnd& edit, int below, int width, int height) {
  CRect rc;
  edit.GetWindowRect(&rc);
  CWnd* parent = calendar.GetParent();
  // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect gives
  // screen ones. Going to the top of the order keeps the calendar above the grid it overlaps.
  if (parent != nullptr) parent->ScreenToClient(&rc);
  calendar.SetWindowPos(&CWnd::wndTop, rc.left, rc.bottom + below, width, height, SWP_SHOWWINDOW);
  calendar.SetFocus();
  if (parent != nullptr) parent->Invalidate();
}

void PickDay(CMonthCalCtrl& calendar, CEditEx* target) {
  SYSTEMTIME day{};
  // Without a selected day or a target the field keeps its text.
  if (calendar.GetCurSel(&day) && target != nullptr) target->SetWindowText(DateRange::CalendarText(day));
}

bool ReadDates(CEditEx& startEdit, CEditEx& endEdit, std::string& start, std::string& end) {
  CString startText, endText;
  startEdit.GetWindowText(startText);
  endEdit.GetWindowText(endText);
  return DateRange::Accept(DateRange::Check(UnicodeToAnsi(startText), UnicodeToAnsi(endText), start, end),
                           startEdit.m_hWnd);
}

void TrackMouse(HWND wnd, bool& pending) {
  // Tracking is a one-time request that ends when the leave message comes. The flag stops each
  // mouse move from asking again, and OnMouseLeave sets it so that the next move does.
  if (!pending) return;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE | TME_HOVER;
  track.hwndTrack = wnd;
  track.dwHoverTime = HOVER_DEFAULT;
  ::TrackMouseEvent(&track);
  pending = false;
}

}  // namespace history_strip

// ---- The page ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CHistoryQueryBase, CTradeView)

BEGIN_MESSAGE_MAP(CHistoryQueryBase, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, &CHistoryQueryBase::OnMouseLeave)
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CHistoryQueryBase::OnButtonDown)
  ON_MESSAGE(WM_EDITEX_CLICK, &CHistoryQueryBase::OnEditClick)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CHistoryQueryBase::OnGridClick)
  ON_MESSAGE(WM_COMBOBOXEX_SELCHANGE, &CHistoryQueryBase::OnFilterChange)
  ON_MESSAGE(WM_HISTORY_QUERY_RESPONSE, &CHistoryQueryBase::OnHistoryResponse)
  ON_NOTIFY(MCN_SELECT, kCalendarId, &CHistoryQueryBase::OnCalendarSelect)
END_MESSAGE_MAP()

CHistoryQueryBase::CHistoryQueryBase() = default;
CHistoryQueryBase::~CHistoryQueryBase() = default;

int CHistoryQueryBase::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  m_pCalendar = std::make_unique<CMonthCalCtrl>();
  // Created with no area, the calendar shows nothing until OpenCalendar gives it a size.
  m_pCalendar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kCalendarId);
  InitColumns();

  m_pGrid = trade_query::MakeListGrid(this, kGridId);

  m_pButton = history_strip::MakeQueryButton(this, kButtonId, 0xFFFFFF);
  CString start, end;
  DateRange::DefaultDates(start, end);
  m_pStartEdit = history_strip::MakeDateEdit(this, kStartEditId, start);
  m_pEndEdit = history_strip::MakeDateEdit(this, kEndEditId, end);
  // Posted, not called, so the title row is filled once creation is over; -1 marks it as a message
  // with no reply behind it.
  PostMessage(WM_HISTORY_QUERY_RESPONSE, static_cast<WPARAM>(-1), 0);
  return 0;
}

void CHistoryQueryBase::InitColumns() {
  m_vecColumns.clear();
  const int count = static_cast<int>(Columns().size());
  // A kind is an index into Columns(), and the list starts in that order. FillGrid goes through
  // the list, so another order of kinds here would reorder titles and cells together.
  for (int kind = 0; kind < count; ++kind) m_vecColumns.push_back(kind);
}

void CHistoryQueryBase::RefreshView() { OnQuery(); }

void CHistoryQueryBase::OnQuery() {
  HideCalendar();
  if (!m_pStartEdit || !m_pEndEdit) return;
  std::string start, end;
  // Dates that fail have already raised the message box; nothing is sent and the rows stay.
  if (!history_strip::ReadDates(*m_pStartEdit, *m_pEndEdit, start, end)) return;
  SendQuery(start, end);
  Invalidate();
}

void CHistoryQueryBase::HideCalendar() {
  if (m_pCalendar && m_pCalendar->GetSafeHwnd() != nullptr) m_pCalendar->ShowWindow(SW_HIDE);
}

int CHistoryQueryBase::LayoutDates(int x, int buttonHeight) {
  // Places the strip from left to right and returns the button's right edge, where further
  // controls can follow. With x = 0 and fields W wide, the fields start at 85 and W + 101, the
  // button at 2W + 111.
  m_rcDateLabel.SetRect(x + 25, 10, x + 85, 38);
  const int startLeft = m_rcDateLabel.right;
  if (m_pStartEdit) m_pStartEdit->MoveWindow(startLeft, 13, kDateWidth, 22);
  m_rcGap.SetRect(startLeft + kDateWidth + 3, 13, startLeft + kDateWidth + 13, 35);
  const int endLeft = startLeft + kDateWidth + 16;
  if (m_pEndEdit) m_pEndEdit->MoveWindow(endLeft, 13, kDateWidth, 22);
  const int buttonLeft = endLeft + kDateWidth + 10;
  if (m_pButton) m_pButton->MoveWindow(buttonLeft, 13, kButtonWidth, buttonHeight);
  return buttonLeft + kButtonWidth;
}

void CHistoryQueryBase::LayoutGrid() {
  if (!m_pGrid || m_pGrid->GetSafeHwnd() == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  rc.top += kGridTop;
  // A window lower than the strip gives the grid no height instead of a negative one.
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  m_pGrid->MoveWindow(&rc, TRUE);
}

void CHistoryQueryBase::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  LayoutControls();
  LayoutGrid();
}

void CHistoryQueryBase::DrawLabel(CDC* pDC, const CString& text, const CRect& rect) const {
  const LOGFONTW font = ZtCfg().GetFontStyle(2);
  // A font height may be negative, so its size is taken: -14 draws at 14, and an unset 0 falls
  // back to 12.
  const int height = font.lfHeight != 0 ? std::abs(font.lfHeight) : 12;
  DrawGdipText(pDC, ZtCfg().GetLightColor("T1"), text, rect, height, font.lfFaceName, 0, 1, 400);
}

void CHistoryQueryBase::DrawDateGap(CDC* pDC) const {
  const int middle = m_rcGap.CenterPoint().y;
  pDC->FillSolidRect(m_rcGap.left, middle - 2, m_rcGap.Width(), 4, RGB(0, 0, 0));
}

void CHistoryQueryBase::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, history_strip::kPageBack);
  DrawLabels(&dc);
}

// OnPaint fills the whole client area through a memory DC, so erasing first would only add
// flicker.
BOOL CHistoryQueryBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CHistoryQueryBase::OnDestroy() {
  // Requests are dropped before the windows go, so that a late answer is no longer held as
  // current.
  ReplaceRequests(CTradeRequestIds::kNotSent);
  CTradeView::OnDestroy();
  DestroyChildren(m_pCalendar, m_pGrid, m_pButton, m_pEndEdit, m_pStartEdit);
}

BOOL CHistoryQueryBase::PreTranslateMessage(MSG* msg) {
  // Enter does nothing on the page, except pick the day in the open calendar.
  const bool inCalendar = m_pCalendar && msg->hwnd == m_pCalendar->GetSafeHwnd();
  // Key messages for the child controls pass here too, so Enter in a date field is also swallowed;
  // TRUE stops its dispatch.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && !inCalendar) return TRUE;
  return CTradeView::PreTranslateMessage(msg);
}

void CHistoryQueryBase::OnLButtonDown(UINT flags, CPoint point) {
  HideCalendar();
  CTradeView::OnLButtonDown(flags, point);
}

void CHistoryQueryBase::OnMouseMove(UINT flags, CPoint point) {
  history_strip::TrackMouse(m_hWnd, m_bTrackMouse);
  CTradeView::OnMouseMove(flags, point);
}

LRESULT CHistoryQueryBase::OnMouseLeave(WPARAM, LPARAM) {
  m_bTrackMouse = true;
  return Default();
}

LRESULT CHistoryQueryBase::OnButtonDown(WPARAM, LPARAM) {
  OnQuery();
  return 0;
}

LRESULT CHistoryQueryBase::OnEditClick(WPARAM wParam, LPARAM) {
  if (!m_pCalendar) return 0;
  if (wParam == kStartEditId && m_pStartEdit) {
    // Remembers which field opened the calendar, 1 for the start and 2 for the end, since the
    // calendar's own notice does not tell; OnCalendarSelect reads it.
    m_nCalendarTarget = 1;
    history_strip::OpenCalendar(*m_pCalendar, *m_pStartEdit, 1, kCalendarWidth, kCalendarHeight);
  } else if (wParam == kEndEditId && m_pEndEdit) {
    m_nCalendarTarget = 2;
    history_strip::OpenCalendar(*m_pCalendar, *m_pEndEdit, 1, kCalendarWidth, kCalendarHeight);
  }
  return 0;
}

void CHistoryQueryBase::OnCalendarSelect(NMHDR*, LRESULT* result) {
  // Picking a day changes the field only; the query waits for the button, unlike a filter change,
  // which queries at once.
  history_strip::PickDay(*m_pCalendar, m_nCalendarTarget == 1 ? m_pStartEdit.get() : m_pEndEdit.get());
  *result = 0;
  HideCalendar();
}

LRESULT CHistoryQueryBase::OnGridClick(WPARAM, LPARAM) {
  HideCalendar();
  return 0;
}

LRESULT CHistoryQueryBase::OnFilterChange(WPARAM, LPARAM) {
  OnQuery();
  return 0;
}

void CHistoryQueryBase::ReplaceRequests(std::uint64_t id) {
  // At most one request stays current, so the answer to an older query fails the Holds test in
  // OnHistoryResponse and cannot overwrite newer rows.
  m_requests.DropAll();
  m_requests.Add(id);
}

LRESULT CHistoryQueryBase::OnHistoryResponse(WPARAM wParam, LPARAM lParam) {
  if (static_cast<LPARAM>(wParam) == -1) {
    FillGrid(false);
    return 0;
  }
  // Ownership is taken before the tests, so that a reply turned away by them is freed on return.
  auto posted = zt::win::TakeOwned<PostedReply>(lParam);
  if (!posted || static_cast<int>(wParam) != ReplyId()) return 0;
  // The answer of a request that a later query replaced.
  if (!m_requests.Holds(posted->request)) return 0;
  // The records must be stored first, because FillGrid asks RecordCount and CellText for them.
  TakeReply(std::move(posted->message));
  FillGrid(true);
  return 0;
}

void CHistoryQueryBase::FillGrid(bool withRecords) {
  if (!m_pGrid || m_pGrid->GetSafeHwnd() == nullptr) return;
  const std::vector<Column> columns = Columns();
  const int columnCount = static_cast<int>(m_vecColumns.size());
  // Row 0 holds the titles, so three records make four rows and grid row 3 shows record 2. Without
  // records just the titles remain.
  const int rows = (withRecords ? RecordCount() : 0) + 1;
  m_pGrid->SetColumnCount(columnCount);
  m_pGrid->SetRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columnCount; ++c) {
      const int kind = m_vecColumns[static_cast<size_t>(c)];
      // Looked up by kind, not by grid position, so title, alignment and text stay together when
      // the column order differs.
      const Column& column = columns[static_cast<size_t>(kind)];
      const bool right = r == 0 ? column.titleRight : column.cellRight;
      GV_ITEM item;
      item.cellRow = r;
      item.cellColumn = c;
      item.validMask = ITM_TEXT | ITM_FORMAT | ITM_TEXTCOLOUR | ITM_MARGIN;
      item.drawFormat = (right ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
      item.textColour = kCellText;
      item.marginPx = c == 0 ? 20 : 10;
      item.cellText = r == 0 ? CString(column.title) : CellText(kind, r - 1);
      m_pGrid->SetItem(&item);
    }
  }
  for (int c = 0; c < columnCount; ++c) m_pGrid->SetColumnWidth(c, ColumnWidth(c));
  for (int r = 0; r < rows; ++r) m_pGrid->SetRowHeight(r, kRowHeight);
  m_pGrid->Refresh();
}
