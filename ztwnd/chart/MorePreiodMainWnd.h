// CMorePreiodMainWnd: one cell of the multi-period page. It holds a small
// K-line chart and a small time-share chart, shows one of the two, frames
// itself while one of them has the focus, and keeps Enter and F5 from
// toggling charts inside the grid. The page alone tells it what to show.
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chart/MoreKlineWnd.h"
#include "ztwnd/chart/MoreMinLineWnd.h"

class ZTWND_API CMorePreiodMainWnd : public CWnd {
 public:
  // initialPeriod: the wire PeriodType the cell starts with, 0 time-share.
  CMorePreiodMainWnd(int initialPeriod, int cellIndex, bool selected);
  ~CMorePreiodMainWnd() override;

  // A period below 1 shows the time-share chart, any other the K-line
  // chart at that period; the other chart is hidden.
  void ShowCell(const std::string& contract, int period);

  CMoreKlineWnd* GetKline() const { return m_pKline.get(); }
  CMoreMinLineWnd* GetMinLine() const { return m_pMinLine.get(); }
  int GetInitialPeriod() const { return m_nInitialPeriod; }
  int GetCellIndex() const { return m_nCellIndex; }
  bool IsSelected() const { return m_bSelected; }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartFocus(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nNextChildId = 1000;
  std::unique_ptr<CMoreKlineWnd> m_pKline;
  CRect m_rcKline;
  std::unique_ptr<CMoreMinLineWnd> m_pMinLine;
  CRect m_rcMinLine;
  int m_nInitialPeriod;
  int m_nCellIndex;
  bool m_bSelected;
};
