// CKLineMainWnd: the chart page of one contract, a child of the main
// window: the period tabs, the "分钟" button with the minute-period menu,
// the F10 button, and under them the K-line window or the time-share
// window. The page never changes period or contract by itself: each choice
// becomes a navigation step of page type 3, and only the WM_STEP_MANAGER
// that follows shows the matching chart. It answers the bus target
// "klineMainWnd" and keeps the current contract and period in the global
// store. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/KLineWnd.h"

// The period codes the page, the step (emKlineCycle) and the global store share.
enum EmKlineCycle : int {
  kCycleTimeShare = 0,
  kCycleTwoDays = 1,
  kCycleDay = 2,
  kCycleWeek = 3,
  kCycleMonth = 4,
  kCycleQuarter = 5,
  kCycleHalfYear = 6,
  kCycleYear = 7,
  kCycleMin1 = 8,
  kCycleMin3 = 9,
  kCycleMin5 = 10,
  kCycleMin15 = 11,
  kCycleMin30 = 12,
  kCycleMin60 = 13,
  kCycleMin120 = 14,
  kCycleMin180 = 15,
  kCycleMin240 = 16,
  kCycleKline = 17,  // input only: day after a time-share, else the current period
};

// One row of the period table: its tab (-1 for none), the wire PeriodType
// the K-line window shows (0 for the time-share charts) and the text kept
// under QuoteCurKlinePreiod.
struct KlineCycleEntry {
  int code;
  int tab;
  int wirePeriod;
  const char* storedText;
};
ZTWND_API const KlineCycleEntry* FindKlineCycle(int code);
// The stored text of a period, "" outside 2 to 16.
ZTWND_API std::string SetStrPreiodFromInt(int code);

// What the page needs of the time-share window. By default it is a
// CQuoteMinLineWnd; SetTimeShareFactory replaces it.
class ZTWND_API ITimeShareChart {
 public:
  virtual ~ITimeShareChart() = default;
  virtual CWnd* Window() = 0;
  // Period 0 the one-day, 1 the two-day chart.
  virtual void ShowMinLine(const std::string& contract, int period) = 0;
  virtual void HideCrossHair() = 0;
  // The Left or Right key message the page received.
  virtual void OnArrowKey(MSG* msg) = 0;
  // 1 previous, 2 next contract.
  virtual void SwitchContractByWheel(int direction) = 0;
};

class ZTWND_API CKLineMainWnd : public CWnd {
 public:
  static constexpr int kTabIndex = 1007;
  static constexpr int kF10Index = 1010;
  static constexpr int kMinuteIndex = 1011;
  // Creates the time-share window as a hidden child of the page.
  using TimeShareFactory = std::function<std::unique_ptr<ITimeShareChart>(CWnd* parent, UINT id)>;
  // Replaces the time-share window of pages created later; null restores
  // the CQuoteMinLineWnd. A factory that returns null leaves the page
  // without one: the time-share periods then switch only the right-hand
  // column and the stored period.
  static void SetTimeShareFactory(TimeShareFactory factory);

  explicit CKLineMainWnd(std::string contract);
  ~CKLineMainWnd() override;

  BOOL PreTranslateMessage(MSG* msg) override;
  // Target "klineMainWnd": "NextWnd", "Obj" and "MenuItemCall".
  bool GetMessageFromCenter(std::string target, std::string params);
  // Mode 0 does nothing; 1 and 2 do nothing for the current period; any
  // other mode always steps.
  void ShowCurrentWnd(int code, int mode);
  void SetCurrentInfo(const std::string& contract);
  void SetCurrentPreiod();
  void ShowCurrentF10();
  void ShowCurrentWindow(int period, const std::string& contract);

  int GetCurrentPeriod() const { return m_nCurPeriod; }
  const std::string& GetContract() const { return m_strContract; }
  CKLineWnd* GetKLineWnd() const { return m_pKLineWnd.get(); }
  ITimeShareChart* GetTimeShare() const { return m_pMinLine.get(); }
  CSSCustomTab* GetTabs() const { return m_pTabs.get(); }
  CZTButton* GetMinuteButton() const { return m_pMinuteBtn.get(); }
  CZTButton* GetF10Button() const { return m_pF10Btn.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The step to page 3 at the period; a contract given by a command goes
  // into the step too.
  void GoPeriodStep(int code);
  void RefreshWindow();
  void SetCurrentWndByKey();
  void OpenMinuteMenu();
  void SetMinuteLook(bool selected);
  void HideMinCrossHair();
  void HideKLineCrossHair();
  bool HasKLine() const;
  bool HasMinLine() const;

  int m_nNextChildId = 1000;
  std::unique_ptr<CSSCustomTab> m_pTabs;
  CRect m_rcTabs;
  std::unique_ptr<CKLineWnd> m_pKLineWnd;
  CRect m_rcKLine;
  std::unique_ptr<ITimeShareChart> m_pMinLine;
  CRect m_rcMinLine;
  std::string m_strContract;
  int m_nCurPeriod = -1;
  std::unique_ptr<CZTButton> m_pF10Btn;
  CRect m_rcF10;
  std::unique_ptr<CZTButton> m_pMinuteBtn;
  std::vector<CSkinImage> m_vecImages;
  std::string m_strStepContract;  // from "Obj" or "ObjParam", for the next step only
  bool m_bRegistered = false;
};
