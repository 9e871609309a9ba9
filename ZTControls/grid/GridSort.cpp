// Sorting the non-fixed rows by one column (a partition sort on the rows,
// or in virtual mode on the row order only), the two cell comparisons, and
// moving a row for a row drop.
//
// Sections: entries / row sort / comparisons / moving rows.
#include <algorithm>
#include <cwchar>
#include <type_traits>

#include "ZTControls/grid/GridCtrl.h"

// ==== Entries ==============================================================================================

BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending, LPARAM data) {
  // Always compares as text, even when m_pfnCompare is set; the next overload is the one that
  // honours it.
  return SortItems(pfnCellTextCompare, nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(int nCol, BOOL bAscending, LPARAM data) {
  return SortItems(m_pfnCompare != nullptr ? m_pfnCompare : pfnCellTextCompare, nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data) {
  SetSortColumn(nCol);
  SetSortAscending(bAscending);
  // The selection belongs to row positions, so it is dropped before the rows change places.
  ResetSelectedRange();
  // Sorting starts below the fixed rows, and -1 stands for the last row.
  return SortItems(pfnCompare, nCol, bAscending, data, m_nFixedRows, -1);
}

// Descending order swaps the arguments instead of negating the result. Negation would call two
// equal rows "less" both ways, which breaks the ordering std::sort requires.
bool CGridCtrl::NotVirtualCompare(int row1, int row2) { return m_This->m_pfnVirtualCompare(row2, row1); }

// ==== Row sort =============================================================================================

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data, int low, int high) {
  if (nCol >= m_nCols || pfnCompare == nullptr) return FALSE;
  if (high == -1) high = m_nRows - 1;
  // Fewer than two rows give FALSE, though nothing failed.
  if (high <= low) return FALSE;

  if (m_bVirtualMode) {
    if (m_pfnVirtualCompare == nullptr || low < 0 || high >= static_cast<int>(m_arRowOrder.size())) return FALSE;
    // The comparison is a plain function without a context argument, so the column and the grid
    // are handed over in static members. They are shared by all grids, so two sorts must not
    // overlap.
    m_CurCol = StoredColumn(nCol);
    m_This = this;
    // Only the row numbers in m_arRowOrder move. Equal rows may change their relative order, as
    // std::sort is not stable.
    std::sort(m_arRowOrder.begin() + low, m_arRowOrder.begin() + high + 1,
              bAscending ? m_pfnVirtualCompare : &CGridCtrl::NotVirtualCompare);
    return TRUE;
  }

  auto compare = [&](const CGridCellBase* first, const CGridCellBase* second) {
    return pfnCompare(reinterpret_cast<LPARAM>(first), reinterpret_cast<LPARAM>(second), data);
  };
  // The pivot is the middle row's cell: it travels with its row.
  const CGridCellBase* pivot = GetCell((low + high) / 2, nCol);
  int lo = low;
  int hi = high;
  // Rows before lo belong at or before the pivot and rows after hi at or after it. For 3, 1, 2
  // ascending the pivot is 1: lo stays on 3, hi steps back to 1, and the swap gives 1, 3, 2 with
  // lo at the second row.
  while (lo <= hi) {
    if (bAscending) {
      while (lo < high && compare(GetCell(lo, nCol), pivot) < 0) ++lo;
      while (hi > low && compare(GetCell(hi, nCol), pivot) > 0) --hi;
    } else {
      while (lo < high && compare(GetCell(lo, nCol), pivot) > 0) ++lo;
      while (hi > low && compare(GetCell(hi, nCol), pivot) < 0) --hi;
    }
    if (lo > hi) break;
    // Equal cells are not swapped, which saves the work of SwapRows. Both indexes still move on,
    // so the loop ends even when all values are equal.
    if (compare(GetCell(lo, nCol), GetCell(hi, nCol)) != 0) SwapRows(lo, hi);
    ++lo;
    --hi;
  }
  // After the partition hi lies below lo, so the two parts do not overlap, and a part of one row
  // needs no call.
  if (low < hi) SortItems(pfnCompare, nCol, bAscending, data, low, hi);
  if (lo < high) SortItems(pfnCompare, nCol, bAscending, data, lo, high);
  return TRUE;
}

void CGridCtrl::SwapRows(int row1, int row2) {
  std::swap(m_RowData[static_cast<size_t>(row1)], m_RowData[static_cast<size_t>(row2)]);
  std::swap(m_arRowHeights[static_cast<size_t>(row1)], m_arRowHeights[static_cast<size_t>(row2)]);
  for (int col = 0; col < m_nCols; ++col) {
    for (int row : {row1, row2}) {
      // The swap exchanges the row data without touching the cells, so each one is set again under
      // its new row number.
      if (CGridCellBase* cell = GetCell(row, col)) SetCell(row, col, cell);
    }
  }
}

// ==== Comparisons ===========================================================================================

int CGridCtrl::pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  const auto* cell1 = reinterpret_cast<const CGridCellBase*>(lParam1);
  const auto* cell2 = reinterpret_cast<const CGridCellBase*>(lParam2);
  // A missing cell compares as equal to anything, so the texts are never read through a null
  // pointer.
  if (cell1 == nullptr || cell2 == nullptr) return 0;
  // By character value, without locale: "B" before "a", "10" before "9".
  const wchar_t* text1 = cell1->ReadText();
  const wchar_t* text2 = cell2->ReadText();
  for (;; ++text1, ++text2) {
    const auto c1 = static_cast<std::make_unsigned_t<wchar_t>>(*text1);
    const auto c2 = static_cast<std::make_unsigned_t<wchar_t>>(*text2);
    // When one text is the start of the other, its ending zero is the smaller value: "ab" comes
    // before "abc".
    if (c1 != c2) return c1 < c2 ? -1 : 1;
    if (c1 == 0) return 0;
  }
}

int CGridCtrl::pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  const auto* cell1 = reinterpret_cast<const CGridCellBase*>(lParam1);
  const auto* cell2 = reinterpret_cast<const CGridCellBase*>(lParam2);
  if (cell1 == nullptr || cell2 == nullptr) return 0;
  // The leading integer of each text; 0 where there is none.
  const long value1 = std::wcstol(cell1->ReadText(), nullptr, 10);
  const long value2 = std::wcstol(cell2->ReadText(), nullptr, 10);
  // The values are compared rather than subtracted, since a difference could overflow a long.
  return value1 < value2 ? -1 : (value1 > value2 ? 1 : 0);
}

// ==== Moving rows ===========================================================================================

void CGridCtrl::MoveRow(int from, int to) {
  if (from < m_nFixedRows || from >= m_nRows || to < m_nFixedRows || to >= m_nRows || from == to) return;
  // The selection and focus would stay with the old places.
  ResetSelectedRange();
  // The row ends up just below the target either way. Moving 2 to 5 shifts rows 3 to 5 up by one,
  // so place 5 is right; moving 6 to 3 shifts nothing above it, so the place is 4.
  const int place = from > to ? to + 1 : to;
  GridRow row = std::move(m_RowData[static_cast<size_t>(from)]);
  const UINT height = m_arRowHeights[static_cast<size_t>(from)];
  // The place is counted with the row already taken out, so the erase must come before the insert.
  // Heights go through the same steps to stay matched with their rows.
  m_RowData.erase(m_RowData.begin() + from);
  m_arRowHeights.erase(m_arRowHeights.begin() + from);
  m_RowData.insert(m_RowData.begin() + place, std::move(row));
  m_arRowHeights.insert(m_arRowHeights.begin() + place, height);
  // Only rows between the two places have a new number; the others need no update.
  for (int r = std::min(from, place); r <= std::max(from, place); ++r) {
    for (int col = 0; col < m_nCols; ++col) {
      if (CGridCellBase* cell = GetCell(r, col)) SetCell(r, col, cell);
    }
  }
}
