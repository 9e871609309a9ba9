// CAnnouncementQuery: the notice page of the trade window (type 22): a
// start and an end date with the month calendar and a "查询" button over a
// grid of one notice per row, title and date; a double click opens the
// notice in CInformationDlg. Only the latest request fills the grid, as on
// the history pages. DecodeUrlText: the percent-decoding of notice texts.
// UI thread only, except the reply handler (trading thread, only posts).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "protocol/trade.pb.h"
#include "ztwnd/trade/HistoryQueryBase.h"

// "+" gives a space, "%" with two hexadecimal digits the byte they name; a
// "%" without two digits after it stays as it is.
ZTWND_API std::string DecodeUrlText(const std::string& text);

class ZTWND_API CAnnouncementQuery : public CTradeView {
  DECLARE_DYNCREATE(CAnnouncementQuery)

 public:
  using Notice = ztproto::TradeRspNoticeQuery::RspNoticeQuery;
  static constexpr UINT kCalendarId = 1001;
  static constexpr UINT kStartEditId = 1002;
  static constexpr UINT kEndEditId = 1003;
  static constexpr UINT kButtonId = 1005;
  static constexpr UINT kGridId = 1006;
  static constexpr int kRowHeight = 30;

  CAnnouncementQuery();
  ~CAnnouncementQuery() override;

  // Runs OnQuery when the page has a window.
  void RefreshView() override;
  void OnQuery();
  // Opens the notice of the row in the dialog (nothing for a row without one).
  void ShowNotice(int row);

  CGridCtrlEx* GetGrid() const { return m_pGrid.get(); }
  CMonthCalCtrl* GetCalendar() const { return m_pCalendar.get(); }
  CEditEx* GetStartEdit() const { return m_pStartEdit.get(); }
  CEditEx* GetEndEdit() const { return m_pEndEdit.get(); }
  const std::map<int, Notice>& GetNotices() const { return m_mapNotices; }
  const CString& GetLastNotice() const { return m_strNotice; }
  // The request that waits (all ones: none).
  std::uint64_t GetRequest() const {
    return m_requests.Ids().empty() ? CTradeRequestIds::kNotSent : m_requests.Ids().front();
  }

 protected:
  using PostedNotices = trade_query::Posted<ztproto::TradeRspNoticeQuery>;
  static void OnQueryReply(HWND view, const ztproto::BaseMsg& reply);

  BOOL PreTranslateMessage(MSG* msg) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNoticeResponse(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCalendarSelect(NMHDR* nmhdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kDateWidth = 80;
  void HideCalendar();

  std::unique_ptr<CGridCtrlEx> m_pGrid;
  std::unique_ptr<CEditEx> m_pStartEdit;
  std::unique_ptr<CEditEx> m_pEndEdit;
  std::unique_ptr<CMonthCalCtrl> m_pCalendar;
  std::unique_ptr<CZTButton> m_pButton;
  CRect m_rcLabel, m_rcStart, m_rcEnd, m_rcGap;
  int m_nCalendarTarget = -1;
  std::map<int, Notice> m_mapNotices;
  CString m_strNotice;
  CTradeRequestIds m_requests;
  bool m_bTrackMouse = true;
};
