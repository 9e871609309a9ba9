// Sizes from the cells' contents, the window's free room spread over the
// columns and rows, filling the window, the resize areas on the header
// borders and the cursor over the grid. A hidden row or column (size 0) is
// never measured and keeps its size.
//
// Sections: auto-size / expand to fit / resize areas and cursor.
#include <algorithm>
#include <cstdlib>

#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"

namespace {

// The rows a style measures: bit 0 the fixed ones, bit 1 the others.
struct RowSpan {
  int first;
  // Inclusive; a value below `first` means that there are no rows to measure, and the loops then
  // do not run.
  int last;
};

// With 10 rows of which 1 is fixed, style 1 gives 0 to 0, style 2 gives 1 to 9 and style 3 gives 0
// to 9. Style 0 gives the empty span 1 to 0.
RowSpan StyleRows(UINT style, int rows, int fixedRows) {
  return RowSpan{(style & 1) ? 0 : fixedRows, (style & 2) ? rows - 1 : fixedRows - 1};
}

// Spreads `free` pixels over the sizes that are not 0: each takes its share
// (truncated toward zero) and the first ones the rest, a pixel each. A size
// never falls below 1, so a shrunk row or column does not become hidden.
void Spread(std::vector<UINT*>& sizes, long free) {
  const long n = static_cast<long>(sizes.size());
  // An empty list must leave before the divisions below.
  if (n == 0) return;
  // Ten free pixels over three sizes add 4, 3 and 3. Minus ten takes away 4, 3 and 3, as both the
  // share and the rest work on the truncated quotient.
  const long share = free / n;
  const long rest = free > 0 ? free % n : (-free) % n;
  for (long i = 0; i < n; ++i) {
    // The sum is made in a signed long: a size of 2 with a share of -5 must come out as -3 to be
    // raised to 1, where an unsigned sum would wrap to a huge size.
    long size = static_cast<long>(*sizes[static_cast<size_t>(i)]) + share;
    if (i < rest) size += free > 0 ? 1 : -1;
    *sizes[static_cast<size_t>(i)] = static_cast<UINT>(std::max(size, 1L));
  }
}

}  // namespace

// ==== Auto-size =========================================================================================

BOOL CGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle, BOOL bResetScroll) {
  if (nCol < 0 || nCol >= m_nCols || GetColumnWidth(nCol) <= 0) return FALSE;
  CDC* pDC = GetDC();
  if (pDC == nullptr) return FALSE;
  // A style of 0 stands for the grid's own setting.
  const RowSpan rows = StyleRows(nAutoSizeStyle != 0 ? nAutoSizeStyle : static_cast<UINT>(m_nAutoSizeColumnStyle),
                                 m_nRows, m_nFixedRows);
  // In virtual mode the parent is told which cells are about to be read, and the range of -1
  // values after the loop ends that hint.
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(rows.first, nCol, rows.last, nCol));
  int width = 0;
  for (int row = rows.first; row <= rows.last; ++row) {
    // A hidden row does not count, so its text cannot widen the column.
    if (GetRowHeight(row) <= 0) continue;
    if (CGridCellBase* cell = GetCell(row, nCol)) width = std::max(width, static_cast<int>(cell->MeasureCell(pDC).cx));
  }
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(-1, -1, -1, -1));
  // Widths are stored under the index that StoredColumn gives for the column position, so the
  // array must not be indexed with nCol itself. Row heights are indexed by row directly.
  m_arColWidths[static_cast<size_t>(StoredColumn(nCol))] = static_cast<UINT>(width);
  ReleaseDC(pDC);
  // Callers that size many columns pass FALSE and reset the scroll bars once at the end.
  if (bResetScroll) ResetScrollBars();
  return TRUE;
}

// The counterpart of AutoSizeColumn: the tallest cell among the visible columns sets the height.
// It takes no style, since the whole row is measured.
BOOL CGridCtrl::AutoSizeRow(int nRow, BOOL bResetScroll) {
  if (nRow < 0 || nRow >= m_nRows || GetRowHeight(nRow) <= 0) return FALSE;
  CDC* pDC = GetDC();
  if (pDC == nullptr) return FALSE;
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(nRow, 0, nRow, m_nCols - 1));
  int height = 0;
  for (int col = 0; col < m_nCols; ++col) {
    if (GetColumnWidth(col) <= 0) continue;
    if (CGridCellBase* cell = GetCell(nRow, col))
      height = std::max(height, static_cast<int>(cell->MeasureCell(pDC).cy));
  }
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(-1, -1, -1, -1));
  m_arRowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(height);
  ReleaseDC(pDC);
  if (bResetScroll) ResetScrollBars();
  return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle) {
  for (int col = 0; col < m_nCols; ++col) {
    if (GetColumnWidth(col) > 0) AutoSizeColumn(col, nAutoSizeStyle, FALSE);
  }
  ResetScrollBars();
}

void CGridCtrl::AutoSizeRows() {
  for (int row = 0; row < m_nRows; ++row) {
    if (GetRowHeight(row) > 0) AutoSizeRow(row, FALSE);
  }
  ResetScrollBars();
}

// Measures each cell once for both its width and its height, instead of running the column and row
// versions one after the other. Rows outside the style's span keep their heights.
void CGridCtrl::AutoSize(UINT nAutoSizeStyle) {
  CDC* pDC = GetDC();
  if (pDC == nullptr) return;
  const RowSpan rows = StyleRows(nAutoSizeStyle != 0 ? nAutoSizeStyle : static_cast<UINT>(m_nAutoSizeColumnStyle),
                                 m_nRows, m_nFixedRows);
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(rows.first, 0, rows.last, m_nCols - 1));
  for (int row = rows.first; row <= rows.last; ++row) {
    // Heights start at 1 and not at 0, because 0 marks a hidden row and the loop below would then
    // skip every row.
    if (GetRowHeight(row) > 0) m_arRowHeights[static_cast<size_t>(row)] = 1;
  }
  for (int col = 0; col < m_nCols; ++col) {
    if (GetColumnWidth(col) <= 0) continue;
    UINT& width = m_arColWidths[static_cast<size_t>(StoredColumn(col))];
    // The width can start at 0 because the test for a hidden column has already been made for this
    // column.
    width = 0;
    for (int row = rows.first; row <= rows.last; ++row) {
      if (GetRowHeight(row) <= 0) continue;
      CGridCellBase* cell = GetCell(row, col);
      if (cell == nullptr) continue;
      const CSize size = cell->MeasureCell(pDC);
      // A negative measurement is raised to 0 before the cast, as it would otherwise turn into a
      // huge unsigned width.
      width = std::max(width, static_cast<UINT>(std::max(size.cx, LONG{0})));
      UINT& height = m_arRowHeights[static_cast<size_t>(row)];
      height = std::max(height, static_cast<UINT>(std::max(size.cy, LONG{0})));
    }
  }
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(-1, -1, -1, -1));
  ReleaseDC(pDC);
  ResetScrollBars();
  Refresh();
}

// ==== Expand to fit =====================================================================================

void CGridCtrl::ExpandColumnsToFit(BOOL bExpandFixed) {
  if (m_nCols <= 0 || (!bExpandFixed && m_nCols <= m_nFixedCols) || !::IsWindow(m_hWnd)) return;
  // The bar is switched off before the client area is read, so that the measured room includes the
  // space it took.
  if (IsVisibleHScroll()) EnableScrollBars(SB_HORZ, FALSE);
  CRect client;
  GetClientRect(&client);
  std::vector<UINT*> sizes;
  // The list holds pointers into m_arColWidths, so that array must not be resized until Spread has
  // run. Hidden columns are left out and stay hidden.
  for (int col = bExpandFixed ? 0 : m_nFixedCols; col < m_nCols; ++col) {
    if (GetColumnWidth(col) > 0) sizes.push_back(&m_arColWidths[static_cast<size_t>(StoredColumn(col))]);
  }
  if (sizes.empty()) return;
  // The room may be negative, and the columns then shrink. Three columns of 100 in a client width
  // of 500 leave 200, which gives 167, 167 and 166.
  Spread(sizes, client.Width() - GetVirtualWidth());
  Refresh();
  ResetScrollBars();
}

void CGridCtrl::ExpandRowsToFit(BOOL bExpandFixed) {
  if (m_nRows <= 0 || (!bExpandFixed && m_nRows <= m_nFixedRows) || !::IsWindow(m_hWnd)) return;
  // As with the columns, the bar goes first, since its presence would change the room being
  // measured.
  if (IsVisibleVScroll()) EnableScrollBars(SB_VERT, FALSE);
  CRect client;
  GetClientRect(&client);
  std::vector<UINT*> sizes;
  for (int row = bExpandFixed ? 0 : m_nFixedRows; row < m_nRows; ++row) {
    if (GetRowHeight(row) > 0) sizes.push_back(&m_arRowHeights[static_cast<size_t>(row)]);
  }
  if (sizes.empty()) return;
  Spread(sizes, client.Height() - GetVirtualHeight());
  Refresh();
  ResetScrollBars();
}

void CGridCtrl::ExpandLastColumn() {
  int last = m_nCols - 1;
  while (last >= 0 && GetColumnWidth(last) <= 0) --last;
  // Nothing is stretched when no column is visible or when the last visible one is column 0.
  if (last <= 0 || !::IsWindow(m_hWnd)) return;
  if (IsVisibleHScroll()) EnableScrollBars(SB_HORZ, FALSE);
  CRect client;
  GetClientRect(&client);
  const long free = client.Width() - GetVirtualWidth();
  // This column only grows; when the columns are already wider than the window, no width changes.
  if (free > 0) {
    m_arColWidths[static_cast<size_t>(StoredColumn(last))] += static_cast<UINT>(free);
    Refresh();
  }
  ResetScrollBars();
}

void CGridCtrl::ExpandToFit(BOOL bExpandFixed) {
  ExpandColumnsToFit(bExpandFixed);
  ExpandRowsToFit(bExpandFixed);
  // The first pass may have made the vertical bar unneeded.
  ExpandColumnsToFit(bExpandFixed);
  Refresh();
}

void CGridCtrl::AutoFill() {
  if (!::IsWindow(m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  // A default size of 0 would divide by zero below, so at least one pixel is used.
  const int width = std::max(m_cellDefault.ReadWidth(), 1);
  const int height = std::max(m_cellDefault.ReadHeight(), 1);
  // One column more than fits is made, and ExpandToFit then squeezes them in. At a width of 100 in
  // a 500 pixel window there are 6 columns, which shrink to 83 or 84 pixels. The extra one also
  // guarantees a column that can be made fixed.
  SetColumnCount(client.Width() / width + 1);
  SetRowCount(client.Height() / height + 1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  ExpandToFit(TRUE);
}

// ==== Resize areas and cursor ================================================================================

BOOL CGridCtrl::MouseOverRowResizeArea(CPoint point) {
  // Only the row headers resize rows.
  if (point.x >= GetFixedColumnWidth()) return FALSE;
  const CCellID cell = GetCellFromPt(point);
  CPoint start;
  if (!GetCellOrigin(cell, &start)) return FALSE;
  const int end = start.y + GetRowHeight(cell.row);
  // Both edges of the row count, except the top of row 0, which has no row above it. With a
  // capture range of 3 and a row from 40 to 60, y values 40 to 42 and 58 to 59 hit.
  return (point.y - start.y < m_nResizeCaptureRange && cell.row != 0) || end - point.y < m_nResizeCaptureRange;
}

BOOL CGridCtrl::MouseOverColumnResizeArea(CPoint point) {
  // Only the column headers resize columns.
  if (point.y >= GetFixedRowHeight()) return FALSE;
  const CCellID cell = GetCellFromPt(point);
  CPoint start;
  if (!GetCellOrigin(cell, &start)) return FALSE;
  const int end = start.x + GetColumnWidth(cell.col);
  // The same rule sideways: the left edge of column 0 is no border between columns and does not
  // count.
  return (point.x - start.x < m_nResizeCaptureRange && cell.col != 0) || end - point.x < m_nResizeCaptureRange;
}

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest != HTCLIENT) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  switch (m_MouseMode) {
    case kMouseOverColDivide: ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE)); break;
    case kMouseOverRowDivide: ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS)); break;
    // During a drag the cursor is left as it is.
    case kMouseDragging: break;
    default: {
      if (!m_bVirtualMode) {
        const DWORD pos = ::GetMessagePos();
        // The position holds two signed 16-bit screen coordinates. The casts keep the sign, which
        // matters on a monitor left of or above the primary one, where 0xFFF6 means -10.
        CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
        ScreenToClient(&point);
        const CCellID cell = GetCellFromPt(point);
        // The cell under the mouse picks the cursor and its answer is returned as the result; the
        // arrow is for places without a cell and for virtual mode.
        if (CGridCellBase* c = IsValid(cell) ? GetCell(cell.row, cell.col) : nullptr) return c->ChooseCursor();
      }
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      break;
    }
  }
  return TRUE;
}
