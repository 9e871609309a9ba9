// CKlineMorePreiodWnd: the multi-period page, one contract in a grid of 4,
// 6 or 9 small charts (nine cells always exist; the grid tab decides how
// many are placed). The period tab sets the period of the selected cell,
// the indicator tab the indicator pane of every K-line cell; F10 opens the
// contract's F10 page. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tab/SSCustomTab.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/MorePreiodMainWnd.h"

class ZTWND_API CKlineMorePreiodWnd : public CWnd {
 public:
  static constexpr int kCells = 9;
  static constexpr int kF10Index = 20006;
  static constexpr int kPeriodTabIndex = 20007;
  static constexpr int kIndicatorTabIndex = 20008;
  static constexpr int kGridTabIndex = 20009;

  CKlineMorePreiodWnd();
  ~CKlineMorePreiodWnd() override;

  // Every cell shows the contract at its own period of the start table:
  // the time-share in cell 0, Min1 to Min240 in cells 1 to 8.
  void SendReq(const std::string& contract);
  // Places 4, 6 or 9 cells; other counts do nothing.
  void CurrentMapSwitch(int count);
  void ShowMap(int rows, int columns);

  // The wire PeriodType of a period tab, and the tab of a period (-1 none).
  static int PeriodOfTab(int tab);
  static int TabOfPeriod(int period);

  const std::vector<CMorePreiodMainWnd*>& GetCells() const { return m_vecCells; }
  int GetSelectedCell() const { return m_nSelected; }
  int GetCellCount() const { return m_nCellCount; }
  CSSCustomTab* GetPeriodTab() const { return m_pPeriodTab; }
  CSSCustomTab* GetGridTab() const { return m_pGridTab; }
  CSSCustomTab* GetIndicatorTab() const { return m_pIndicatorTab; }
  CZTButton* GetF10Button() const { return m_pF10; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartClicked(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CSSCustomTab* MakeTabStrip(int width, int gap, const std::vector<const wchar_t*>& tabs, int index, int font);
  // The indicator tab shows what the K-line cells draw: the navigation
  // step's indicator, which SendReq gave them.
  void SelectShownIndicator();
  // A cell whose period changed takes the tab's indicator again, which its
  // chart may have left for the step's.
  void KeepTabIndicator(CMorePreiodMainWnd& cell);

  std::vector<CSkinImage> m_vecImages;
  CZTButton* m_pF10 = nullptr;
  CRect m_rcF10;
  int m_nNextChildId = 1000;
  CSSCustomTab* m_pPeriodTab = nullptr;
  CRect m_rcPeriodTab;
  CSSCustomTab* m_pIndicatorTab = nullptr;
  CRect m_rcIndicatorTab;
  CSSCustomTab* m_pGridTab = nullptr;
  CRect m_rcGridTab;
  int m_nCellCount = 4;
  std::vector<CMorePreiodMainWnd*> m_vecCells;
  int m_nGridChoice = -1;
  int m_nSelected = -1;
  std::string m_strContract;
  bool m_bFocusGiven = false;
};
