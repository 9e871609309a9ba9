// CGridCtrlEx: the list grid the windows of the program make for quote
// lists, trade lists and history tables: whole-row selection, no grid lines,
// no editing, rows alternating light grey and white, no sunken edge. After
// its own handling of a left press or double click it sends its parent
// SSWM_GRIDCTRL_CLICKONCELL or SSWM_GRIDCTRL_DBLCLKONCELL with the clicked
// column and row in the high and low 16 bits of wParam and its index as
// lParam. A press also makes the clicked column the current column, so a
// drag that follows is a column drag. UI thread only.
#pragma once

#include "ZTControls/grid/GridCtrl.h"

class ZTCONTROLS_API CGridCtrlEx : public CGridCtrl {
  DECLARE_DYNAMIC(CGridCtrlEx)

 public:
  CGridCtrlEx();
  ~CGridCtrlEx() override;

  // The number the parent gets with every message of this grid.
  void SetIndex(int index) { m_nIndex = index; }
  int GetIndex() const { return m_nIndex; }
  int GetClickedRow() const { return m_nClickedRow; }
  int GetClickedColumn() const { return m_CurCol; }

 protected:
  void OnDraw(CDC* pDC) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // The clicked cell to the parent; -1 becomes 0xFFFF in its half.
  void TellParent(UINT message);

  int m_nIndex = 0;
  int m_nClickedRow = 0;
};
