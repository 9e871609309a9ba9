// CInOutGold: the fund transfer page of the trade system window (tree type
// 1): the transfer form, the customer pane and the fund summary pane side
// by side, with a one-pixel separator in each gap. Its refresh asks the
// customer pane for its data again; the fund pane shows the trade window's
// fund replies (its own query only outside a trade window). UI thread only.
#pragma once

#include <memory>

#include "ztwnd/trade/InOutInfo.h"
#include "ztwnd/trade/InOutMoney.h"
#include "ztwnd/trade/TradeView.h"

class ZTWND_API CInOutGold : public CTradeView {
  DECLARE_DYNCREATE(CInOutGold)

 public:
  static constexpr int kFormWidth = 265;
  static constexpr int kInfoX = 266;
  static constexpr int kInfoWidth = 300;
  static constexpr int kCapitalX = 567;

  CInOutGold();
  ~CInOutGold() override;

  void RefreshView() override;

  CInOutMoney* GetForm() const { return m_pMoney.get(); }
  CInOutInfo* GetInfo() const { return m_pInfo.get(); }
  CInOutCapitalInfo* GetCapital() const { return m_pCapital.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  // A fund reply of the trade window (lParam a const FundSummary*).
  afx_msg LRESULT OnFundsUpdated(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(255, 255, 255);
  std::unique_ptr<CInOutMoney> m_pMoney;
  std::unique_ptr<CInOutInfo> m_pInfo;
  std::unique_ptr<CInOutCapitalInfo> m_pCapital;
};
