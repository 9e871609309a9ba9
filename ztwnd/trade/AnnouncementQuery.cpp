/*
 * Shows account notices for a date range in a two-column grid and opens one in a modal dialog on
 * double click. A query runs from RefreshView or the button: OnQuery reads the two date edits and
 * calls NoticeQuery, OnQueryReply passes the reply on as WM_NOTICE_QUERY_RESPONSE, and
 * OnNoticeResponse fills the grid and m_mapNotices. ShowNotice later looks up the clicked row in
 * that map, so grid rows and map keys must stay in step. The two edits share one popup calendar,
 * and m_nCalendarTarget remembers which of them opened it.
 */
#include "ztwnd/trade/AnnouncementQuery.h"

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/MemDC.h"
#include "protocol/msgid.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/InformationDlg.h"
#include "ztwnd/trade/TradeListFormat.h"

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, so a caller must test the sign before
// using the value: 'b' gives 11, 'g' gives -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The percent escapes must be undone before the UTF-8 step, because one character can span several
// escapes: "%E4%B8%AD" is three bytes but a single wide character.
CString Decoded(const std::string& text) { return CString(zt::Utf8ToWide(DecodeUrlText(text))); }

}  // namespace

// Works in one pass over bytes and does not decode its own output again: "%2B" becomes 2 * 16 + 11
// = 43, a plus sign that stays a plus, while a bare '+' becomes a space. A '%' without two hex
// digits after it is kept as it is, so "100%" comes through unchanged.
std::string DecodeUrlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Skips the two digits; the loop's own step then passes the '%'.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Lets MFC create the view from its runtime class, which needs a constructor without arguments.
IMPLEMENT_DYNCREATE(CAnnouncementQuery, CTradeView)

BEGIN_MESSAGE_MAP(CAnnouncementQuery, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, &CAnnouncementQuery::OnMouseLeave)
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CAnnouncementQuery::OnButtonDown)
  ON_MESSAGE(WM_EDITEX_CLICK, &CAnnouncementQuery::OnEditClick)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CAnnouncementQuery::OnGridClick)
  ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CAnnouncementQuery::OnGridDoubleClick)
  ON_MESSAGE(WM_NOTICE_QUERY_RESPONSE, &CAnnouncementQuery::OnNoticeResponse)
  ON_NOTIFY(MCN_SELECT, kCalendarId, &CAnnouncementQuery::OnCalendarSelect)
END_MESSAGE_MAP()

CAnnouncementQuery::CAnnouncementQuery() = default;
CAnnouncementQuery::~CAnnouncementQuery() = default;

// The children start with empty rectangles where one is given here, and OnSize places the edits,
// button and grid. Their ids must match those tested in OnEditClick and the message map.
int CAnnouncementQuery::OnCreate(LPCREATESTRUCT cs) {
  if (CTradeView::OnCreate(cs) == -1) return -1;
  m_pCalendar = std::make_unique<CMonthCalCtrl>();
  m_pCalendar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kCalendarId);
  m_pButton = history_strip::MakeQueryButton(this, kButtonId, 0xE6E6E6);

  m_pGrid = std::make_unique<CGridCtrlEx>();
  m_pGrid->Create(CRect(0, 0, 0, 0), this, kGridId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  m_pGrid->SetIndex(static_cast<int>(kGridId));
  m_pGrid->SetTextBkColor1(RGB(255, 255, 255));
  m_pGrid->SetTextBkColor2(RGB(255, 255, 255));
  m_pGrid->SetHoverColor(0xFFF6F2);
  m_pGrid->SetSelectColor(0xFFFFFF);
  m_pGrid->EnableHover(TRUE);

  CString start, end;
  DateRange::DefaultDates(start, end);
  m_pStartEdit = history_strip::MakeDateEdit(this, kStartEditId, start);
  m_pEndEdit = history_strip::MakeDateEdit(this, kEndEditId, end);
  return 0;
}

// Positions run left to right from the start edit: with kDateWidth 100 it spans 85 to 185, the gap
// mark 190 to 195, the end edit 200 to 300, and the button begins at 310. The null checks allow
// for a size message while the children do not exist.
void CAnnouncementQuery::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  m_rcLabel.SetRect(20, 10, 80, 33);
  m_rcStart.SetRect(85, 10, 85 + kDateWidth, 33);
  m_rcGap.SetRect(m_rcStart.right + 5, 10, m_rcStart.right + 10, 33);
  m_rcEnd.SetRect(m_rcStart.right + 15, 10, m_rcStart.right + 15 + kDateWidth, 33);
  if (m_pStartEdit) m_pStartEdit->MoveWindow(&m_rcStart);
  if (m_pEndEdit) m_pEndEdit->MoveWindow(&m_rcEnd);
  if (m_pButton) m_pButton->MoveWindow(m_rcEnd.right + 10, 10, 58, 23);
  // The grid takes what is left below the 43-pixel strip; a window lower than that gives it height
  // 0 instead of a negative one.
  if (m_pGrid) m_pGrid->MoveWindow(0, 43, cx, cy > 43 ? cy - 43 : 0);
}

void CAnnouncementQuery::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, history_strip::kPageBack);
  DrawGdipText(&dc, RGB(0, 0, 0), L"起止日期", m_rcLabel, 12, L"Microsoft Yahei", 0, 1, 400);
  // The mark between the dates is 5 pixels high around the middle: top 10 and bottom 33 give 21,
  // so it covers 19 to 23.
  const int middle = m_rcGap.CenterPoint().y;
  dc.FillSolidRect(m_rcGap.left, middle - 2, m_rcGap.Width(), 5, RGB(0, 0, 0));
}

// Reports the background as done, since OnPaint fills the whole client area through a memory DC;
// erasing here as well would flicker.
BOOL CAnnouncementQuery::OnEraseBkgnd(CDC*) { return TRUE; }

void CAnnouncementQuery::OnDestroy() {
  m_requests.DropAll();
  CTradeView::OnDestroy();
  DestroyChildren(m_pCalendar, m_pGrid, m_pButton, m_pEndEdit, m_pStartEdit);
}

BOOL CAnnouncementQuery::PreTranslateMessage(MSG* msg) {
  // Enter and Tab do nothing on the page, except Enter picks the day in the open calendar.
  const bool calendarEnter = m_pCalendar && msg->hwnd == m_pCalendar->GetSafeHwnd() && msg->wParam == VK_RETURN;
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_TAB) && !calendarEnter) return TRUE;
  return CTradeView::PreTranslateMessage(msg);
}

void CAnnouncementQuery::RefreshView() {
  if (GetSafeHwnd() != nullptr) OnQuery();
}

// If the dates can't be read, nothing is sent and an earlier request keeps waiting. Otherwise the
// earlier one is dropped before the new one starts.
void CAnnouncementQuery::OnQuery() {
  if (!m_pStartEdit || !m_pEndEdit) return;
  std::string start, end;
  if (!history_strip::ReadDates(*m_pStartEdit, *m_pEndEdit, start, end)) return;
  m_requests.DropAll();
  // A refusal on the spot may already have answered; keep only what waits.
  m_requests.Add(AfxGetTradeApi()->NoticeQuery(start, end, "", "", trade_query::ReplyCallback(m_hWnd, &OnQueryReply)));
}

// Gets the window handle and not a view pointer, so the reply callback doesn't depend on the view
// object still existing.
void CAnnouncementQuery::OnQueryReply(HWND view, const ztproto::BaseMsg& reply) {
  trade_query::PostAnswer<ztproto::TradeRspNoticeQuery>(view, WM_NOTICE_QUERY_RESPONSE, 0, ztproto::Msg_RspNoticeQuery,
                                                        reply);
}

LRESULT CAnnouncementQuery::OnNoticeResponse(WPARAM, LPARAM lParam) {
  auto posted = zt::win::TakeOwned<PostedNotices>(lParam);
  // Nothing, or the answer of a request a later query replaced.
  if (!posted || !posted->message || posted->request != GetRequest()) return 0;
  const auto& notices = posted->message->noticequery();
  if (notices.empty() || !m_pGrid) return 0;
  CRect client;
  GetClientRect(&client);
  m_pGrid->SetColumnCount(2);
  // The grid is sized before the loop so that the cells exist when SetItem addresses them.
  m_pGrid->SetRowCount(notices.size());
  for (int r = 0; r < notices.size(); ++r) {
    const Notice& n = notices[r];
    for (int c = 0; c < 2; ++c) {
      GV_ITEM item;
      item.cellRow = r;
      item.cellColumn = c;
      item.validMask = ITM_TEXT | ITM_FORMAT | ITM_TEXTCOLOUR | ITM_MARGIN;
      item.drawFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
      item.textColour = RGB(10, 10, 10);
      item.marginPx = c == 0 ? 20 : 18;
      if (c == 0) {
        // The titles travel percent-encoded like the texts.
        item.cellText = n.has_title() ? CString(L"· ") + Decoded(n.title()) : CString(L"-");
      } else {
        item.cellText = n.has_pdate() ? trade_list::DateText(n.pdate()) : CString(L"-");
      }
      m_pGrid->SetItem(&item);
    }
    m_pGrid->SetRowHeight(r, kRowHeight);
    // Copied because the posted answer is local to this handler, while a double click needs the
    // notice later.
    m_mapNotices[r] = n;
  }
  m_pGrid->SetColumnWidth(0, client.Width() / 2);
  m_pGrid->SetColumnWidth(1, client.Width() / 2);
  m_pGrid->Refresh();
  return 0;
}

// A row without an entry in the map opens nothing. Missing content or title is shown as "-".
void CAnnouncementQuery::ShowNotice(int row) {
  auto it = m_mapNotices.find(row);
  if (it == m_mapNotices.end()) return;
  const Notice& n = it->second;
  m_strNotice = Decoded(n.has_content() ? n.content() : "-");
  const CString title = Decoded(n.has_title() ? n.title() : "-");
  CString text = m_strNotice;
  // Done after decoding, since an encoded line feed is "%0A" until then. m_strNotice keeps the
  // text with its line feeds unchanged.
  text.Replace(L"\n", L"\r\n");
  // Switches MFC to this module's state so that the dialog's resources are looked up here and not
  // in the host program; it must come before the dialog is built.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CInformationDlg dialog(this);
  dialog.SetNotice(text, title);
  // The modal loop keeps dispatching messages, so a new answer may rewrite m_mapNotices meanwhile;
  // the dialog was given local strings, and n is not used after this point.
  dialog.DoModal();
}

LRESULT CAnnouncementQuery::OnGridDoubleClick(WPARAM wParam, LPARAM) {
  ShowNotice(static_cast<int>(LOWORD(wParam)));
  return 0;
}

void CAnnouncementQuery::HideCalendar() {
  if (m_pCalendar && m_pCalendar->GetSafeHwnd() != nullptr) m_pCalendar->ShowWindow(SW_HIDE);
}

LRESULT CAnnouncementQuery::OnButtonDown(WPARAM, LPARAM) {
  HideCalendar();
  OnQuery();
  return 0;
}

LRESULT CAnnouncementQuery::OnEditClick(WPARAM wParam, LPARAM) {
  if (!m_pCalendar) return 0;
  CEditEx* edit = wParam == kStartEditId ? m_pStartEdit.get() : wParam == kEndEditId ? m_pEndEdit.get() : nullptr;
  if (edit == nullptr) return 0;
  // 1 stands for the start edit and 2 for the end edit. It is set before the calendar opens
  // because OnCalendarSelect relies on it to choose the edit that receives the day.
  m_nCalendarTarget = wParam == kStartEditId ? 1 : 2;
  history_strip::OpenCalendar(*m_pCalendar, *edit, -17, 220, 220);
  return 0;
}

void CAnnouncementQuery::OnCalendarSelect(NMHDR*, LRESULT* result) {
  history_strip::PickDay(*m_pCalendar, m_nCalendarTarget == 1 ? m_pStartEdit.get() : m_pEndEdit.get());
  *result = 0;
  HideCalendar();
}

LRESULT CAnnouncementQuery::OnGridClick(WPARAM, LPARAM) {
  HideCalendar();
  return 0;
}

void CAnnouncementQuery::OnLButtonDown(UINT flags, CPoint point) {
  HideCalendar();
  Invalidate();
  CTradeView::OnLButtonDown(flags, point);
}

void CAnnouncementQuery::OnKillFocus(CWnd* newWnd) {
  HideCalendar();
  CTradeView::OnKillFocus(newWnd);
}

void CAnnouncementQuery::OnMouseMove(UINT flags, CPoint point) {
  history_strip::TrackMouse(m_hWnd, m_bTrackMouse);
  CTradeView::OnMouseMove(flags, point);
}

LRESULT CAnnouncementQuery::OnMouseLeave(WPARAM, LPARAM) {
  // Windows ends leave tracking once this message is sent, so the flag is set again for TrackMouse
  // to see on the next mouse move.
  m_bTrackMouse = true;
  HideCalendar();
  return Default();
}
