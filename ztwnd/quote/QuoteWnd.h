// CQuoteWnd: the quote panel of one contract (static data and prices, the
// last snapshot, the newest trade's volume and the five-level book), an
// info item of draw type 5 that the info painter draws from the quote
// panel's layout. The setters turn the quote records its owner hands it
// into calculator values and run the quote script for the derived ones;
// values accumulate from update to update. Three small buttons: the watch
// list toggle, the price warning, and the trading status text.
//
// UI thread only; the dispatcher delivers the warnings' id 3 there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/InfoItem.h"
#include "ztwnd/framework/ZtCmdTarget.h"

class ZTWND_API CQuoteWnd : public CInfoItem, public CZtCmdTarget {
  DECLARE_DYNAMIC(CQuoteWnd)

 public:
  // The contract's static data.
  struct tagIVStatic {
    std::string strObj;   // code "." exchange
    std::string strCode;  // InstrumentID
    std::string strName;  // InstrumentName, UTF-8
    std::string strExchange;
    std::string strReserved;  // not read
    double dPreClose = 0;
    double dPreSettle = 0;
    double dUpperLimit = 0;
    double dLowerLimit = 0;
  };
  // One snapshot.
  struct tagIVDyna {
    std::int64_t nTime = 0;
    double dOpen = 0;
    double dHigh = 0;
    double dLow = 0;
    double dLast = 0;
    std::int64_t nVolume = 0;
    double dAmount = 0;
  };
  // The newest trade.
  struct tagIVTick {
    std::int64_t nReserved = 0;  // not read
    std::int64_t nVolume = 0;
  };
  // The book, level 1 first; up to five entries each.
  struct tagIVMmp {
    std::int64_t nTime = 0;
    std::vector<double> vecBuyPrice;
    std::vector<std::int64_t> vecBuyVolume;
    std::vector<double> vecSellPrice;
    std::vector<std::int64_t> vecSellVolume;
  };

  // What the warning button shows.
  enum EmWarnButton : int { kWarnNone = 1, kWarnOn = 2, kWarnOff = 3 };

  static constexpr UINT kZXPZBtnId = 1001;
  static constexpr UINT kWarnBtnId = 1002;
  static constexpr UINT kStatusBtnId = 1003;
  static constexpr int kBookLevels = 5;

  explicit CQuoteWnd(int dataType);
  ~CQuoteWnd() override;

  void SetStatic(const tagIVStatic& info);
  void SetDyna(const tagIVDyna& dyna);
  void SetTick(const tagIVTick& tick);
  void SetMmp(const tagIVMmp& mmp);
  // Makes it the current contract and refreshes both icon buttons.
  void SetCurObjID(const std::string& obj);
  // The status text, in the system code page.
  void SetTradeStatus(const std::string& status);

  bool CallBackWarn(int id);
  void ZXPZCallback(unsigned id, long data);

  // ---- What is shown ----
  const std::string& GetCurObjID() const { return m_strCurObj; }
  bool ShowsZXPZ() const { return m_bShowsZXPZ; }  // icon 21, else 20
  EmWarnButton GetWarnButton() const { return m_emWarn; }
  CZTButton* GetStatusButton() const { return m_pStatusBtn.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

 private:
  void RefreshZXPZButton();
  void RefreshWarnButton();
  // Hands the filled clone back and repaints.
  void Publish(std::shared_ptr<lua_calculator> calc);

  std::unique_ptr<CZTButton> m_pZXPZBtn;
  CRect m_rcZXPZBtn;
  std::vector<CSkinImage> m_vecZXPZImages;  // icon 21's four states, then 20's
  std::unique_ptr<CZTButton> m_pWarnBtn;
  CRect m_rcWarnBtn;
  std::vector<CSkinImage> m_vecWarnImages;  // icon 18, 17, 19
  std::unique_ptr<CZTButton> m_pStatusBtn;
  CRect m_rcStatusBtn;
  std::string m_strCurObj;
  int m_nZXPZReg = -1;
  bool m_bShowsZXPZ = false;
  EmWarnButton m_emWarn = kWarnNone;
};
