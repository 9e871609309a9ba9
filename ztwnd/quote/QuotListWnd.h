// CQuotListWnd: the quote list page: a strip of tabs, one per shown market
// (the watch list "ZXPZ" among them), and under it a grid with a row per
// contract and live prices, rebuilt once a second from the current
// exchange quote table; the ratio panel sits between them on "GOLD". Tabs
// become navigation steps and the page follows every step change; a click
// or a key makes a row's contract current for the whole client, a double
// click opens its charts.
//
// Threading: UI thread, except PostStaticCodes (data-centre threads, or
// inside ReqQuote), which holds only the page's handle, parses the reply
// and posts the page the contract ids (WM_QUOTELIST_STATIC).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "platform/mfc/Wnd.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/grid/GridItemMgr.h"
#include "ztbase/grid/GridLayout.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/quote/Exchange.h"
#include "ztwnd/quote/UnivGoldIndiInfoWnd.h"

namespace google::protobuf {
class Message;
}

// Posted by PostStaticCodes: wParam the request id, lParam a heap
// CQuotListWnd::StaticReply (PostOwned; freed by the handler or the
// discard hook).
inline constexpr UINT WM_QUOTELIST_STATIC = 2430;

class ZTWND_API CQuotListWnd : public CWnd {
 public:
  // The contract ids of one market's static codes, in the reply's order.
  struct StaticReply {
    std::string market;
    std::vector<std::string> ids;
  };

  static constexpr UINT kTabId = 1001;
  static constexpr UINT kGridId = 1002;
  static constexpr UINT kLeftBtnId = 1003;
  static constexpr UINT kRightBtnId = 1004;
  static constexpr UINT kRatioId = 1005;
  static constexpr int kStripHeight = 30;
  static constexpr int kTabWidth = 108;

  CQuotListWnd();
  ~CQuotListWnd() override;

  void ReqStatic(const std::string& marketId);
  // What the reply callback does for this page, on the calling thread.
  void DCCallback(int reqId, google::protobuf::Message* msg);
  // Posts `page` one WM_QUOTELIST_STATIC per contract table in the reply.
  static void PostStaticCodes(HWND page, int reqId, google::protobuf::Message* msg);
  void SetCurObj(const std::string& id);
  void ZXPZCallback(unsigned, long);
  void RedrawGrid();
  void ReSize(CRect inner);
  void ReSizeTabLRBtn(CRect inner);
  void TabSwitchClicked(bool showFirst, bool relayout);
  // Moves the grid's focus cell to the row; the keyboard focus follows when asked.
  void SetGridFocusRow(int row, bool takeFocus = true);
  void SetGridSelectRow(int row);
  static CGridItemMgr::EmCGridLayout GetLayoutType(const std::string& marketId);
  void NotifyWndsSwitchObj(const std::string& id);

  // For the owner and tests: the children and the current table.
  CSSCustomTab* GetTabStrip() const { return m_pTab.get(); }
  CGridCtrlEx* GetGrid() const { return m_pGrid.get(); }
  CUnivGoldIndiInfoWnd* GetRatioPanel() const { return m_pRatio.get(); }
  const std::shared_ptr<CExchange>& GetTable() const { return m_spExchange; }
  int GetStaticReqId() const { return m_nStaticReq; }
  const CGridLayout& GetLayout() const { return m_layout; }
  bool GetStripSide() const { return m_bShowFirstTabs; }
  CRect GetLeftBtnRect() const { return m_rcLeftBtn; }
  CRect GetRightBtnRect() const { return m_rcRightBtn; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnNotifyIndiTableMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGrdictrlOndrop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGridctrlResizecol(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGridctrlDblclkoncell(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGridctrlClickoncell(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmSsbuttonexButtonup(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGridctrlKeydown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSswmGridctrlClickupfixrow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaticCodes(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The table row of a grid row, or the negative event result.
  int RowOfEvent(int row, bool signsDiffer) const;
  void FillRows(const std::vector<std::string>& ids, bool takeFocus);
  void LoadMarket(const std::string& marketId);
  void SelectRow(int row);
  int TabOf(const std::string& marketId) const;
  CRect InnerRect() const;

  COLORREF m_clrFrame, m_clrInnerBack, m_clrStripBack, m_clrTabNormal, m_clrTabHover, m_clrTabText, m_clrTabCurrent,
      m_clrGridLine, m_clrRow1, m_clrRow2, m_clrSelect, m_clrHover;
  std::unique_ptr<CSSCustomTab> m_pTab;
  std::unique_ptr<CGridCtrlEx> m_pGrid;
  std::unique_ptr<CZTButton> m_pLeftBtn;
  std::unique_ptr<CZTButton> m_pRightBtn;
  std::unique_ptr<CUnivGoldIndiInfoWnd> m_pRatio;
  bool m_bShowRatio = false;
  CRect m_rcTab, m_rcGrid, m_rcLeftBtn, m_rcRightBtn, m_rcRatio;
  std::vector<CSkinImage> m_vecImages;
  bool m_bShowFirstTabs = true;
  CGridLayout m_layout;
  std::shared_ptr<CExchange> m_spExchange;
  int m_nStaticReq = -1;
  int m_nZXPZReg = -1;
  std::vector<TMarketsInfo> m_vecMarkets;
  bool m_bRowsFilled = false;  // the load's first contract table has come
  bool m_bGridStale = true;    // the next RedrawGrid builds every cell
};
