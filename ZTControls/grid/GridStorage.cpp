// The grid's shape: row and column counts, fixed counts, inserting and
// deleting, the cell objects and virtual mode.
//
// Sections: counts / fixed counts / inserting / deleting / cells /
// virtual mode / settings.
#include <algorithm>
#include <new>

#include "ZTControls/grid/GridCtrl.h"

namespace {

// Shared by every grid in virtual mode: GetCell fills and returns them, so
// what it hands out lasts until the next GetCell of any grid. Never
// destroyed: a grid may still be asked while the program ends.
GV_DISPINFO& SharedDisplayRequest() {
  static GV_DISPINFO* request = new GV_DISPINFO;
  return *request;
}

CGridCell& SharedVirtualCell() {
  static CGridCell* cell = new CGridCell;
  return *cell;
}

}  // namespace

// ==== Counts ======================================================================

BOOL CGridCtrl::SetRowCount(int nRows) {
  // Shrinking destroys the cells past the new end; growing builds rows one at a time. m_nRows
  // counts only finished rows, so a failed growth still leaves a usable, shorter grid and returns
  // FALSE.
  if (nRows < 0) return FALSE;
  if (nRows == m_nRows) return TRUE;

  // Column -1 names no cell: a top-left cell remembered for the old shape must not outlive it.
  m_idTopLeftCell.col = -1;
  if (m_nFixedRows > nRows) m_nFixedRows = nRows;
  if (m_idCurrentCell.row >= nRows) m_idCurrentCell = CCellID();

  if (nRows < m_nRows) {
    // The rows hold raw pointers, so each cell is destroyed before resize drops its slot. Going
    // from 10 rows to 7 destroys rows 7, 8 and 9. Virtual mode stores no cells.
    if (!m_bVirtualMode) {
      for (int row = nRows; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) DestroyCell(row, col);
      }
      m_RowData.resize(static_cast<size_t>(nRows));
    }
    m_nRows = nRows;
  }

  BOOL result = TRUE;
  const UINT height = static_cast<UINT>(m_cellDefault.ReadHeight());
  try {
    m_arRowHeights.resize(static_cast<size_t>(nRows), height);
    // The count is set first because ResetVirtualOrder takes its length from m_nRows. Any sorted
    // row order is lost here, even when the count shrinks.
    if (m_bVirtualMode) {
      m_nRows = nRows;
      ResetVirtualOrder();
    } else {
      m_RowData.reserve(static_cast<size_t>(nRows));
      while (m_nRows < nRows) {
        const int row = m_nRows;
        m_arRowHeights[static_cast<size_t>(row)] = height;
        // The row starts with null slots, so if a later CreateCell throws, the handler can delete
        // the whole row: the slots not reached are still null.
        m_RowData.emplace_back(static_cast<size_t>(m_nCols), nullptr);
        for (int col = 0; col < m_nCols; ++col) m_RowData.back()[static_cast<size_t>(col)] = CreateCell(row, col);
        // Raised only once the row is complete. The handler recognises a half-built row by
        // m_RowData being longer than m_nRows.
        m_nRows++;
      }
    }
  } catch (const std::bad_alloc&) {
    // The rows built so far stay; a half-built row goes.
    if (!m_bVirtualMode && static_cast<int>(m_RowData.size()) > m_nRows) {
      for (CGridCellBase* cell : m_RowData.back()) delete cell;
      m_RowData.pop_back();
    }
    // Brings the heights back to the number of finished rows, so that both lists agree again.
    m_arRowHeights.resize(static_cast<size_t>(m_nRows));
    result = FALSE;
  }

  SetModified(TRUE);
  ResetScrollBars();
  Refresh();
  return result;
}

// Columns are cut and added at the end of the stored order, whatever order they are displayed in,
// and the display order is then reset.
BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  if (nCols == m_nCols) return TRUE;

  m_idTopLeftCell.col = -1;
  if (m_nFixedCols > nCols) m_nFixedCols = nCols;
  if (m_idCurrentCell.col >= nCols) m_idCurrentCell = CCellID();

  if (nCols < m_nCols && !m_bVirtualMode) {
    for (int row = 0; row < m_nRows; ++row) {
      // The resize below cuts the tail of each stored row, so the cells to destroy are picked by
      // stored column. With the order {2, 0, 1} and a change from 3 columns to 2, stored column 2
      // goes, although it is displayed first.
      for (int col = nCols; col < m_nCols; ++col) DestroyStoredCell(row, col);
    }
  }

  BOOL result = TRUE;
  // First column to build when growing. When shrinking it equals nCols, so the creation loop does
  // nothing.
  const int start = std::min(m_nCols, nCols);
  try {
    m_arColWidths.resize(static_cast<size_t>(nCols), static_cast<UINT>(m_cellFixedColDef.ReadWidth()));
    if (!m_bVirtualMode) {
      // All rows are widened with null slots before any cell is built; the handler counts on null
      // meaning "not built".
      for (GridRow& row : m_RowData) row.resize(static_cast<size_t>(nCols), nullptr);
      for (int row = 0; row < m_nRows; ++row) {
        for (int col = start; col < nCols; ++col)
          m_RowData[static_cast<size_t>(row)][static_cast<size_t>(col)] = CreateCell(row, col);
      }
    }
  } catch (const std::bad_alloc&) {
    // Keep only the columns every row has in full.
    int built = nCols;
    for (const GridRow& row : m_RowData) {
      // Counts on from the old columns to the first null slot or the row's end. Growing from 2 to
      // 5 columns, if row 0 is full but row 1 lacks column 4, built ends as 4 and column 4 of row
      // 0 is deleted again.
      int filled = start;
      while (filled < static_cast<int>(row.size()) && row[static_cast<size_t>(filled)] != nullptr) ++filled;
      built = std::min(built, filled);
    }
    for (GridRow& row : m_RowData) {
      for (size_t col = static_cast<size_t>(built); col < row.size(); ++col) delete row[col];
      row.resize(static_cast<size_t>(built));
    }
    m_arColWidths.resize(static_cast<size_t>(built));
    nCols = built;
    result = FALSE;
  }
  // Set before the reset, which sizes the order from m_nCols.
  m_nCols = nCols;
  ResetColumnOrder();

  SetModified(TRUE);
  ResetScrollBars();
  Refresh();
  return result;
}

// ==== Fixed counts ================================================================

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  if (nFixedRows == m_nFixedRows) return TRUE;

  // Selection and focus are dropped before cells change between fixed and scrolling.
  ResetSelectedRange();
  m_idTopLeftCell.col = -1;
  // Asking for more fixed rows than there are rows makes the grid grow. m_nFixedRows still has its
  // old value, so the new rows are built as ordinary ones and get their flags in the loop below.
  if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return FALSE;

  // Only stored cells carry the fixed flags. In virtual mode GetCell derives them from the fixed
  // counts on each call.
  if (!m_bVirtualMode) {
    if (nFixedRows > m_nFixedRows) {
      for (int row = m_nFixedRows; row < nFixedRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
          CGridCellBase* cell = GetCell(row, col);
          if (cell == nullptr) continue;
          cell->PutState(cell->ReadState() | CST_FIXED | CST_FIXEDROW);
          ClearCellColours(cell);
        }
      }
    } else {
      for (int row = nFixedRows; row < m_nFixedRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
          CGridCellBase* cell = GetCell(row, col);
          if (cell == nullptr) continue;
          // A cell that also lies in a fixed column stays fixed and keeps its colours. Going from
          // 2 fixed rows to 1 with 1 fixed column, the cell at row 1, column 0 loses only
          // CST_FIXEDROW, while row 1, column 3 loses both flags.
          if (col < m_nFixedCols) {
            cell->PutState(cell->ReadState() & ~CST_FIXEDROW);
          } else {
            cell->PutState(cell->ReadState() & ~(CST_FIXED | CST_FIXEDROW));
            ClearCellColours(cell);
          }
        }
      }
    }
  }
  // Stored last, since the loops above compare against the old count.
  m_nFixedRows = nFixedRows;
  Refresh();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  if (nFixedCols == m_nFixedCols) return TRUE;

  // Done while m_nFixedCols is still the old count, so added columns start as ordinary ones.
  // SetColumnCount also resets the display order, so the columns fixed below are counted in that
  // new order.
  if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return FALSE;
  ResetSelectedRange();
  m_idTopLeftCell.col = -1;

  if (!m_bVirtualMode) {
    if (nFixedCols > m_nFixedCols) {
      for (int row = 0; row < m_nRows; ++row) {
        for (int col = m_nFixedCols; col < nFixedCols; ++col) {
          CGridCellBase* cell = GetCell(row, col);
          if (cell == nullptr) continue;
          cell->PutState(cell->ReadState() | CST_FIXED | CST_FIXEDCOL);
          ClearCellColours(cell);
        }
      }
    } else {
      for (int row = 0; row < m_nRows; ++row) {
        for (int col = nFixedCols; col < m_nFixedCols; ++col) {
          CGridCellBase* cell = GetCell(row, col);
          if (cell == nullptr) continue;
          // The mirror of the row case: a cell in a fixed row remains fixed when its column no
          // longer is.
          if (row < m_nFixedRows) {
            cell->PutState(cell->ReadState() & ~CST_FIXEDCOL);
          } else {
            cell->PutState(cell->ReadState() & ~(CST_FIXED | CST_FIXEDCOL));
            ClearCellColours(cell);
          }
        }
      }
    }
  }
  m_nFixedCols = nFixedCols;
  Refresh();
  return TRUE;
}

// Used when a cell becomes fixed or stops being fixed, so that colours set for its former role do
// not stay with it.
void CGridCtrl::ClearCellColours(CGridCellBase* cell) {
  cell->PutBackColour(CLR_DEFAULT);
  cell->PutBackColour2(CLR_DEFAULT);
  cell->PutTextColour(CLR_DEFAULT);
}

// ==== Inserting =====================================================================

int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow) {
  // A negative row appends. Otherwise the row must be an existing one below the fixed rows: with 5
  // rows, 1 of them fixed, 1 to 4 are accepted, and 0 and 5 return -1.
  if (nRow >= 0 && (nRow < m_nFixedRows || nRow >= m_nRows)) return -1;
  const CString heading = strHeading != nullptr ? strHeading : L"";

  m_idTopLeftCell.col = -1;
  // The focus stays on its cell, one row further down below the new row.
  ClearSelection();
  // The heading goes into column 0, so a grid without columns first gets one.
  if (m_nCols == 0 && !SetColumnCount(1)) return -1;

  const bool append = nRow < 0;
  if (append) nRow = m_nRows;
  try {
    // A height of 0 only holds the place; the real height is worked out once the row's cells
    // exist.
    m_arRowHeights.insert(m_arRowHeights.begin() + nRow, 0);
    if (!m_bVirtualMode) {
      m_RowData.insert(m_RowData.begin() + nRow, GridRow(static_cast<size_t>(m_nCols), nullptr));
    } else if (append) {
      // An appended row maps to itself, which leaves the order of the others alone. An insert in
      // the middle resets the whole order instead.
      m_arRowOrder.push_back(nRow);
    }
  } catch (const std::bad_alloc&) {
    // The heights were extended first. If the second insert threw, they are one longer than
    // m_nRows, and the extra entry is taken out again.
    if (static_cast<int>(m_arRowHeights.size()) > m_nRows) m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
    return -1;
  }
  m_nRows++;
  if (m_bVirtualMode && !append) ResetVirtualOrder();

  if (!m_bVirtualMode) {
    GridRow& row = m_RowData[static_cast<size_t>(nRow)];
    for (int col = 0; col < m_nCols; ++col) row[static_cast<size_t>(col)] = CreateCell(nRow, col);
    if (!heading.IsEmpty()) SetItemText(nRow, 0, heading);
  }

  int height = static_cast<int>(m_cellFixedRowDef.ReadHeight());
  if (!heading.IsEmpty()) {
    CGridCellBase* cell = GetCell(nRow, 0);
    // Measured with the new row's first cell. In virtual mode the heading serves only for this
    // measurement and is not stored, as the text comes from the parent.
    height = cell != nullptr ? static_cast<int>(cell->MeasureText(heading).cy) : 0;
  }
  // A negative height would turn into a huge number in the unsigned cast.
  m_arRowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(std::max(height, 0));

  if (m_idCurrentCell.IsValid() && m_idCurrentCell.row >= nRow) m_idCurrentCell.row++;
  ResetScrollBars();
  SetModified(TRUE);
  return nRow;
}

int CGridCtrl::InsertColumn(LPCTSTR strHeading, UINT nFormat, int nColumn) {
  // A negative column appends, and so does m_nCols itself. Inserting among the fixed columns is
  // refused.
  if (nColumn >= 0 && (nColumn < m_nFixedCols || nColumn > m_nCols)) return -1;
  const CString heading = strHeading != nullptr ? strHeading : L"";

  m_idTopLeftCell.col = -1;
  ClearSelection();
  if (m_nRows == 0 && !SetRowCount(1)) return -1;

  if (nColumn < 0) nColumn = m_nCols;
  // Stored and displayed order agree again from here on.
  ResetColumnOrder();
  try {
    m_arColWidths.insert(m_arColWidths.begin() + nColumn, 0);
    if (!m_bVirtualMode) {
      for (GridRow& row : m_RowData) row.insert(row.begin() + nColumn, nullptr);
    }
  } catch (const std::bad_alloc&) {
    // m_nCols is not raised until every insert has succeeded, so a list longer than m_nCols is one
    // that already took the new column. Those are cut back and the rest are left alone.
    if (static_cast<int>(m_arColWidths.size()) > m_nCols) m_arColWidths.erase(m_arColWidths.begin() + nColumn);
    for (GridRow& row : m_RowData) {
      if (static_cast<int>(row.size()) > m_nCols) row.erase(row.begin() + nColumn);
    }
    return -1;
  }
  m_nCols++;
  ResetColumnOrder();

  if (!m_bVirtualMode) {
    for (int row = 0; row < m_nRows; ++row) {
      CGridCellBase* cell = CreateCell(row, nColumn);
      m_RowData[static_cast<size_t>(row)][static_cast<size_t>(nColumn)] = cell;
      // Replaces the format CreateCell took from the default cell.
      if (cell != nullptr) cell->PutFormat(nFormat);
    }
    SetItemText(0, nColumn, heading);
  }

  CGridCellBase* header = GetCell(0, nColumn);
  // The width comes from the heading alone, measured by the cell in row 0; without such a cell it
  // is 0.
  const int width = header != nullptr ? static_cast<int>(header->MeasureText(heading).cx) : 0;
  m_arColWidths[static_cast<size_t>(nColumn)] = static_cast<UINT>(std::max(width, 0));

  if (m_idCurrentCell.IsValid() && m_idCurrentCell.col >= nColumn) m_idCurrentCell.col++;
  ResetScrollBars();
  SetModified(TRUE);
  return nColumn;
}

// ==== Deleting ======================================================================

BOOL CGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= m_nRows) return FALSE;
  // The focus follows its cell: gone with the row, or one row up.
  ClearSelection();
  if (m_bVirtualMode) {
    // Takes the row out of the order; there are no cells to destroy.
    AddSubVirtualRow(nRow, -1);
  } else {
    for (int col = 0; col < m_nCols; ++col) DestroyCell(nRow, col);
    m_RowData.erase(m_RowData.begin() + nRow);
  }
  m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
  m_nRows--;
  // Deleting a fixed row leaves one fixed row fewer; the next row does not become fixed in its
  // place.
  if (nRow < m_nFixedRows) m_nFixedRows--;
  if (nRow == m_idCurrentCell.row) {
    m_idCurrentCell = CCellID();
  } else if (m_idCurrentCell.IsValid() && nRow < m_idCurrentCell.row) {
    m_idCurrentCell.row--;
  }
  ResetScrollBars();
  SetModified(TRUE);
  return TRUE;
}

BOOL CGridCtrl::DeleteColumn(int nColumn) {
  if (nColumn < 0 || nColumn >= m_nCols) return FALSE;
  ClearSelection();
  // Cells and widths are kept by stored column, while nColumn is a displayed one. It is translated
  // before the order is reset: with the order {2, 0, 1}, deleting displayed column 0 erases entry
  // 2 of each row and of the widths.
  const size_t stored = static_cast<size_t>(StoredColumn(nColumn));
  if (!m_bVirtualMode) {
    for (int row = 0; row < m_nRows; ++row) {
      DestroyCell(row, nColumn);
      GridRow& cells = m_RowData[static_cast<size_t>(row)];
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(stored));
    }
  }
  m_arColWidths.erase(m_arColWidths.begin() + static_cast<std::ptrdiff_t>(stored));
  m_nCols--;
  if (nColumn < m_nFixedCols) m_nFixedCols--;
  if (nColumn == m_idCurrentCell.col) {
    m_idCurrentCell = CCellID();
  } else if (m_idCurrentCell.IsValid() && nColumn < m_idCurrentCell.col) {
    m_idCurrentCell.col--;
  }
  ResetColumnOrder();
  ResetScrollBars();
  SetModified(TRUE);
  return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows() {
  ResetSelectedRange();
  if (!m_bVirtualMode) {
    // From the last row up, so that a deletion does not shift the rows still to be deleted.
    for (int row = m_nRows - 1; row >= m_nFixedRows; --row) DeleteRow(row);
    return TRUE;
  }
  m_nRows = m_nFixedRows;
  m_arRowOrder.resize(static_cast<size_t>(m_nRows));
  m_arRowHeights.resize(static_cast<size_t>(m_nRows));
  m_idCurrentCell = CCellID();
  ResetScrollBars();
  SetModified(TRUE);
  return TRUE;
}

BOOL CGridCtrl::DeleteAllItems() {
  ResetSelectedRange();
  m_arColWidths.clear();
  m_arRowHeights.clear();
  if (!m_bVirtualMode) {
    // Clearing m_RowData would not free the cells, so they are destroyed first. The column order
    // must still be there, because DestroyCell translates columns through it.
    for (int row = 0; row < m_nRows; ++row) {
      for (int col = 0; col < m_nCols; ++col) DestroyCell(row, col);
    }
    m_RowData.clear();
  } else {
    m_arRowOrder.clear();
  }
  m_arColOrder.clear();
  m_idCurrentCell = CCellID();
  m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
  ResetScrollBars();
  SetModified(TRUE);
  return TRUE;
}

// ==== Cells =======================================================================

CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol) {
  // Builds a cell of the grid's default class, or returns null if that class is missing, of the
  // wrong kind or cannot be created. The caller must put the cell into a row slot, which then owns
  // it.
  if (m_pRtcDefault == nullptr || !m_pRtcDefault->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return nullptr;
  CObject* object = m_pRtcDefault->CreateObject();
  auto* cell = dynamic_cast<CGridCellBase*>(object);
  if (cell == nullptr) {
    delete object;
    return nullptr;
  }
  cell->PutGrid(this);
  cell->PutPosition(nRow, nCol);
  DWORD state = cell->ReadState();
  // The fixed flags follow from the counts at this moment. A later change of those counts has to
  // update the cells itself, as SetFixedRowCount does.
  if (nCol < m_nFixedCols) state |= CST_FIXED | CST_FIXEDCOL;
  if (nRow < m_nFixedRows) state |= CST_FIXED | CST_FIXEDROW;
  cell->PutState(state);
  cell->PutFormat(GetDefaultCell(nRow < m_nFixedRows, nCol < m_nFixedCols)->ReadFormat());
  return cell;
}

void CGridCtrl::DestroyCell(int nRow, int nCol) {
  // Checked against the stored rows and not m_nRows, so in virtual mode, with no stored rows, the
  // call does nothing.
  if (nRow < 0 || nRow >= static_cast<int>(m_RowData.size())) return;
  GridRow& row = m_RowData[static_cast<size_t>(nRow)];
  const size_t stored = static_cast<size_t>(StoredColumn(nCol));
  if (stored >= row.size() || row[stored] == nullptr) return;
  // The selection is keyed by position; an entry left behind would select whatever cell comes to
  // that place next.
  m_SelectedCellMap.erase(CellKey(nRow, nCol));
  delete row[stored];
  // With the slot null, a second call returns early instead of deleting twice.
  row[stored] = nullptr;
}

// Turns a stored column into its displayed position, because DestroyCell and the selection keys
// take displayed columns. With the order {2, 0, 1}, stored column 2 is found at position 0.
void CGridCtrl::DestroyStoredCell(int nRow, int nStoredCol) {
  const auto position = std::find(m_arColOrder.begin(), m_arColOrder.end(), nStoredCol);
  DestroyCell(nRow, position != m_arColOrder.end() ? static_cast<int>(position - m_arColOrder.begin()) : nStoredCol);
}

// On success the grid owns pCell. The cell that was in the slot is not deleted, so the caller must
// fetch it beforehand and delete it, as SetCellType does.
BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCellBase* pCell) {
  if (m_bVirtualMode || !IsValid(nRow, nCol) || pCell == nullptr) return FALSE;
  GridRow& row = m_RowData[static_cast<size_t>(nRow)];
  const size_t stored = static_cast<size_t>(StoredColumn(nCol));
  if (stored >= row.size()) return FALSE;
  pCell->PutPosition(nRow, nCol);
  row[stored] = pCell;
  return TRUE;
}

BOOL CGridCtrl::SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass) {
  if (m_bVirtualMode || !IsValid(nRow, nCol) || pRuntimeClass == nullptr ||
      !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) {
    return FALSE;
  }
  CObject* object = pRuntimeClass->CreateObject();
  auto* cell = dynamic_cast<CGridCellBase*>(object);
  if (cell == nullptr) {
    delete object;
    return FALSE;
  }
  // Fetched before SetCell overwrites the slot. The new cell copies from it, and only after the
  // exchange is it deleted.
  CGridCellBase* old = GetCell(nRow, nCol);
  if (old != nullptr) {
    *cell = *old;
  } else {
    cell->PutGrid(this);
  }
  SetCell(nRow, nCol, cell);
  delete old;
  return TRUE;
}

CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const {
  if (m_bInDestructor || !IsValid(nRow, nCol)) return nullptr;
  if (!m_bVirtualMode) {
    const GridRow& row = m_RowData[static_cast<size_t>(nRow)];
    const size_t stored = static_cast<size_t>(StoredColumn(nCol));
    return stored < row.size() ? row[stored] : nullptr;
  }

  // A virtual cell is assembled on each call: the request starts with the matching default cell's
  // values, the callback or the parent changes what it wants, and the result goes into the shared
  // cell.
  const bool fixedRow = nRow < m_nFixedRows;
  const bool fixedCol = nCol < m_nFixedCols;
  CGridCellBase* def = GetDefaultCell(fixedRow, fixedCol);
  GV_DISPINFO& request = SharedDisplayRequest();
  GV_ITEM& item = request.item;
  item.cellRow = nRow;
  item.cellColumn = nCol;
  item.validMask = 0xFFFFFFFF;
  item.stateBits = 0;
  item.drawFormat = def->ReadFormat();
  item.imageIndex = def->ReadImage();
  item.backColour = def->ReadBackColour();
  item.textColour = def->ReadTextColour();
  item.userData = def->ReadData();
  const LOGFONTW* font = def->ReadFont();
  item.fontSpec = font != nullptr ? *font : LOGFONTW{};
  item.marginPx = def->ReadMargin();
  item.cellText.Empty();
  if (m_SelectedCellMap.count(CellKey(nRow, nCol)) != 0) item.stateBits |= CST_SELECTED;
  if (fixedRow) item.stateBits |= CST_FIXED | CST_FIXEDROW;
  if (fixedCol) item.stateBits |= CST_FIXED | CST_FIXEDCOL;
  if (CCellID(nRow, nCol) == m_idCurrentCell) item.stateBits |= CST_FOCUSED;

  // The parent is asked with its own row and column.
  if (nRow < static_cast<int>(m_arRowOrder.size())) item.cellRow = m_arRowOrder[static_cast<size_t>(nRow)];
  // With the row order {0, 3, 1, 2}, displayed row 1 is requested as row 3. Selection, focus and
  // fixed flags were looked up above by the displayed position.
  item.cellColumn = StoredColumn(nCol);
  if (m_pfnCallback != nullptr) {
    m_pfnCallback(&request, m_lParam);
  } else {
    SendDisplayRequestToParent(&request);
  }
  item.cellRow = nRow;
  item.cellColumn = nCol;

  CGridCell& cell = SharedVirtualCell();
  // Each of these values is written on every call, so none of them is left over from the cell
  // asked for before.
  cell.PutState(item.stateBits);
  cell.PutFormat(item.drawFormat);
  cell.PutImage(item.imageIndex);
  cell.PutBackColour(item.backColour);
  cell.PutBackColour2(item.backColour);
  cell.PutTextColour(item.textColour);
  cell.PutData(item.userData);
  cell.PutFont(&item.fontSpec);
  cell.PutMargin(item.marginPx);
  cell.PutText(item.cellText);
  cell.PutGrid(const_cast<CGridCtrl*>(this));
  return &cell;
}

// ==== Virtual mode ===================================================================

void CGridCtrl::SetVirtualMode(BOOL bVirtual) {
  // Must run before the flag changes: DeleteAllItems looks at m_bVirtualMode to decide whether
  // there are stored cells to free or a row order to clear.
  DeleteAllItems();
  m_bVirtualMode = bVirtual;
  if (bVirtual) {
    // These settings are applied on entering virtual mode; leaving it does not bring the former
    // ones back.
    SetEditable(FALSE);
    SetAutoSizeStyle(1);
    SetFixedColumnSelection(FALSE);
    SetFixedRowSelection(FALSE);
    ResetVirtualOrder();
  }
}

// Gives each row its own number, so 4 rows give {0, 1, 2, 3}. m_nRows must already hold the new
// count.
void CGridCtrl::ResetVirtualOrder() {
  m_arRowOrder.resize(static_cast<size_t>(m_nRows));
  for (int i = 0; i < m_nRows; ++i) m_arRowOrder[static_cast<size_t>(i)] = i;
}

void CGridCtrl::ResetColumnOrder() {
  m_arColOrder.resize(static_cast<size_t>(m_nCols));
  for (int i = 0; i < m_nCols; ++i) m_arColOrder[static_cast<size_t>(i)] = i;
}

void CGridCtrl::AddSubVirtualRow(int nRow, int nCount) {
  if (!m_bVirtualMode) return;
  for (int& entry : m_arRowOrder) {
    if (entry > nRow) entry += nCount;
  }
  if (nRow < 0 || nRow > static_cast<int>(m_arRowOrder.size())) return;
  if (nCount > 0) {
    m_arRowOrder.insert(m_arRowOrder.begin() + nRow, nRow);
  } else if (nRow < static_cast<int>(m_arRowOrder.size())) {
    m_arRowOrder.erase(m_arRowOrder.begin() + nRow);
  }
}

void CGridCtrl::Reorder(int nFrom, int nTo) {
  const int size = static_cast<int>(m_arRowOrder.size());
  if (nFrom < 0 || nFrom >= size || nTo < 0 || nTo >= size) return;
  const int entry = m_arRowOrder[static_cast<size_t>(nFrom)];
  m_arRowOrder.erase(m_arRowOrder.begin() + nFrom);
  // The entry lands just behind the one at nTo. From {0, 1, 2, 3, 4}, moving 0 to 3 gives {1, 2,
  // 3, 0, 4}, as the erase already shifted the target down by one; moving 4 to 1 gives {0, 1, 4,
  // 2, 3}.
  const int place = std::min(nFrom >= nTo ? nTo + 1 : nTo, size - 1);
  m_arRowOrder.insert(m_arRowOrder.begin() + place, entry);
}

// ==== Settings =======================================================================

void CGridCtrl::ClearSelection() {
  // Leaves the focus cell alone, which is why inserting and deleting use this and then adjust the
  // focus themselves. ResetSelectedRange drops the focus as well.
  m_PrevSelectedCellMap.clear();
  SetSelectedRange(-1, -1, -1, -1, FALSE, TRUE);
}

void CGridCtrl::ResetSelectedRange() {
  ClearSelection();
  SetFocusCell(-1, -1);
}

void CGridCtrl::SetListMode(BOOL bEnableListMode) {
  ResetSelectedRange();
  SetSortColumn(-1);
  m_bListMode = bEnableListMode;
  // Switched off whether list mode is being turned on or off.
  SetFixedRowSelection(FALSE);
  Refresh();
}

void CGridCtrl::SetGridLines(int nWhichLines) {
  m_nGridLines = nWhichLines;
  Refresh();
}

void CGridCtrl::Refresh() {
  // The shape may be changed before the window exists or while drawing is held back; then nothing
  // is invalidated.
  if (::IsWindow(m_hWnd) && m_bAllowDraw) Invalidate();
}
