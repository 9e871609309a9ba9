// What a cell shows, read and written one attribute at a time or through a
// GV_ITEM; the modified flags; questions about a cell's state; the search
// for the next cell with given state bits; the font messages.
//
// Sections: records / attributes / modified flags / questions / next item.
#include <algorithm>
#include <cstdarg>

#include "ZTControls/grid/GridCtrl.h"

namespace {

// A setter's cell: none in virtual mode or outside the grid (FALSE).
template <class Put>
BOOL WriteCell(CGridCtrl& grid, int row, int col, bool marksModified, Put put) {
  CGridCellBase* cell = grid.GetVirtualMode() ? nullptr : grid.GetCell(row, col);
  if (cell == nullptr) return FALSE;
  put(*cell);
  // Text, data and image setters pass true; format, colour and font setters pass false, so
  // restyling a cell does not count as a change of its contents.
  if (marksModified) grid.SetModified(TRUE, row, col);
  return TRUE;
}

// A getter's value, or `fallback` without a cell.
template <class T, class Read>
T ReadCell(const CGridCtrl& grid, int row, int col, T fallback, Read read) {
  // T is deduced from the fallback alone, so the fallback a getter passes also fixes its result
  // type. Virtual mode is not refused here, as it is for the setters.
  const CGridCellBase* cell = grid.GetCell(row, col);
  return cell != nullptr ? read(*cell) : fallback;
}

}  // namespace

// ==== Records ====================================================================================

BOOL CGridCtrl::SetItem(const GV_ITEM* pItem) {
  if (pItem == nullptr || m_bVirtualMode) return FALSE;
  const int row = pItem->cellRow;
  const int col = pItem->cellColumn;
  CGridCellBase* cell = GetCell(row, col);
  if (cell == nullptr) return FALSE;

  // The cell is marked whatever the mask holds, even for a colour or a font alone; the single
  // setters for those leave the flag as it is.
  SetModified(TRUE, row, col);
  const UINT mask = pItem->validMask;
  if (mask & ITM_TEXT) cell->PutText(pItem->cellText);
  if (mask & ITM_DATA) cell->PutData(pItem->userData);
  if (mask & ITM_IMAGE) cell->PutImage(pItem->imageIndex);
  // Goes through SetItemState and not PutState, so that the map of selected cells stays in step
  // with the cell.
  if (mask & ITM_STATE) SetItemState(row, col, pItem->stateBits);
  if (mask & ITM_FORMAT) cell->PutFormat(pItem->drawFormat);
  if (mask & ITM_BACKCOLOUR) {
    // Both colours, so a coloured cell keeps its colour on odd and even rows.
    cell->PutBackColour(pItem->backColour);
    cell->PutBackColour2(pItem->backColour);
  }
  if (mask & ITM_TEXTCOLOUR) cell->PutTextColour(pItem->textColour);
  if (mask & ITM_FONT) cell->PutFont(&pItem->fontSpec);
  if (mask & ITM_MARGIN) cell->PutMargin(pItem->marginPx);
  return TRUE;
}

// The caller fills in cellRow, cellColumn and validMask first; fields whose bit is not set keep
// what they held. Unlike SetItem, it does not refuse virtual mode.
BOOL CGridCtrl::GetItem(GV_ITEM* pItem) {
  if (pItem == nullptr) return FALSE;
  CGridCellBase* cell = GetCell(pItem->cellRow, pItem->cellColumn);
  if (cell == nullptr) return FALSE;

  const UINT mask = pItem->validMask;
  if (mask & ITM_TEXT) pItem->cellText = cell->ReadText();
  if (mask & ITM_DATA) pItem->userData = cell->ReadData();
  if (mask & ITM_IMAGE) pItem->imageIndex = cell->ReadImage();
  if (mask & ITM_STATE) pItem->stateBits = cell->ReadState();
  if (mask & ITM_FORMAT) pItem->drawFormat = cell->ReadFormat();
  // The second back colour is not read, even where it differs from the first.
  if (mask & ITM_BACKCOLOUR) pItem->backColour = cell->ReadBackColour();
  if (mask & ITM_TEXTCOLOUR) pItem->textColour = cell->ReadTextColour();
  if (mask & ITM_FONT) {
    const LOGFONTW* font = cell->ReadFont();
    // ReadFont may give null: the record is then zeroed, so that no font from an earlier use of it
    // remains.
    pItem->fontSpec = font != nullptr ? *font : LOGFONTW{};
  }
  if (mask & ITM_MARGIN) pItem->marginPx = cell->ReadMargin();
  return TRUE;
}

// ==== Attributes ==================================================================================

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str) {
  // A null text is written as an empty one and still marks the cell modified.
  return WriteCell(*this, nRow, nCol, true, [&](CGridCellBase& cell) { cell.PutText(str != nullptr ? str : L""); });
}

BOOL CGridCtrl::SetItemTextFmt(int nRow, int nCol, LPCTSTR szFmt, ...) {
  if (szFmt == nullptr) return FALSE;
  CString text;
  va_list args;
  va_start(args, szFmt);
  // The text is complete before the cell is looked up: SetItemText then returns FALSE in virtual
  // mode or for a cell outside the grid. The arguments must match the format, as nothing here
  // checks them.
  text.FormatV(szFmt, args);
  va_end(args);
  return SetItemText(nRow, nCol, text);
}

BOOL CGridCtrl::SetItemTextFmtID(int nRow, int nCol, UINT nID, ...) {
  // A format that is not in the resources changes nothing.
  CString format;
  if (!format.LoadString(nID)) return FALSE;
  CString text;
  va_list args;
  va_start(args, nID);
  text.FormatV(format, args);
  va_end(args);
  return SetItemText(nRow, nCol, text);
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const {
  return ReadCell(*this, nRow, nCol, CString(), [](const CGridCellBase& cell) { return CString(cell.ReadText()); });
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
  return WriteCell(*this, nRow, nCol, true, [&](CGridCellBase& cell) { cell.PutData(lParam); });
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
  // 0 comes back for a missing cell as well as for a stored 0.
  return ReadCell(*this, nRow, nCol, LPARAM{0}, [](const CGridCellBase& cell) { return cell.ReadData(); });
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage) {
  return WriteCell(*this, nRow, nCol, true, [&](CGridCellBase& cell) { cell.PutImage(iImage); });
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
  return ReadCell(*this, nRow, nCol, -1, [](const CGridCellBase& cell) { return cell.ReadImage(); });
}

// The state given replaces the old one as a whole. To add a bit, pass the old bits too: 0x01
// (focused) on a selected cell takes it out of the selection, 0x03 keeps it in.
BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
  if (!IsValid(nRow, nCol)) return FALSE;
  // The selected-cell map follows the new state first (in virtual mode too).
  const std::uint64_t key = CellKey(nRow, nCol);
  if (state & CST_SELECTED) {
    m_SelectedCellMap[key] = CCellID(nRow, nCol);
  } else {
    m_SelectedCellMap.erase(key);
  }
  // FALSE here does not mean that nothing changed: the map is already updated, and IsCellSelected
  // reads it in virtual mode.
  if (m_bVirtualMode) return FALSE;
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (cell == nullptr) return FALSE;
  cell->PutState(state);
  return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
  return ReadCell(*this, nRow, nCol, UINT{0},
                  [](const CGridCellBase& cell) { return static_cast<UINT>(cell.ReadState()); });
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
  return WriteCell(*this, nRow, nCol, false, [&](CGridCellBase& cell) { cell.PutFormat(nFormat); });
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  return ReadCell(*this, nRow, nCol, UINT{0},
                  [](const CGridCellBase& cell) { return static_cast<UINT>(cell.ReadFormat()); });
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
  // Changes the first back colour only, where SetItem with ITM_BACKCOLOUR writes both.
  return WriteCell(*this, nRow, nCol, false, [&](CGridCellBase& cell) { cell.PutBackColour(cr); });
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
  // COLORREF 0 is black, so the result cannot tell a missing cell from a black one.
  return ReadCell(*this, nRow, nCol, COLORREF{0}, [](const CGridCellBase& cell) { return cell.ReadBackColour(); });
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
  return WriteCell(*this, nRow, nCol, false, [&](CGridCellBase& cell) { cell.PutTextColour(cr); });
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
  return ReadCell(*this, nRow, nCol, COLORREF{0}, [](const CGridCellBase& cell) { return cell.ReadTextColour(); });
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONTW* lf) {
  return WriteCell(*this, nRow, nCol, false, [&](CGridCellBase& cell) { cell.PutFont(lf); });
}

const LOGFONTW* CGridCtrl::GetItemFont(int nRow, int nCol) {
  if (CGridCellBase* cell = GetCell(nRow, nCol)) return cell->ReadFont();
  // Without a cell the font comes from the default cell of that region, chosen by whether the row
  // and the column lie in the fixed part.
  return GetDefaultCell(nRow < m_nFixedRows, nCol < m_nFixedCols)->ReadFont();
}

BOOL CGridCtrl::IsItemEditing(int nRow, int nCol) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->TestEditing() : FALSE;
}

CSize CGridCtrl::GetTextExtent(int nRow, int nCol, LPCTSTR str) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->MeasureText(str) : CSize(0, 0);
}

CSize CGridCtrl::GetCellTextExtent(int nRow, int nCol) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->MeasureText(cell->ReadText()) : CSize(0, 0);
}

// ==== Modified flags ===============================================================================

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol) {
  // A change of the whole grid or of the sorted column drops the sort mark.
  if ((nCol < 0 || nCol == m_nSortColumn) && m_nSortColumn >= 0) {
    // The cell in row 0 is invalidated while the sorted column is still known; the next line
    // forgets it.
    InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = -1;
  }
  if (nRow < 0 || nCol < 0) {
    // A negative row or column means the whole grid.
    m_bModified = bModified;
  } else if (IsValid(nRow, nCol)) {
    // Virtual cells keep no state: only the grid's flag can follow them.
    CGridCellBase* cell = m_bVirtualMode ? nullptr : GetCell(nRow, nCol);
    // One modified cell makes the grid modified. Clearing one cell leaves the grid's flag alone,
    // since other cells may still be modified.
    if (bModified) {
      if (cell != nullptr) cell->PutState(cell->ReadState() | CST_MODIFIED);
      m_bModified = TRUE;
    } else if (cell != nullptr) {
      cell->PutState(cell->ReadState() & ~CST_MODIFIED);
    }
  }
  // Keeps the rule that no stored cell is flagged while the grid's own flag is off. The other
  // state bits survive: 0x82 becomes 0x02.
  if (!m_bModified && !m_bVirtualMode) {
    for (GridRow& row : m_RowData) {
      for (CGridCellBase* cell : row) {
        if (cell != nullptr) cell->PutState(cell->ReadState() & ~CST_MODIFIED);
      }
    }
  }
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) {
  if (nRow < 0 || nCol < 0) return m_bModified;
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr ? cell->TestModified() : FALSE;
}

// ==== Questions ===================================================================================

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  if (!m_bEditable) return FALSE;
  CGridCellBase* cell = GetCell(nRow, nCol);
  // A place without a cell counts as editable; only a stored read-only bit forbids it.
  return cell == nullptr || !(cell->ReadState() & CST_READONLY);
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const {
  if (!m_bEnableSelection) return FALSE;
  // Virtual cells keep no state, so the map that SetItemState maintains is the only record of the
  // selection.
  if (m_bVirtualMode) return m_SelectedCellMap.count(CellKey(nRow, nCol)) != 0;
  CGridCellBase* cell = GetCell(nRow, nCol);
  return cell != nullptr && cell->TestSelected();
}

CCellRange CGridCtrl::GetSelectedCellRange() const {
  // Starts inside out, so that the first cell sets all four bounds. Cells (2,5) and (4,1) give
  // rows 2 to 4 and columns 1 to 5, with unselected cells in between included. An empty selection
  // returns the start value, whose minimum lies above its maximum.
  CCellRange range(m_nRows, m_nCols, -1, -1);
  for (const auto& [key, cell] : m_SelectedCellMap) {
    range.SetMinRow(std::min(range.GetMinRow(), cell.row));
    range.SetMinCol(std::min(range.GetMinCol(), cell.col));
    range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
    range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
  }
  return range;
}

// ==== Next item ====================================================================================

CCellID CGridCtrl::GetNextItem(const CCellID& cell, int nFlags) const {
  const UINT flags = static_cast<UINT>(nFlags);
  // The two sets of bits are numbered differently and must be translated: GNI_MODIFIED is 0x20,
  // which as a cell state would be CST_FIXEDROW.
  UINT wanted = 0;
  if (flags & GNI_FOCUSED) wanted |= CST_FOCUSED;
  if (flags & GNI_SELECTED) wanted |= CST_SELECTED;
  if (flags & GNI_DROPTARGET) wanted |= CST_DROPTARGET;
  if (flags & GNI_READONLY) wanted |= CST_READONLY;
  if (flags & GNI_FIXED) wanted |= CST_FIXED;
  if (flags & GNI_MODIFIED) wanted |= CST_MODIFIED;
  if (wanted == 0) return CCellID();

  auto matches = [&](int row, int col) {
    CGridCellBase* c = GetCell(row, col);
    return c != nullptr && (c->ReadState() & wanted) != 0;
  };
  // The searches over several columns start in the given row but one column further, so passing
  // the last find back in does not return it again. From (-1,-1) they start at the first cell that
  // is not fixed.
  const int firstRow = cell.row > 0 ? cell.row : m_nFixedRows;
  const int firstCol = cell.col + 1 > 0 ? cell.col + 1 : m_nFixedCols;

  // Tested first, because GNI_AREA contains the bits that the branches below look for.
  if ((flags & GNI_AREA) == GNI_AREA) {
    // Declared outside the row loop, so that only the first row starts at firstCol. With 6
    // columns, 1 of them fixed, a search from (3,4) tries (3,5), then (4,1).
    int col = firstCol;
    for (int row = firstRow; row < m_nRows; ++row) {
      for (; col < m_nCols; ++col) {
        if (matches(row, col)) return CCellID(row, col);
      }
      col = m_nFixedCols;
    }
  } else if ((flags & (GNI_BELOW | GNI_TORIGHT)) == (GNI_BELOW | GNI_TORIGHT)) {
    // Here each row starts at firstCol, so the search stays in the block to the right and never
    // goes back to the left columns.
    for (int row = firstRow; row < m_nRows; ++row) {
      for (int col = firstCol; col < m_nCols; ++col) {
        if (matches(row, col)) return CCellID(row, col);
      }
    }
  } else if (flags & GNI_ABOVE) {
    // The single directions leave out the start cell and keep to its column or row; up and left
    // stop before the fixed cells.
    for (int row = cell.row - 1; row >= m_nFixedRows; --row) {
      if (matches(row, cell.col)) return CCellID(row, cell.col);
    }
  } else if (flags & GNI_BELOW) {
    for (int row = cell.row + 1; row < m_nRows; ++row) {
      if (matches(row, cell.col)) return CCellID(row, cell.col);
    }
  } else if (flags & GNI_TOLEFT) {
    for (int col = cell.col - 1; col >= m_nFixedCols; --col) {
      if (matches(cell.row, col)) return CCellID(cell.row, col);
    }
  } else if (flags & GNI_TORIGHT) {
    for (int col = cell.col + 1; col < m_nCols; ++col) {
      if (matches(cell.row, col)) return CCellID(cell.row, col);
    }
  }
  return CCellID();
}
