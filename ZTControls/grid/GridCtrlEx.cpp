/*
 * Sets up a CGridCtrl as a read-only list and reports mouse clicks to the parent window. The
 * constructor settles look and selection before a window exists, and OnCreate strips the edge
 * style once there is one. Both mouse handlers let the base class go first, then copy
 * m_LeftClickDownCell into the current column and clicked row, which TellParent packs into the
 * message.
 */
#include "ZTControls/grid/GridCtrlEx.h"

#include "ZTControls/ControlMessages.h"

IMPLEMENT_DYNAMIC(CGridCtrlEx, CGridCtrl)

BEGIN_MESSAGE_MAP(CGridCtrlEx, CGridCtrl)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CGridCtrlEx::CGridCtrlEx() : CGridCtrl(0, 0, 0, 0) {
  SetDefaultCellType(RUNTIME_CLASS(CGridCell));
  SetSortColumn(-1);
  ResetSelectedRange();
  SetListMode(TRUE);
  SetSingleRowSelection(TRUE);
  SetFixedColumnSelection(FALSE);
  SetGridLines(0);
  SetEditable(FALSE);
  SetFrameFocusCell(FALSE);
  SetTrackFocusCell(FALSE);
  EnableSelection(TRUE);
  SetColumnResize(TRUE);
  SetGridBkColor(RGB(0xFF, 0xFF, 0xFF));
  for (int fixedRow = 0; fixedRow < 2; ++fixedRow) {
    for (int fixedCol = 0; fixedCol < 2; ++fixedCol) {
      // Combination (0, 0), fixed in neither direction, is left out; the other three get white.
      if (fixedRow != 0 || fixedCol != 0) GetDefaultCell(fixedRow, fixedCol)->PutBackColour(RGB(0xFF, 0xFF, 0xFF));
    }
  }
  SetTextBkColor1(RGB(0xE6, 0xE6, 0xE6));
  SetTextBkColor2(RGB(0xFF, 0xFF, 0xFF));
}

CGridCtrlEx::~CGridCtrlEx() = default;

void CGridCtrlEx::OnDraw(CDC* pDC) { CGridCtrl::OnDraw(pDC); }

int CGridCtrlEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CGridCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  // The list grid has no sunken edge.
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  return 0;
}

void CGridCtrlEx::OnLButtonDown(UINT nFlags, CPoint point) {
  CGridCtrl::OnLButtonDown(nFlags, point);
  m_CurCol = m_LeftClickDownCell.col;
  m_nClickedRow = m_LeftClickDownCell.row;
  TellParent(SSWM_GRIDCTRL_CLICKONCELL);
}

void CGridCtrlEx::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CGridCtrl::OnLButtonDblClk(nFlags, point);
  m_CurCol = m_LeftClickDownCell.col;
  m_nClickedRow = m_LeftClickDownCell.row;
  TellParent(SSWM_GRIDCTRL_DBLCLKONCELL);
}

// Row 3 in column 2 travels as 0x00020003. SendMessage waits, so the parent has handled the click
// before the mouse handler returns.
void CGridCtrlEx::TellParent(UINT message) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // A peer contract: 16 bits each, as the receivers unpack them.
  const WPARAM packed = MAKEWPARAM(static_cast<WORD>(m_nClickedRow), static_cast<WORD>(m_CurCol));
  parent->SendMessage(message, packed, m_nIndex);
}
