// CTabListArea: the lists at the right of the trade panel: the tabs
// "持仓", "委托" and "成交", one grid per tab with the columns the trade skin
// names, the action buttons at the end of the tab strip and a note line
// at the bottom. It asks the trading server for the account's positions,
// orders and deals, keeps the answers (the positions in the process-wide
// PositionTable), and offers the actions on them: close a position wholly,
// by half or by a third, cancel one or every order, the stop-loss and
// take-profit popup of a position, and the cancellation of stored stop
// orders whose contract has no position left.
//
// Threading: UI thread. The reply callback (OnTradeReply) runs on the
// trading or configuration client's thread: it reads the current tab,
// parses the reply and posts what it made to the list area's window; it
// touches no table, control or box. Tables, boxes, re-queries and the
// request-id lists change on the UI thread only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/grid/GridCtrlEx.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeRecords.h"

class CTradeApi;

class ZTWND_API CTabListArea : public CWnd, public CZtCmdTarget {
  DECLARE_DYNAMIC(CTabListArea)

 public:
  // Control indices (WM_ZTBUTTON_DOWN's lParam, the grids' lParam).
  static constexpr int kTabId = 1001;
  static constexpr int kStopBtn = 1002, kCloseBtn = 1003;
  static constexpr int kPositionGrid = 1004, kSpareGrid = 1005, kOrderGrid = 1006, kDealGrid = 1007;
  static constexpr int kHalfBtn = 1009, kThirdBtn = 1010;
  static constexpr int kPositionsTab = 0, kOrdersTab = 1, kDealsTab = 2;
  static constexpr int kCapacity = 256;
  static constexpr int kHeaderHeight = 35, kRowHeight = 28;
  static constexpr int kTabHeight = 30, kNoteHeight = 30;
  // The column of the positions grid whose cells open the stop-loss popup.
  static constexpr int kStopColumn = 7;
  // An action's answer handed to the UI thread: lParam an owned ActionAnswer.
  static constexpr UINT WM_TABLIST_ACTION_ANSWER = 11034;

  static const wchar_t kNote[];

  // What a close order carries to its answer.
  struct CloseContext {
    OrderPick pick;
    bool clearsStops = false;  // the close covers the position's closable lots
  };
  // The part of an order, cancel or bracket-set answer the UI thread needs;
  // or, from the stop-loss popup this area opened, only a text to show.
  struct ActionAnswer {
    std::wstring box;
    int msgId = 0;
    std::int64_t code = 0;  // HRspCode
    std::string message;    // HRspMsg, UTF-8
    CloseContext close;
  };
  // Who a reply goes to: the window and the tab it shows, shared with the
  // callbacks so that a late reply never reaches a gone object.
  struct ReplyTarget {
    HWND area = nullptr;
    std::shared_ptr<std::atomic<long>> currentTab;
    CloseContext close;
    int action = 0;  // the message id of an order or cancel; 0 for a query
  };

  CTabListArea();
  ~CTabListArea() override;

  // ---- Lists ----
  // Deals, orders and positions are asked again, in this order.
  void QueryAllLists();
  void FillPositionGrid();
  void FillOrderGrid();
  void FillDealGrid();
  // Fill one cell (the header for row 0) and return the row's height.
  int FormatPositionCell(int column, int row, GV_ITEM& item, const TPositionInfo& info, CGridCtrlEx& grid);
  int FormatOrderCell(int column, int row, GV_ITEM& item, const TOrderInfo& info);
  int FormatDealCell(int column, int row, GV_ITEM& item, const TMatchInfo& info);
  // The contract and second text of the current grid's clicked row.
  void GetSelectedRowTexts(CString& first, CString& second) const;
  // Lots that may still be cancelled of an order.
  static int GetCancelableAmount(const TOrderInfo& order);
  // The lots of a half (or a third) of `total`, a fraction rounded up.
  static int PartLots(int total, bool half);

  // ---- Actions ----
  void CancelSelectedOrder();
  void CancelAllOrders();
  // lots -1: every closable lot of the selected position.
  void ClosePosition(int lots);
  void SendCloseOrder(const std::string& code, const std::string& side, const std::string& offsetFlag, double price,
                      int lots, bool clearsStops = false);
  void OpenStopOrderDialog();
  void CancelOrphanStopOrders();

  // The one reply callback of the list area's trade and configuration
  // requests; the client's thread.
  static void OnTradeReply(const ReplyTarget& target, const std::shared_ptr<ztproto::BaseMsg>& reply);

  // ---- State, for the trade panel and tests ----
  int GetCurrentTab() const { return static_cast<int>(m_spCurrentTab->load()); }
  int GetOrderCount() const { return m_nOrderCount; }
  int GetDealCount() const { return m_nDealCount; }
  const TOrderInfo& GetOrder(int index) const { return m_orders[index]; }
  const TMatchInfo& GetDeal(int index) const { return m_deals[index]; }
  int GetSelectedPositionRow() const { return m_nSelPosition; }
  int GetSelectedOrderRow() const { return m_nSelOrder; }
  int GetSelectedDealRow() const { return m_nSelDeal; }
  const OrderPick& GetLastCloseRequest() const { return m_lastClose; }
  CGridCtrlEx* GetGrid(int index) const;
  CZTButton* GetButton(int index) const;
  CSSCustomTab* GetTab() const { return m_pTab.get(); }
  const std::vector<std::uint64_t>& GetTradeRequests() const { return m_vecTradeIds; }
  const std::vector<std::uint64_t>& GetCfgRequests() const { return m_vecCfgIds; }
  // 1 after every construction, 2 once the first position pick was made.
  static int FirstPickState() { return s_nFirstPick; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnClickCell(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDblClickCell(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshLists(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnActionAnswer(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  bool OnDynaUpdated(int id);
  // The floating profit cell of a position; empty without the figures.
  static CString FloatingText(const TPositionInfo& info);

 private:
  using CellFormatter = std::function<int(int column, int row, GV_ITEM& item)>;
  // The rows of one list: the header and `count` rows, one cell at a time.
  void FillGrid(CGridCtrlEx* grid, const std::vector<std::string>& columns, int count, int selectedRow,
                const CellFormatter& format);
  void ApplyTabButtons();
  void MakePositionPick(int row);
  // The stop-loss cell of a position row, showing the image.
  void SetStopCell(CGridCtrlEx& grid, int row, int column, Gdiplus::Image* image);
  void ShowControl(CWnd* control, bool shown);
  void EnableControl(CZTButton* button, bool enabled);
  // Of a query, and of an order or cancel (whose every end shows a box).
  TradeReplyCallback ReplyCallback() const;
  TradeReplyCallback ActionCallback(int action) const;
  TradeReplyCallback ActionCallback(int action, CloseContext close) const;
  CTradeApi* TradeApi();
  void AddTradeRequest(std::uint64_t id);
  CString Text(int grid, int row, int column) const;
  bool HasCell(int grid, int row, int column) const;

  int m_nNextId = 1000;
  COLORREF m_clrBack;
  COLORREF m_clrButtonFace;
  COLORREF m_clrSelect;
  OrderPick m_lastClose;
  std::array<std::unique_ptr<CGridCtrlEx>, 4> m_pGrids;  // positions, spare, orders, deals
  std::shared_ptr<std::atomic<long>> m_spCurrentTab;
  std::unique_ptr<CSSCustomTab> m_pTab;
  std::array<std::unique_ptr<CZTButton>, 4> m_pButtons;  // 1002, 1003, 1009, 1010
  CTradeApi* m_pTradeApi = nullptr;
  int m_nOrderCount = 0;
  int m_nDealCount = 0;
  int m_nSelPosition = 1;
  int m_nSelOrder = -1;
  int m_nSelDeal = -1;
  std::array<TOrderInfo, kCapacity> m_orders;
  std::array<TMatchInfo, kCapacity> m_deals;
  std::vector<std::optional<double>> m_vecClosingProfits;  // of m_deals, at the last fill
  std::vector<std::uint64_t> m_vecTradeIds;
  std::vector<std::uint64_t> m_vecCfgIds;
  CSkinImage m_pPlusLossImage;
  CSkinImage m_pUnwindImage;
  CSkinImage m_pStopEnabledImage;
  CSkinImage m_pStopDisabledImage;

  static int s_nFirstPick;
};
