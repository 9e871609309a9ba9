// The focus cell, the selected range, the selection by mouse mode and the
// hover row. A cell is selected when its CST_SELECTED bit is set;
// SetItemState keeps the selected-cell map in step.
//
// Sections: focus / selected range / selecting / hover.
#include <algorithm>

#include "ZTControls/grid/GridCtrl.h"

// ==== Focus ========================================================================================

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol) {
  // The request is compared as given, before the clamp below. With one fixed row and the focus on
  // (1,2), a request for (0,2) passes this test, is moved to (1,2) and redraws the same cell.
  CCellID cell(nRow, nCol);
  if (cell == m_idCurrentCell) return m_idCurrentCell;
  // The old focus is kept before the member changes: it is needed to clear that cell's bit and it
  // is the return value.
  const CCellID previous = m_idCurrentCell;
  // The focus never lies on a fixed cell.
  if (cell.row != -1 && cell.row < m_nFixedRows) cell.row = m_nFixedRows;
  // A value of -1 skips the clamp, so a request for no cell is not turned into the first free
  // column.
  if (cell.col != -1 && cell.col < m_nFixedCols) cell.col = m_nFixedCols;
  // The member is changed before any redraw, so drawing code that reads it already finds the new
  // focus.
  m_idCurrentCell = cell;

  // Redraws the whole row of `at` and, when the focus is tracked, the header cells that mark its
  // position. Only headers on an axis that changed are drawn: a move from (3,2) to (3,5) with one
  // fixed row repaints (0,2) and (0,5), but makes no extra pass over the row headers.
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
    // Only the focus bit is taken out; a selected cell stays selected when the focus leaves it.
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
  // With bSelectCells set, the range replaces the selection: old cells are cleared, those held in
  // m_PrevSelectedCellMap are put back where allowed, then the range is added. With bSelectCells
  // FALSE, only cells inside the range lose their bit and the rest of the selection is untouched.
  if (!m_bEnableSelection) return;
  BeginWaitCursor();

  const bool hasWindow = ::IsWindow(m_hWnd) != FALSE;
  // A DC is taken only for a forced repaint with a window. It is released at the end, so an early
  // return added in between would leak it and leave the wait cursor on.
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
  // The other state bits are read first and written back, so the focus bit survives. Going through
  // SetItemState is what keeps m_SelectedCellMap correct.
  auto select = [&](const CCellID& cell, bool on) {
    const UINT state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? (state | CST_SELECTED) : (state & ~CST_SELECTED));
  };

  // Bounds inside the fixed rows move to the first free row: with one fixed row, rows 0 to 4
  // become 1 to 4. Negative bounds are left alone because a negative first row means "select
  // nothing" further down.
  if (nMinRow >= 0 && nMinRow < m_nFixedRows) nMinRow = m_nFixedRows;
  if (nMaxRow >= 0 && nMaxRow < m_nFixedRows) nMaxRow = m_nFixedRows;
  // When fixed columns may be selected with a row, the limit is 0 and neither column test below
  // can be true, so a range starting at column 0 stays as it is.
  const int firstCol = m_AllowSelectRowInFixedCol ? 0 : m_nFixedCols;
  if (nMinCol >= 0 && nMinCol < firstCol) nMinCol = m_nFixedCols;
  if (nMaxCol >= 0 && nMaxCol < firstCol) nMaxCol = m_nFixedCols;
  const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);

  bool done = false;
  if (bSelectCells) {
    // The loop runs on a copy because clearing a cell removes its entry from m_SelectedCellMap,
    // which would upset an iteration over the map itself.
    const CellMap selected = m_SelectedCellMap;
    for (const auto& [key, cell] : selected) {
      if (IsValid(cell)) {
        select(cell, false);
        // A cell that is also in the new range is not painted here. It is selected and painted
        // again further down, which spares a flash in the unselected colour.
        if (!range.InRange(cell)) repaint(cell);
      } else {
        // The grid may have shrunk since this cell was selected. There is no cell left whose state
        // could be changed, so the entry is erased directly.
        m_SelectedCellMap.erase(key);
      }
    }
    if (!GetSingleRowSelection()) {
      // A negative first row stops here with the old selection cleared and nothing put in its
      // place.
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
        // A cell already in the wanted state is neither written nor painted, which includes the
        // Ctrl cells restored above.
        if (isSelected == (bSelectCells != FALSE)) continue;
        select(cell, bSelectCells != FALSE);
        repaint(cell);
      }
    }
  }
  if (pDC != nullptr) ReleaseDC(pDC);
  EndWaitCursor();
}

// ==== Selecting ====================================================================================

void CGridCtrl::SelectAllCells() {
  if (!m_bEnableSelection) return;
  // The range starts after the fixed columns even when m_AllowSelectRowInFixedCol is set, unlike
  // in SelectRows.
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectColumns(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
  if (!m_bEnableSelection || !IsValid(currentCell) || currentCell.col < m_nFixedCols) return;
  // The range runs from the anchor in m_SelectionStartCell to the current column, in either
  // direction: anchor 5 and current 2 give columns 2 to 5. In single-column mode the anchor is
  // ignored.
  const int first = m_bSingleColSelection ? currentCell.col : std::min(m_SelectionStartCell.col, currentCell.col);
  const int last = m_bSingleColSelection ? currentCell.col : std::max(m_SelectionStartCell.col, currentCell.col);
  SetSelectedRange(m_nFixedRows, first, m_nRows - 1, last, bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectRows(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
  if (!m_bEnableSelection || !IsValid(currentCell) || currentCell.row < m_nFixedRows) return;
  // Starting at column 0 takes the row's header cells into the selection; SetSelectedRange uses
  // the same limit and so does not move it.
  const int firstCol = m_AllowSelectRowInFixedCol ? 0 : m_nFixedCols;
  if (GetSingleRowSelection()) {
    SetSelectedRange(currentCell.row, firstCol, currentCell.row, m_nCols - 1, bForceRedraw, bSelectCells);
  } else {
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), firstCol,
                     std::max(m_SelectionStartCell.row, currentCell.row), m_nCols - 1, bForceRedraw, bSelectCells);
  }
}

void CGridCtrl::SelectCells(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
  if (!m_bEnableSelection || !IsValid(currentCell)) return;
  if (currentCell.row < m_nFixedRows || currentCell.col < m_nFixedCols) return;
  const CCellID& start = m_SelectionStartCell;
  // The anchor and the current cell are opposite corners in any order: (5,2) and (3,4) give rows 3
  // to 5 and columns 2 to 4.
  SetSelectedRange(std::min(start.row, currentCell.row), std::min(start.col, currentCell.col),
                   std::max(start.row, currentCell.row), std::max(start.col, currentCell.col), bForceRedraw,
                   bSelectCells);
}

void CGridCtrl::OnSelecting(const CCellID& currentCell) {
  switch (m_MouseMode) {
    case kMouseSelectAll: SelectAllCells(); break;
    case kMouseSelectCol: SelectColumns(currentCell); break;
    case kMouseSelectRow:
      Refresh();
      SelectRows(currentCell);
      break;
    case kMouseSelectCells: SelectCells(currentCell); break;
    default: break;
  }
}

// ==== Hover ========================================================================================

void CGridCtrl::SetHoverRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint) {
  if (m_nRows <= m_nFixedRows) return;
  const bool hasWindow = ::IsWindow(m_hWnd) != FALSE;
  CRect client(0, 0, 0, 0);
  if (hasWindow) GetClientRect(&client);
  CDC* pDC = bForceRepaint && hasWindow ? GetDC() : nullptr;
  // The hover colour is saved because the default cell's colour is replaced for a moment below and
  // must be put back.
  const COLORREF hoverColour = m_cellDefault.ReadHoverColour();

  // A strip from the row's last column to the window's edge, as the
  // painter draws it for a row holding column 0.
  auto strip = [&](int row, COLORREF colour) {
    CRect cell;
    // Without a DC, with no colour set, or when the last cell has no rectangle on screen, there is
    // nothing to fill.
    if (pDC == nullptr || colour == CLR_DEFAULT || !GetCellRect(row, m_nCols - 1, &cell)) return;
    pDC->FillSolidRect(CRect(cell.left, cell.top, cell.left + client.Width(), cell.bottom + 1), colour);
  };
  auto repaintRow = [&](int row) {
    for (int col = 0; col < m_nCols; ++col) {
      if (pDC != nullptr) {
        RedrawCell(row, col, pDC);
      } else {
        InvalidateCellRect(row, col);
      }
    }
  };

  // Hovering works on whole rows: only the range's first row decides which row is repainted,
  // across all its columns.
  const int oldRow = m_HoverRange.GetMinRow();
  if (oldRow >= 0 && oldRow < m_nRows) {
    // Painted once more in its own colours while the old range still counts.
    const COLORREF back = IsCellSelected(oldRow, m_HoverRange.GetMinCol())
                              ? GetSelectColor()
                              : (oldRow % 2 == 0 ? GetTextBkColor2() : GetTextBkColor1());
    // The old row still counts as hovered while it is painted, so giving the hover colour the
    // value of its normal background wipes the highlight. Row 4 gets GetTextBkColor2 and row 5
    // GetTextBkColor1, unless the row is selected.
    m_cellDefault.PutHoverColour(back);
    // The strip also covers the last column, so it has to come before the cells, which are then
    // drawn over it.
    strip(oldRow, back);
    repaintRow(oldRow);
    m_cellDefault.PutHoverColour(hoverColour);
  }

  // A range wholly inside the fixed rows does not replace m_HoverRange. A negative range does,
  // which leaves no row hovered.
  const bool inFixedRows = nMinRow >= 0 && nMinRow < m_nFixedRows && nMaxRow >= 0 && nMaxRow < m_nFixedRows;
  if (!inFixedRows) {
    m_HoverRange = CCellRange(nMinRow, nMinCol, nMaxRow, nMaxCol);
    // A selected row gets no hover painting and keeps its selection colour.
    if (nMinRow >= 0 && nMinCol >= 0 && nMinRow < m_nRows && !IsCellSelected(nMinRow, nMinCol)) {
      strip(nMinRow, hoverColour);
      repaintRow(nMinRow);
    }
  }
  if (pDC != nullptr) ReleaseDC(pDC);
}
