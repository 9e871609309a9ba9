// CHistoryQueryBase: the base of the history pages of the trade window: a
// strip of filters, a start and an end date with a drop-down month calendar
// and a "查询" button over a read-only grid. A query checks the date range
// (at most 32 days, the start not after the end), sends the page's trade
// query, and the reply (parsed on the trading thread and posted as an owned
// copy) replaces the grid. Only the latest request may fill the grid: a new
// query and destroy drop the callbacks of the earlier ones, and a reply of a
// dropped request that was already posted is thrown away.
//
// The date helpers (DateRange, DefaultDates, the date edits, the button)
// serve the notice page too. UI thread only, except the reply handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "platform/mfc/MonthCal.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeView.h"

// What a query's date texts give.
enum class DateRangeCheck {
  kOk,
  kTooLong,  // more than 32 days, or a text that is not a calendar day
  kStartLater,
};

struct ZTWND_API DateRange {
  static constexpr int kMaxDays = 32;
  static constexpr const wchar_t* kTooLongText = L"日期查询期限只限一个月，请您重新调整区间";
  static constexpr const wchar_t* kStartLaterText = L"起始时间晚于结束时间，请您重新调整区间";

  // Reads "year.month.day" texts; on kOk start and end hold "yyyymmdd".
  static DateRangeCheck Check(const std::string& startText, const std::string& endText, std::string& start,
                              std::string& end);
  // Shows the message of a failed check in a box modal to `owner`'s
  // window; true when the check passed.
  static bool Accept(DateRangeCheck check, HWND owner = nullptr);
  // Today minus 7 days and today minus 1 day (local date) as "%d.%02d.%02d".
  static void DefaultDates(CString& start, CString& end);
  // A day as the calendar writes it: "%Y.%m.%d".
  static CString CalendarText(const SYSTEMTIME& day);
};

// The shared look of the query strip's controls.
namespace history_strip {
inline constexpr COLORREF kPageBack = 0xF0EEEC;
// A visible date edit: input type 2, at most 8 typed characters, the skin's font.
ZTWND_API std::unique_ptr<CEditEx> MakeDateEdit(CWnd* parent, UINT id, const CString& text);
// A visible "查询" button in the flat query colours.
ZTWND_API std::unique_ptr<CZTButton> MakeQueryButton(CWnd* parent, UINT id, COLORREF disabledText);
// Moves the calendar under the edit (`below` pixels under its bottom; may
// be negative), sizes it, shows it on top and gives it the focus.
ZTWND_API void OpenCalendar(CMonthCalCtrl& calendar, CWnd& edit, int below, int width, int height);
// The calendar's chosen day into `target` (may be null).
ZTWND_API void PickDay(CMonthCalCtrl& calendar, CEditEx* target);
// The edits' dates checked (a failed check shown in a box); on true start
// and end hold "yyyymmdd".
ZTWND_API bool ReadDates(CEditEx& startEdit, CEditEx& endEdit, std::string& start, std::string& end);
// Asks for one leave and hover notification of `wnd` when `pending`, then
// clears it (the page sets it again on the leave).
ZTWND_API void TrackMouse(HWND wnd, bool& pending);
}  // namespace history_strip

class ZTWND_API CHistoryQueryBase : public CTradeView {
  DECLARE_DYNAMIC(CHistoryQueryBase)

 public:
  static constexpr UINT kGridId = 1000;
  static constexpr UINT kButtonId = 1001;
  static constexpr UINT kCalendarId = 1004;
  static constexpr UINT kStartEditId = 1005;
  static constexpr UINT kEndEditId = 1006;
  static constexpr int kPageSize = 100;
  static constexpr int kRowHeight = 30;
  static constexpr COLORREF kCellText = RGB(10, 10, 10);

  CHistoryQueryBase();
  ~CHistoryQueryBase() override;

  // Runs OnQuery.
  void RefreshView() override;
  // Checks the dates and sends the page's query (or shows why not).
  void OnQuery();

  CGridCtrlEx* GetGrid() const { return m_pGrid.get(); }
  CMonthCalCtrl* GetCalendar() const { return m_pCalendar.get(); }
  CEditEx* GetStartEdit() const { return m_pStartEdit.get(); }
  CEditEx* GetEndEdit() const { return m_pEndEdit.get(); }
  CZTButton* GetQueryButton() const { return m_pButton.get(); }
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }
  int GetCalendarTarget() const { return m_nCalendarTarget; }

 protected:
  using PostedReply = trade_query::Posted<google::protobuf::Message>;
  struct Column {
    const wchar_t* title;
    bool titleRight;
    bool cellRight;
  };
  using ReplyHandler = trade_query::ReplyHandler;

  // Layout constants.
  static constexpr int kCalendarWidth = 220;
  static constexpr int kCalendarHeight = 180;
  static constexpr int kDateWidth = 90;
  static constexpr int kControlHeight = 25;
  static constexpr int kComboWidth = 180;
  static constexpr int kButtonWidth = 58;
  static constexpr int kGridTop = 45;

  virtual void LayoutControls() {}
  // The column kinds 0 .. n-1 of Columns().
  virtual void InitColumns();
  virtual void SendQuery(const std::string& start, const std::string& end) {
    (void)start;
    (void)end;
  }
  virtual void DrawLabels(CDC* pDC) { (void)pDC; }

  // The page's grid: reply id, columns, widths, records and their cells.
  virtual int ReplyId() const { return 0; }
  virtual std::vector<Column> Columns() const { return {}; }
  virtual int ColumnWidth(int column) const {
    (void)column;
    return 100;
  }
  virtual int RecordCount() const { return 0; }
  virtual CString CellText(int kind, int record) const {
    (void)kind;
    (void)record;
    return {};
  }
  // Keeps the parsed reply for CellText.
  virtual void TakeReply(std::unique_ptr<google::protobuf::Message> message) { (void)message; }

  // Places the label, date edits, gap and button after `x` (the strip's
  // right end so far) as every page does; returns the button's right.
  int LayoutDates(int x, int buttonHeight);
  // The grid from kGridTop to the bottom.
  void LayoutGrid();
  // Draws a label of the strip and the line in the date gap.
  void DrawLabel(CDC* pDC, const CString& text, const CRect& rect) const;
  void DrawDateGap(CDC* pDC) const;

  TradeReplyCallback ReplyCallback(ReplyHandler handler) const { return trade_query::ReplyCallback(m_hWnd, handler); }
  // Drops the callbacks of every outstanding request, then keeps `id`
  // (all ones: not sent, nothing kept).
  void ReplaceRequests(std::uint64_t id);
  // The reply steps on the trading thread: an error to the trade window;
  // a reply of `replyId` parsed and posted; any other dropped.
  template <class Reply>
  static void OnQueryReply(HWND view, int replyId, const ztproto::BaseMsg& reply) {
    trade_query::PostAnswer<Reply, google::protobuf::Message>(view, WM_HISTORY_QUERY_RESPONSE,
                                                              static_cast<WPARAM>(replyId), replyId, reply);
  }

  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFilterChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHistoryResponse(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCalendarSelect(NMHDR* nmhdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

  std::vector<int> m_vecColumns;
  CRect m_rcDateLabel;
  CRect m_rcGap;

 private:
  void HideCalendar();
  void FillGrid(bool withRecords);

  std::unique_ptr<CGridCtrlEx> m_pGrid;
  std::unique_ptr<CZTButton> m_pButton;
  std::unique_ptr<CEditEx> m_pStartEdit;
  std::unique_ptr<CEditEx> m_pEndEdit;
  std::unique_ptr<CMonthCalCtrl> m_pCalendar;
  CTradeRequestIds m_requests;
  int m_nCalendarTarget = -1;
  bool m_bTrackMouse = true;
};
