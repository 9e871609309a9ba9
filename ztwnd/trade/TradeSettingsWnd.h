// CTradeSettingsWnd: the "设置" page of the trade system window: five check
// boxes for the account's trade switches and "确定". The switches live on the
// configuration server; the page asks the client store to read them and
// sends what the boxes show, and both answers go to the store, which keeps
// the switches and raises the settings update. On that update the page sets
// its boxes, writes the five switches into "DealInfo" of "config.json" and
// tells the trade system window (WM_TRADE_SETTINGS_CHANGED). The page sends
// nothing whose answer comes back to it, so it has no request to withdraw.
// UI thread only; the replies reach the page through the store's queue and
// the dispatcher.
#pragma once

#include <array>
#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ztwnd/trade/TradeView.h"

class ZTWND_API CTradeSettingsWnd : public CTradeView {
  DECLARE_DYNCREATE(CTradeSettingsWnd)

 public:
  static constexpr UINT kFirstCheckId = 1001;
  static constexpr UINT kSaveId = 1006;
  static constexpr int kCheckCount = 5;
  static constexpr int kMargin = 15, kRowGap = 10, kCheckSize = 19;
  static constexpr int kButtonWidth = 100, kButtonHeight = 30;

  CTradeSettingsWnd();
  ~CTradeSettingsWnd() override;

  // Asks the store to read the switches from the server.
  void RefreshView() override;

  // The check box of that id (1001 to 1005), or null.
  CCheckEx* GetCheck(UINT id) const;
  CZTButton* GetSaveButton() const { return m_pSave.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  bool OnSettingsUpdated(int id);

 private:
  void Save();

  std::array<std::unique_ptr<CCheckEx>, kCheckCount> m_pChecks;
  std::unique_ptr<CZTButton> m_pSave;
};
