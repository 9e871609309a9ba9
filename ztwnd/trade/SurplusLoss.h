// CSurplusLoss: the content of the stop-loss and take-profit popup for one
// position: it keeps the position it was given (contract, direction, the
// lots that may be covered, the stored stop orders of that contract and
// side) and the result flag the popup reads when it closes (1 while the
// user has not confirmed, 0 once they have). Here a white child; its rows
// and buttons are drawn over it.
// UI thread only.
#pragma once

#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/trade/TradeRecords.h"

class ZTWND_API CSurplusLoss : public CWnd {
  DECLARE_DYNCREATE(CSurplusLoss)

 public:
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

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strContract;
  CString m_strDirection;
  int m_nMaxLots = 0;
  StopOrderGroups m_mapStored;
  int m_nResult = 1;
  COLORREF m_clrBack;
};
