// Editing cells in place: starting an edit, ending it, and validating the
// new text. The editor window itself is the cell's (BeginEditor).
#include "ZTControls/grid/GridCtrl.h"

void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar) {
  HideTitleTip();
  if (!IsValid(nRow, nCol) || !IsCellEditable(nRow, nCol)) return;
  EnsureVisible(nRow, nCol);
  CRect rect;
  if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect)) return;
  if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0) return;
  // The parent may have changed the grid while it was asked.
  if (CGridCellBase* cell = GetCell(nRow, nCol)) cell->BeginEditor(nRow, nCol, rect, point, kGridInPlaceEditId, nChar);
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, CString str) {
  const CString old = GetItemText(nRow, nCol);
  if (old.Compare(str) != 0) {
    if (!m_bVirtualMode) SetItemText(nRow, nCol, str);
    if (ValidateEdit(nRow, nCol, str) && SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
      SetModified(TRUE, nRow, nCol);
      RedrawCell(nRow, nCol);
    } else {
      if (!m_bVirtualMode) SetItemText(nRow, nCol, old);
      SetModified(TRUE, nRow, nCol);
    }
  }
  if (CGridCellBase* cell = GetCell(nRow, nCol)) cell->EditorClosed();
}

BOOL CGridCtrl::ValidateEdit(int nRow, int nCol, LPCTSTR str) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->AcceptEdit(str) : TRUE;
}

void CGridCtrl::EndEditing() {
  if (!IsValid(m_idCurrentCell)) return;
  if (CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col)) cell->FinishEditor();
}
