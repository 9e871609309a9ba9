// Pixels to cells and back: sizes, the cell under a point, the visible
// ranges, cell rectangles, the scroll bars, bringing a cell into view,
// invalidation and the mouse wheel. Every width goes through the column
// order, so a width always belongs to a displayed position.
//
// Sections: sizes / cells and points / visible ranges / rectangles /
// scroll bars / visibility and invalidation / wheel.
#include <algorithm>

#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Metrics.h"

// ==== Sizes =========================================================================

int CGridCtrl::GetRowHeight(int nRow) const {
  // -1 means no such row, also when the height array is shorter than the row count. SetRowHeight
  // uses it as its range check and RowsHeight counts it as 0.
  if (nRow < 0 || nRow >= m_nRows || nRow >= static_cast<int>(m_arRowHeights.size())) return -1;
  return static_cast<int>(m_arRowHeights[static_cast<size_t>(nRow)]);
}

int CGridCtrl::GetColumnWidth(int nCol) const {
  if (nCol < 0 || nCol >= m_nCols) return -1;
  // nCol is a displayed position while m_arColWidths is kept in stored order, so the index is
  // translated before the lookup.
  const size_t stored = static_cast<size_t>(StoredColumn(nCol));
  return stored < m_arColWidths.size() ? static_cast<int>(m_arColWidths[stored]) : -1;
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
  // The getter's -1 covers both the row count and the array size, so the write below stays in
  // bounds. Height 0 is accepted and hides the row.
  if (GetRowHeight(nRow) < 0 || height < 0) return FALSE;
  m_arRowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(height);
  ResetScrollBars();
  return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (GetColumnWidth(nCol) < 0 || width < 0) return FALSE;
  m_arColWidths[static_cast<size_t>(StoredColumn(nCol))] = static_cast<UINT>(width);
  // A new width changes the scrollable total, and the call also drops the cached top-left cell,
  // which was found with the old widths.
  ResetScrollBars();
  return TRUE;
}

// Sums the rows from `from` up to, not including, `to`. Heights 20, 0, 25 over 0 to 3 give 45, and
// an empty or reversed span gives 0.
long CGridCtrl::RowsHeight(int from, int to) const {
  long height = 0;
  for (int row = std::max(from, 0); row < to; ++row) height += std::max(GetRowHeight(row), 0);
  return height;
}

long CGridCtrl::ColumnsWidth(int from, int to) const {
  long width = 0;
  for (int col = std::max(from, 0); col < to; ++col) width += std::max(GetColumnWidth(col), 0);
  return width;
}

int CGridCtrl::GetFixedRowHeight() const { return static_cast<int>(RowsHeight(0, m_nFixedRows)); }

int CGridCtrl::GetFixedColumnWidth() const { return static_cast<int>(ColumnsWidth(0, m_nFixedCols)); }

// Includes the fixed rows; ResetScrollBars subtracts them to get the part that scrolls.
long CGridCtrl::GetVirtualHeight() const { return RowsHeight(0, m_nRows); }

long CGridCtrl::GetVirtualWidth() const { return ColumnsWidth(0, m_nCols); }

// ==== Cells and points ===============================================================

namespace {

// A running sum of sizes from `start` over the indices from `first`: the
// index at which it reaches `limit` (or `count` when the sizes run out
// first) and the sum there.
struct Scan {
  int index;
  int end;
};

// With start 20, limit 100 and sizes of 30 the sums run 50, 80, 110, so the scan ends at first + 2
// with end 110. The size is added before the test, so `end` includes the cell that reaches the
// limit. An empty span returns `first` and `start` unchanged when first equals count.
template <class Size>
Scan ScanTo(int first, int count, int start, int limit, Size size) {
  int end = start;
  int i = first;
  for (; i < count; ++i) {
    end += size(i);
    if (end >= limit) break;
  }
  return Scan{i, end};
}

// The row or column under a coordinate: among the fixed ones from 0, else
// among the scrolled ones from the first shown; -1 where none is. A cell
// covers its left edge up to, not including, left + size.
template <class Size>
int IndexAt(int pos, int fixedCount, int fixedSize, int firstShown, int count, BOOL allowFixed, Size size) {
  if (pos < 0 || (!allowFixed && pos < fixedSize)) return -1;
  if (pos < fixedSize) {
    // The limit is pos + 1 because a cell's far edge belongs to its neighbour. With sizes of 30,
    // pos 29 needs a sum of 30 and finds index 0, while pos 30 needs 31 and finds index 1. A cell
    // of size 0 adds nothing and so is passed over.
    const Scan s = ScanTo(0, fixedCount, 0, pos + 1, size);
    return s.index < fixedCount ? s.index : -1;
  }
  const Scan s = ScanTo(firstShown, count, fixedSize, pos + 1, size);
  return s.index < count ? s.index : -1;
}

}  // namespace

CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck) {
  const CCellID topLeft = GetTopleftNonFixedCell();
  // Without scrollable cells there is nothing to hit unless fixed cells count. When they do, the
  // scan of the scrolled part simply runs out and gives -1.
  if (!bAllowFixedCellCheck && !IsValid(topLeft)) return CCellID();
  const auto width = [this](int col) { return GetColumnWidth(col); };
  const auto height = [this](int row) { return GetRowHeight(row); };
  // Row and column are found independently, so a point below the last row but over column 2 gives
  // row -1 with column 2. Callers must check both halves.
  return CCellID(
      IndexAt(point.y, m_nFixedRows, GetFixedRowHeight(), topLeft.row, m_nRows, bAllowFixedCellCheck, height),
      IndexAt(point.x, m_nFixedCols, GetFixedColumnWidth(), topLeft.col, m_nCols, bAllowFixedCellCheck, width));
}

CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL bForceRecalculation) {
  // The cell is cached between scrolls. ResetScrollBars and SetScrollPos32 set just the row to -1,
  // which is enough to force a new calculation here.
  if (m_idTopLeftCell.row >= 0 && m_idTopLeftCell.col >= 0 && !bForceRecalculation) return m_idTopLeftCell;

  const int horz = GetScrollPos32(SB_HORZ);
  m_idTopLeftCell.col = m_nFixedCols;
  // Turns the pixel position into a whole column. At position 50 with columns of 30 the sums run
  // 30, 60, and the result is two columns past the fixed ones: the column that holds the position
  // is skipped, so the first shown one starts flush with the fixed area. The loop does not step
  // past the last column.
  if (horz > 0) {
    int right = 0;
    while (m_idTopLeftCell.col < m_nCols - 1) {
      right += GetColumnWidth(m_idTopLeftCell.col++);
      if (right >= horz) break;
    }
  }
  const int vert = GetScrollPos32(SB_VERT);
  m_idTopLeftCell.row = m_nFixedRows;
  // Same walk down the rows, stopping at the last one at the latest.
  if (vert > 0) {
    int bottom = 0;
    while (m_idTopLeftCell.row < m_nRows - 1) {
      bottom += GetRowHeight(m_idTopLeftCell.row++);
      if (bottom >= vert) break;
    }
  }
  return m_idTopLeftCell;
}

// ==== Visible ranges =================================================================

// The visible ranges scan from the top-left cell (or column 0 for the fixed
// columns) to the client's bottom and right; a scan that reaches them ends
// there, else at the last row or column.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect, BOOL bForceRecalculation) {
  CRect client(0, 0, 0, 0);
  // Without a window the client stays empty, and each scan ends at its first cell.
  if (::IsWindow(m_hWnd)) GetClientRect(&client);
  const CCellID topLeft = GetTopleftNonFixedCell(bForceRecalculation);
  const Scan rows =
      ScanTo(topLeft.row, m_nRows, GetFixedRowHeight(), client.bottom, [this](int row) { return GetRowHeight(row); });
  const Scan cols = ScanTo(topLeft.col, m_nCols, GetFixedColumnWidth(), client.right,
                           [this](int col) { return GetColumnWidth(col); });
  // The rectangle starts at 0, 0 and so takes in the fixed cells too. It ends at the client edge
  // when the cells reach it, else where they end: rows ending at 180 in a client 300 high give a
  // bottom of 180.
  if (pRect != nullptr) {
    *pRect =
        RECT{0, 0, cols.index < m_nCols ? client.right : cols.end, rows.index < m_nRows ? client.bottom : rows.end};
  }
  return CCellRange(topLeft.row, topLeft.col, std::min(rows.index, m_nRows - 1), std::min(cols.index, m_nCols - 1));
}

// Pairs the fixed columns with the scrolled rows beside them; the range starts at the top-left
// row, so the fixed rows above are not in it.
CCellRange CGridCtrl::GetVisibleFixedCellRange(LPRECT pRect, BOOL bForceRecalculation) {
  CRect client(0, 0, 0, 0);
  if (::IsWindow(m_hWnd)) GetClientRect(&client);
  const CCellID topLeft = GetTopleftNonFixedCell(bForceRecalculation);
  const Scan rows =
      ScanTo(topLeft.row, m_nRows, GetFixedRowHeight(), client.bottom, [this](int row) { return GetRowHeight(row); });
  const Scan cols = ScanTo(0, m_nFixedCols, 0, client.right, [this](int col) { return GetColumnWidth(col); });
  if (pRect != nullptr) {
    *pRect = RECT{0, 0, cols.index < m_nFixedCols ? client.right : cols.end,
                  rows.index < m_nRows ? client.bottom : rows.end};
  }
  return CCellRange(topLeft.row, 0, std::min(rows.index, m_nRows - 1), std::min(cols.index, m_nCols - 1));
}

CCellRange CGridCtrl::GetUnobstructedNonFixedCellRange(BOOL bForceRecalculation) {
  CRect client(0, 0, 0, 0);
  if (::IsWindow(m_hWnd)) GetClientRect(&client);
  const CCellID topLeft = GetTopleftNonFixedCell(bForceRecalculation);
  const Scan rows =
      ScanTo(topLeft.row, m_nRows, GetFixedRowHeight(), client.bottom, [this](int row) { return GetRowHeight(row); });
  const Scan cols = ScanTo(topLeft.col, m_nCols, GetFixedColumnWidth(), client.right,
                           [this](int col) { return GetColumnWidth(col); });
  // The last row or column drops out when it is cut off.
  int maxRow = std::min(rows.index, m_nRows - 1);
  // A row ending exactly at the client's bottom stays; one ending at 110 in a client of 100 is
  // dropped. When the rows run out before the edge, the sum is below it and the last row stays.
  if (maxRow > 0 && rows.end > client.bottom) maxRow--;
  int maxCol = std::min(cols.index, m_nCols - 1);
  if (maxCol > 0 && cols.end > client.right) maxCol--;
  return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

// ==== Rectangles =======================================================================

BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p) {
  if (p == nullptr || !IsValid(nRow, nCol)) return FALSE;
  CCellID topLeft;
  if (nCol >= m_nFixedCols || nRow >= m_nFixedRows) topLeft = GetTopleftNonFixedCell();
  // A cell scrolled off above or to the left has no origin. One beyond the right or bottom edge
  // still gets one, so success does not mean the cell can be seen.
  if ((nRow >= m_nFixedRows && nRow < topLeft.row) || (nCol >= m_nFixedCols && nCol < topLeft.col)) return FALSE;

  // Fixed cells are measured from 0, scrolled ones from the end of the fixed area. With 30 pixels
  // of fixed rows, top row 5 and rows of 20, row 7 starts at 30 + 40 = 70.
  p->x = static_cast<LONG>(nCol < m_nFixedCols ? ColumnsWidth(0, nCol)
                                               : GetFixedColumnWidth() + ColumnsWidth(topLeft.col, nCol));
  p->y = static_cast<LONG>(nRow < m_nFixedRows ? RowsHeight(0, nRow)
                                               : GetFixedRowHeight() + RowsHeight(topLeft.row, nRow));
  return TRUE;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) {
  CPoint origin;
  if (pRect == nullptr || !GetCellOrigin(nRow, nCol, &origin)) return FALSE;
  pRect->left = origin.x;
  pRect->top = origin.y;
  // Right and bottom are the last pixels inside the cell: a column of 80 starting at 20 ends at
  // 99. Code that hands the rectangle to Win32 must add 1 first, as InvalidateCellRect does.
  pRect->right = origin.x + GetColumnWidth(nCol) - 1;
  pRect->bottom = origin.y + GetRowHeight(nRow) - 1;
  return TRUE;
}

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, LPRECT pRect) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (cell == nullptr || !GetCellRect(nRow, nCol, pRect)) return FALSE;
  return cell->TextArea(pRect);
}

BOOL CGridCtrl::GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect) {
  CPoint minOrigin, maxOrigin;
  // Only the two corner cells are located, so the call fails when the first one is scrolled off,
  // even if the rest of the range shows.
  if (lpRect == nullptr || !GetCellOrigin(cellRange.GetMinRow(), cellRange.GetMinCol(), &minOrigin) ||
      !GetCellOrigin(cellRange.GetMaxRow(), cellRange.GetMaxCol(), &maxOrigin)) {
    return FALSE;
  }
  lpRect->left = minOrigin.x;
  lpRect->top = minOrigin.y;
  lpRect->right = maxOrigin.x + GetColumnWidth(cellRange.GetMaxCol()) - 1;
  lpRect->bottom = maxOrigin.y + GetRowHeight(cellRange.GetMaxRow()) - 1;
  return TRUE;
}

// Makes the point relative to the cell: (75, 72) in a cell starting at (60, 70) becomes (15, 2). A
// cell without an origin gives (0, 0).
CPoint CGridCtrl::GetPointClicked(int nRow, int nCol, const CPoint& point) {
  CPoint origin;
  if (!GetCellOrigin(nRow, nCol, &origin)) return CPoint(0, 0);
  return CPoint(point.x - origin.x, point.y - origin.y);
}

// ==== Scroll bars =======================================================================

void CGridCtrl::ResetScrollBars() {
  // Comes before the early returns, so the cached cell is dropped even while drawing is off or no
  // window exists.
  m_idTopLeftCell.row = -1;
  if (!m_bAllowDraw || !::IsWindow(m_hWnd)) return;
  CRect rect;
  GetClientRect(&rect);
  if (rect.left == rect.right || rect.top == rect.bottom) return;

  // The room the bars shown now take counts as client area.
  if (IsVisibleVScroll()) rect.right += ::GetSystemMetrics(SM_CXVSCROLL) + ::GetSystemMetrics(SM_CXBORDER);
  if (IsVisibleHScroll()) rect.bottom += ::GetSystemMetrics(SM_CYHSCROLL) + ::GetSystemMetrics(SM_CYBORDER);
  rect.left += GetFixedColumnWidth();
  rect.top += GetFixedRowHeight();
  // The fixed cells fill the window, which leaves no room to scroll in.
  if (rect.left >= rect.right || rect.top >= rect.bottom) {
    EnableScrollBars(SB_BOTH, FALSE);
    return;
  }

  const long scrollableHeight = GetVirtualHeight() - GetFixedRowHeight();
  const long scrollableWidth = GetVirtualWidth() - GetFixedColumnWidth();
  // Each bar takes room from the other direction, so the width is settled first and the height
  // follows from it. With room for 300 by 200, bars of 17 and content of 290 by 250, the height
  // falls short, the width drops to 283, that is short of 290 too, and the height drops to 183:
  // both bars show.
  int availWidth = rect.Width();
  if (rect.Height() < scrollableHeight) availWidth -= ::GetSystemMetrics(SM_CXVSCROLL);
  int availHeight = rect.Height();
  if (availWidth < scrollableWidth) availHeight -= ::GetSystemMetrics(SM_CYHSCROLL);

  if (availHeight < scrollableHeight) {
    EnableScrollBars(SB_VERT, TRUE);
    // The range counts from 0, so 250 pixels give a maximum of 249. With a page of 183, Windows
    // then limits the position to 249 - 183 + 1 = 67, where the last pixel just shows.
    m_nVScrollMax = static_cast<int>(scrollableHeight - 1);
  } else {
    EnableScrollBars(SB_VERT, FALSE);
    m_nVScrollMax = 0;
  }
  if (availWidth < scrollableWidth) {
    EnableScrollBars(SB_HORZ, TRUE);
    m_nHScrollMax = static_cast<int>(scrollableWidth - 1);
  } else {
    EnableScrollBars(SB_HORZ, FALSE);
    m_nHScrollMax = 0;
  }

  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  // No SIF_POS, so the position is not set here; Windows only pulls it back if the new range no
  // longer holds it.
  si.fMask = SIF_PAGE | SIF_RANGE;
  si.nMin = 0;
  si.nMax = m_nHScrollMax;
  si.nPage = m_nHScrollMax > 0 ? static_cast<UINT>(std::max(availWidth, 0)) : 0;
  SetScrollInfo(SB_HORZ, &si, TRUE);
  // The vertical bar's range goes without the flag that would disable
  // rather than hide an unneeded bar: here the bar is hidden already, and
  // the flag would show it disabled.
  si.nMax = m_nVScrollMax;
  si.nPage = m_nVScrollMax > 0 ? static_cast<UINT>(std::max(availHeight, 0)) : 0;
  SetScrollInfo(SB_VERT, &si, TRUE);
}

void CGridCtrl::EnableScrollBars(int nBar, BOOL bEnable) {
  if (!::IsWindow(m_hWnd)) return;
  const bool show = bEnable != FALSE;
  // A bar already in the wanted state is left alone, so repeated resets do not touch the control.
  if ((nBar == SB_HORZ || nBar == SB_BOTH) && IsVisibleHScroll() != show) {
    m_nBarState = show ? (m_nBarState | kHorzBar) : (m_nBarState & ~kHorzBar);
    EnableScrollBarCtrl(SB_HORZ, show);
  }
  if ((nBar == SB_VERT || nBar == SB_BOTH) && IsVisibleVScroll() != show) {
    m_nBarState = show ? (m_nBarState | kVertBar) : (m_nBarState & ~kVertBar);
    EnableScrollBarCtrl(SB_VERT, show);
  }
}

int CGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos) {
  if (!::IsWindow(m_hWnd)) return 0;
  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  // SIF_TRACKPOS reads the thumb while it is being dragged, in full 32 bits, where the scroll
  // message itself carries only 16.
  si.fMask = bGetTrackPos ? SIF_TRACKPOS : SIF_POS;
  if (!GetScrollInfo(nBar, &si, si.fMask)) return 0;
  return bGetTrackPos ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw) {
  m_idTopLeftCell.row = -1;
  if (!::IsWindow(m_hWnd)) return FALSE;
  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  si.fMask = SIF_POS;
  si.nPos = nPos;
  return SetScrollInfo(nBar, &si, bRedraw);
}

// ==== Visibility and invalidation ===========================================================

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) {
  if (!::IsWindow(m_hWnd) || !IsValid(nRow, nCol)) return FALSE;
  CCellID topLeft;
  if (nCol >= m_nFixedCols || nRow >= m_nFixedRows) {
    topLeft = GetTopleftNonFixedCell();
    if (nCol >= m_nFixedCols && nCol < topLeft.col) return FALSE;
    if (nRow >= m_nFixedRows && nRow < topLeft.row) return FALSE;
  }
  CRect client;
  GetClientRect(&client);

  // Tests the left edge of each column before adding its width, so a cell that is partly cut off
  // still counts as visible. In a client 100 wide, a column starting at 60 passes and one starting
  // at 100 does not.
  int x = nCol < m_nFixedCols ? 0 : GetFixedColumnWidth();
  for (int col = nCol < m_nFixedCols ? 0 : topLeft.col; col <= nCol; ++col) {
    if (x >= client.right) return FALSE;
    x += GetColumnWidth(col);
  }
  int y = nRow < m_nFixedRows ? 0 : GetFixedRowHeight();
  for (int row = nRow < m_nFixedRows ? 0 : topLeft.row; row <= nRow; ++row) {
    if (y >= client.bottom) return FALSE;
    y += GetRowHeight(row);
  }
  return TRUE;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!m_bAllowDraw || !::IsWindow(m_hWnd) || !IsValid(nRow, nCol)) return;
  // Remembered because the scrolling below may move the focus; it is put back at the end if its
  // window still exists.
  const HWND focus = ::GetFocus();

  // Taken once, so the number of steps is fixed beforehand: with column 4 the last visible and
  // column 7 wanted, columns 5, 6 and 7 each give one step. SendMessage makes each step take
  // effect before the next.
  const CCellRange visible = GetVisibleNonFixedCellRange();
  // One line message per column or row passed; a hidden one uses up its
  // step without a message.
  for (int col = visible.GetMaxCol() + 1; col <= nCol; ++col) {
    if (GetColumnWidth(col) > 0) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  }
  for (int col = visible.GetMinCol() - 1; col >= nCol; --col) {
    if (GetColumnWidth(col) > 0) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  }
  for (int row = visible.GetMaxRow() + 1; row <= nRow; ++row) {
    if (GetRowHeight(row) > 0) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  }
  for (int row = visible.GetMinRow() - 1; row >= nRow; --row) {
    if (GetRowHeight(row) > 0) SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  }

  // A cell still cut off at the right or the bottom: one more line while
  // that moves the bar (a bar at its end would otherwise loop for ever).
  CRect rect;
  if (GetCellRect(nRow, nCol, &rect)) {
    CRect client;
    GetClientRect(&client);
    // Stops once the cell stands directly behind the fixed columns, since a cell wider than the
    // window can never fit and its left edge should stay in view.
    while (rect.right > client.right && GetFixedColumnWidth() < rect.left && IsVisibleHScroll()) {
      const int before = GetScrollPos32(SB_HORZ);
      SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
      if (GetScrollPos32(SB_HORZ) == before || !GetCellRect(nRow, nCol, &rect)) break;
    }
    while (rect.bottom > client.bottom && GetFixedRowHeight() < rect.top && IsVisibleVScroll()) {
      const int before = GetScrollPos32(SB_VERT);
      SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
      if (GetScrollPos32(SB_VERT) == before || !GetCellRect(nRow, nCol, &rect)) break;
    }
  }

  if (focus != nullptr && ::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
}

BOOL CGridCtrl::InvalidateCellRect(int row, int col) {
  if (!::IsWindow(m_hWnd) || !m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col)) return FALSE;
  CRect rect;
  if (!GetCellRect(row, col, &rect)) return FALSE;
  // InvalidateRect excludes the right and bottom edges, while GetCellRect includes them.
  rect.right++;
  rect.bottom++;
  InvalidateRect(&rect, TRUE);
  return TRUE;
}

BOOL CGridCtrl::InvalidateCellRect(const CCellRange& cellRange) {
  if (!::IsWindow(m_hWnd) || !m_bAllowDraw) return FALSE;
  // Clipping keeps the first corner from being a scrolled-off cell, for which GetCellRangeRect
  // would fail. It also leaves fixed cells out of the repaint.
  const CCellRange range = cellRange.Intersect(GetVisibleNonFixedCellRange());
  CRect rect;
  if (!GetCellRangeRect(range, &rect)) return FALSE;
  rect.right++;
  rect.bottom++;
  InvalidateRect(&rect, TRUE);
  return TRUE;
}

// ==== Wheel ===================================================================================

BOOL CGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // -1 stands for a page per notch. A positive delta scrolls up and a negative one down, so at
  // most one of the two loops runs.
  if (m_nRowsPerWheelNotch == -1) {
    const int pages = zDelta / WHEEL_DELTA;
    for (int i = 0; i < pages; ++i) PostMessage(WM_VSCROLL, SB_PAGEUP, 0);
    for (int i = 0; i < -pages; ++i) PostMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  } else {
    // Multiplying first keeps part of a notch: at 3 rows per notch a delta of 240 gives 6 lines,
    // and 60 gives 1 rather than 0. The messages are posted, so the scrolling happens after this
    // handler returns.
    const int lines = zDelta * m_nRowsPerWheelNotch / WHEEL_DELTA;
    for (int i = 0; i < lines; ++i) PostMessage(WM_VSCROLL, SB_LINEUP, 0);
    for (int i = 0; i < -lines; ++i) PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  }
  return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
