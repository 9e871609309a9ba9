// CDayInquiry: the base of the same-day query pages of the trade window: a
// read-only list grid over the whole page, the ids of the requests in
// flight, and the order of the steps (columns once, then a query on every
// RefreshView; the reply parsed on the trading thread and posted to the
// page as an owned copy; the grid filled on the UI thread).
//
// Reply callbacks never touch the page: they carry its window handle only,
// so a reply that comes after the page is gone fails its post and is freed.
// UI thread only, except the static reply handlers (trading thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZTControls/grid/GridCtrlEx.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeView.h"

// One column of a same-day page: what it shows, its header, and how its
// cells (the header's too) are drawn.
struct InquiryColumn {
  int ColumnKind;
  const wchar_t* ColumnTitle;
  DWORD Format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  int Width = 100;
  UINT Margin = 0;  // 0: the grid's own
};

class ZTWND_API CDayInquiry : public CTradeView {
  DECLARE_DYNAMIC(CDayInquiry)

 public:
  static constexpr UINT kGridId = 1000;
  static constexpr int kRowHeight = 30;
  static constexpr int kColumnWidth = 100;
  static constexpr COLORREF kCellText = RGB(10, 10, 10);

  CDayInquiry();
  ~CDayInquiry() override;

  // Drops the callbacks of the requests in flight and queries again.
  void RefreshView() override;

  CGridCtrlEx* GetGrid() const { return m_pGrid.get(); }
  const std::vector<std::uint64_t>& GetRequests() const { return m_requests.Ids(); }

 protected:
  using ReplyHandler = trade_query::ReplyHandler;

  // The grid over the whole page, then FillGrid.
  virtual void LayoutGrid();
  virtual void InitColumns() {}
  virtual void SendQuery() {}
  virtual void FillGrid(CGridCtrlEx& grid) { (void)grid; }
  // Takes the parsed reply a WM_DAY_INQUIRY_RESPONSE carries (key in lParam).
  virtual void TakeReply(LPARAM key) { (void)key; }

  // The titles and `records` rows of `columns`; `text` gives the cell of
  // a record (0 first) in a column of a kind. Then the grid is refreshed.
  static void FillRows(CGridCtrlEx& grid, const std::vector<InquiryColumn>& columns, int records,
                       const std::function<CString(int record, int kind)>& text);
  // A callback for CTradeApi that hands the reply to `handler` with this page's window.
  TradeReplyCallback ReplyCallback(ReplyHandler handler) const { return trade_query::ReplyCallback(m_hWnd, handler); }
  // Keeps the id of a request that was sent (all ones: not sent).
  void AddRequest(std::uint64_t id) { m_requests.Add(id); }
  // The shared reply steps: an error goes to the trade window; a reply of
  // `replyId` is parsed and posted to the page as an owned copy; any other
  // reply posts a bare repaint.
  template <class Reply>
  static void OnQueryReply(HWND view, int replyId, const ztproto::BaseMsg& reply) {
    if (trade_query::NotifyError(reply)) return;
    if (reply.head().msgid() != replyId) {
      ::PostMessage(view, WM_DAY_INQUIRY_RESPONSE, 0, 0);
      return;
    }
    // A record missing a required field still shows, with "-" in its place.
    zt::win::PostOwned(view, WM_DAY_INQUIRY_RESPONSE, 0, trade_query::Parse<Reply>(reply));
  }

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInquiryResponse(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CGridCtrlEx> m_pGrid;
  CTradeRequestIds m_requests;
};
