// The focus cell and the selected range. A cell is selected when its
// CST_SELECTED bit is set; SetItemState keeps the selected-cell map in step.
//
// Sections: focus / selected range.
#include "ZTControls/grid/GridCtrl.h"

// ==== Focus ========================================================================================

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  CCellID cell(nRow, nCol);
  if (cell == m_idCurrentCell) return m_idCurrentCell;
  const CCellID previous = m_idCurrentCell;
  // The focus never lies on a fixed cell.
  if (cell.row != -1 && cell.row < m_nFixedRows) cell.row = m_nFixedRows;
  if (cell.col != -1 && cell.col < m_nFixedCols) cell.col = m_nFixedCols;
  m_idCurrentCell = cell;

  auto redrawTracked = [this](const CCellID& at, const CCellID& other) {
    RedrawRow(at.row);
    if (!m_bTrackFocusCell) return;
    if (at.col != other.col) {
      for (int row = 0; row < m_nFixedRows; ++row) RedrawCell(row, at.col);
    }
    if (at.row != other.row) {
      for (int col = 0; col < m_nFixedCols; ++col) RedrawCell(at.row, col);
    }
  };
  if (IsValid(previous)) {
    SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~CST_FOCUSED);
    redrawTracked(previous, m_idCurrentCell);
  }
  if (IsValid(m_idCurrentCell)) {
    SetItemState(m_idCurrentCell.row, m_idCurrentCell.col,
                 GetItemState(m_idCurrentCell.row, m_idCurrentCell.col) | CST_FOCUSED);
    redrawTracked(m_idCurrentCell, previous);
  }
  return previous;
}

// ==== Selected range ===============================================================================

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint,
                                 BOOL bSelectCells) {
  if (!m_bEnableSelection) return;

  const bool hasWindow = ::IsWindow(m_hWnd) != FALSE;
  CDC* pDC = bForceRepaint && hasWindow ? GetDC() : nullptr;
  CCellRange visible, visibleFixed;
  if (hasWindow) {
    visible = GetVisibleNonFixedCellRange();
    visibleFixed = GetVisibleFixedCellRange();
  }
  // Only cells on screen are repainted (at once with a forced repaint).
  auto repaint = [&](const CCellID& cell) {
    if (!hasWindow || !(visible.InRange(cell) || visibleFixed.InRange(cell))) return;
    if (pDC != nullptr) {
      RedrawCell(cell.row, cell.col, pDC);
    } else {
      InvalidateCellRect(cell);
    }
  };
  auto select = [&](const CCellID& cell, bool on) {
    const UINT state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? (state | CST_SELECTED) : (state & ~CST_SELECTED));
  };

  if (nMinRow >= 0 && nMinRow < m_nFixedRows) nMinRow = m_nFixedRows;
  if (nMaxRow >= 0 && nMaxRow < m_nFixedRows) nMaxRow = m_nFixedRows;
  const int firstCol = m_AllowSelectRowInFixedCol ? 0 : m_nFixedCols;
  if (nMinCol >= 0 && nMinCol < firstCol) nMinCol = m_nFixedCols;
  if (nMaxCol >= 0 && nMaxCol < firstCol) nMaxCol = m_nFixedCols;
  const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);

  bool done = false;
  if (bSelectCells) {
    const CellMap selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected) {
      if (IsValid(cell)) {
        select(cell, false);
        if (!range.InRange(cell)) repaint(cell);
      } else {
        m_SelectedCellMap.erase(key);
      }
    }
    if (!GetSingleRowSelection()) {
      if (nMinRow < 0) {
        done = true;
      } else if (nMinCol >= 0 && nMaxRow >= 0 && nMaxCol >= 0) {
        // Cells picked with Ctrl stay selected.
        for (const auto& [key, cell] : m_PrevSelectedCellMap) {
          if (!IsValid(cell)) continue;
          select(cell, true);
          repaint(cell);
        }
      }
    }
  }

  if (!done && IsValid(range)) {
    for (int row = nMinRow; row <= nMaxRow; ++row) {
      for (int col = nMinCol; col <= nMaxCol; ++col) {
        const CCellID cell(row, col);
        const bool isSelected = (GetItemState(row, col) & CST_SELECTED) != 0;
        if (isSelected == (bSelectCells != FALSE)) continue;
        select(cell, bSelectCells != FALSE);
        repaint(cell);
      }
    }
  }
  if (pDC != nullptr) ReleaseDC(pDC);
}
