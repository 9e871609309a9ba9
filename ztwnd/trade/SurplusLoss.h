// CSurplusLoss: the content of the stop-loss and take-profit popup for one
// position: the position line, the list of bracket rows (CTradeScrollWnd)
// with "新增" and "全部删除", the two tick offsets of the triggered orders'
// prices, and "取消" and "确定". On "确定" it checks the rows and sends them,
// with the position's stored stop orders, as one bracket-order request
// (new rows NEW, kept pairs UPDATE, dropped pairs CANCEL), waits a bounded
// time for the answer and closes the popup. It keeps the result flag the
// popup reads when it closes (1 while the user has not confirmed, 0 once
// they have).
//
// Threading: UI thread. The save answer's callback runs on the
// configuration client's thread and touches no window: it posts the text to
// show to the answer window (the trade list area that opened the popup,
// which shows it in a box) and signals an auto-reset event it shares with
// the dialog. It holds nothing of the dialog, so it stays registered when the
// dialog goes: an answer that comes after the wait is still shown, and finds
// neither the dialog nor its event gone.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/edit/EditEx.h"
#include "platform/base/Event.h"
#include "platform/mfc/Wnd.h"
#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/TradeRecords.h"
#include "ztwnd/trade/TradeScrollWnd.h"

class ZTWND_API CSurplusLoss : public CWnd {
  DECLARE_DYNCREATE(CSurplusLoss)

 public:
  static constexpr UINT kPositionId = 1001, kDeleteAllId = 1002, kAddId = 1003;
  static constexpr UINT kCancelId = 1010, kConfirmId = 1011;
  static constexpr int kWidth = 500, kHeight = 470;
  static constexpr DWORD kAnswerWaitMs = 1000;

  CSurplusLoss();
  ~CSurplusLoss() override;

  // Before the view is created.
  void SetPosition(const CString& contract, const CString& direction, int lots, const StopOrderGroups& stored);

  const CString& GetContract() const { return m_strContract; }
  const CString& GetDirection() const { return m_strDirection; }
  int GetMaxLots() const { return m_nMaxLots; }
  const StopOrderGroups& GetStoredOrders() const { return m_mapStored; }
  // 1: cancelled or not yet confirmed; 0: confirmed.
  int GetResult() const { return m_nResult; }
  void SetResult(int result) { m_nResult = result; }

  CTradeScrollWnd* GetList() const { return m_pList.get(); }
  // The label or button of that id (1001 to 1013), or null.
  CZTButton* GetControl(UINT id) const;
  CEditEx* GetStopLossTicksEdit() const { return m_pStopTicks.get(); }
  CEditEx* GetTakeProfitTicksEdit() const { return m_pEarnTicks.get(); }
  // Where the save answer is shown; before "确定".
  void SetAnswerWindow(HWND target) { m_hAnswerWnd = target; }

  // A row: a new one (idNum shorter than two characters) gets a fresh
  // idNum, the time now and empty edits; a stored one the texts given.
  void AddRow(const CString& lots, const CString& takeProfit, const CString& stopLoss, const CString& idNum,
              const CString& setTime);
  // The stored orders, one row per idNum; the tick offsets from the last pair.
  void LoadRows();
  // The account, the UTC time of day in microseconds (32 bits) and a
  // random number, as decimal text; at most its last 20 characters.
  static std::string MakeBracketIdNum();
  // The configuration client's callback of the save: the text to show goes
  // to `owner` (its WM_TABLIST_ACTION_ANSWER), and a bracket-set answer
  // signals `saved`.
  static void OnBracketsSetReply(HWND owner, const std::shared_ptr<CEvent>& saved,
                                 const std::shared_ptr<ztproto::BaseMsg>& reply);
  // "止盈止损订单成功!" for a SUCCESS head, else the failure text with the
  // server's message (at most 50 characters).
  static std::wstring BracketsSetAnswerText(const ztproto::TradeRspBracketsOrderSet& answer);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kControlCount = 13;

  void Confirm();
  // The first row a user may not send, as the box's text; empty when all may go.
  CString CheckRows() const;
  void ClosePopup();
  // The y of the four dividing lines, from the last layout.
  std::array<int, 4> m_lines{};

  std::array<std::unique_ptr<CZTButton>, kControlCount> m_pControls;  // 1001 to 1013
  std::unique_ptr<CEditEx> m_pStopTicks;
  std::unique_ptr<CEditEx> m_pEarnTicks;
  std::unique_ptr<CTradeScrollWnd> m_pList;
  CString m_strContract;
  CString m_strDirection;
  int m_nMaxLots = 0;
  StopOrderGroups m_mapStored;
  HWND m_hAnswerWnd = nullptr;
  std::shared_ptr<CEvent> m_spSaved;  // auto-reset: signalled by the save answer
  int m_nResult = 1;
  COLORREF m_clrBack;
  UINT m_nNextId = 1000;
};
