// Painting the whole grid: the double-buffered paint handler, the
// background areas, the four groups of cells in their order, the row-wide
// select and hover strips, the grid lines, and repainting one cell, row or
// column at once. Each cell paints itself with the cell painter.
//
// Sections: paint handler / OnDraw / background / single cells.
#include <algorithm>
#include <functional>

#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/grid/GridCtrl.h"
#include "platform/win/Metrics.h"

namespace {

COLORREF Resolved(COLORREF colour, COLORREF fallback) { return colour == CLR_DEFAULT ? fallback : colour; }

}  // namespace

// ==== Paint handler ===========================================================================

void CGridCtrl::OnPaint() {
  CPaintDC dc(this);
  // Not even the buffer's background while drawing is off.
  if (!m_bAllowDraw) return;
  if (m_bDoubleBuffer) {
    // OnDraw erases all of the clip box before the cells: a first fill of
    // the buffer would be a whole frame's fill for nothing.
    XXXMS_MEMDC memDC(&dc, XXXMS_MEMDC::Fill::kNone);
    OnDraw(&memDC);
  } else {
    OnDraw(&dc);
  }
}

BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ==== OnDraw ==================================================================================

void CGridCtrl::DrawCellBlock(CDC* pDC, const CRect& clip, int firstRow, int lastRow, int top, int firstCol,
                              int lastCol, int left, const std::function<void(int row, const CRect& rect)>& beforeRow) {
  // Rectangles are inclusive; hidden rows and columns take no room, and
  // only what meets the clip box is drawn.
  CRect rect;
  rect.bottom = top - 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    const int height = GetRowHeight(row);
    if (height <= 0) continue;
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + height - 1;
    if (rect.top > clip.bottom) break;
    if (rect.bottom < clip.top) continue;
    if (beforeRow) beforeRow(row, rect);
    rect.right = left - 1;
    for (int col = firstCol; col <= lastCol; ++col) {
      const int width = GetColumnWidth(col);
      if (width <= 0) continue;
      rect.left = rect.right + 1;
      rect.right = rect.left + width - 1;
      if (rect.left > clip.right) break;
      if (rect.right < clip.left) continue;
      if (CGridCellBase* cell = GetCell(row, col)) {
        cell->PutPosition(row, col);
        cell->Draw(pDC, row, col, rect, FALSE);
      }
    }
  }
}

void CGridCtrl::OnDraw(CDC* pDC) {
  if (!m_bAllowDraw || pDC == nullptr) return;
  CRect clip;
  if (pDC->GetClipBox(&clip) == ERROR) return;

  EraseBkgnd(pDC);

  const int fixedRowHeight = GetFixedRowHeight();
  const int fixedColWidth = GetFixedColumnWidth();
  const CCellID topLeft = GetTopleftNonFixedCell();
  CRect visRect;
  const CCellRange visible = GetVisibleNonFixedCellRange(&visRect);
  const int minRow = topLeft.row;
  const int minCol = topLeft.col;
  const int maxRow = visible.GetMaxRow();
  const int maxCol = visible.GetMaxCol();
  if (m_bVirtualMode) SendCacheHintToParent(visible);
  CRect client;
  GetClientRect(&client);

  // The corner, the fixed columns beside the visible rows, the fixed rows
  // over the visible columns, then the rest.
  DrawCellBlock(pDC, clip, 0, m_nFixedRows - 1, 0, 0, m_nFixedCols - 1, 0, {});
  DrawCellBlock(pDC, clip, minRow, maxRow, fixedRowHeight, 0, m_nFixedCols - 1, 0, {});
  DrawCellBlock(pDC, clip, 0, m_nFixedRows - 1, 0, minCol, maxCol, fixedColWidth, {});

  // A selected or hovered row whose range holds column 0 gets a strip to
  // the window's edge first; its cells cover the strip up to the last
  // column, so it shows beyond it. The strip starts at the last visible
  // column, never over the fixed columns.
  const CCellRange selected = GetSelectedCellRange();
  const bool selectedHoldsFirst = selected.GetMinCol() <= 0 && selected.GetMaxCol() >= 0;
  const bool hoverHoldsFirst = m_HoverRange.GetMinCol() <= 0 && m_HoverRange.GetMaxCol() >= 0;
  const COLORREF selectColour = Resolved(GetSelectColor(), ::GetSysColor(COLOR_HIGHLIGHT));
  const COLORREF hoverColour = GetHoverColor();
  const int stripLeft = fixedColWidth + static_cast<int>(ColumnsWidth(minCol, maxCol));
  const auto strip = [&](int row, const CRect& rect) {
    const CRect band(stripLeft, rect.top, stripLeft + client.Width(), rect.bottom + 1);
    if (row >= selected.GetMinRow() && row <= selected.GetMaxRow() && selectedHoldsFirst) {
      pDC->FillSolidRect(&band, selectColour);
    } else if (row >= m_HoverRange.GetMinRow() && row <= m_HoverRange.GetMaxRow() && hoverHoldsFirst &&
               hoverColour != CLR_DEFAULT) {
      pDC->FillSolidRect(&band, hoverColour);
    }
  };
  DrawCellBlock(pDC, clip, minRow, maxRow, fixedRowHeight, minCol, maxCol, fixedColWidth, strip);

  // Grid lines: right of each visible column, under each visible row, and
  // the custom row lines across the whole window.
  CPen pen(PS_SOLID, 0, m_crGridLineColour);
  pDC->SelectObject(&pen);
  if (m_nGridLines == 2 || m_nGridLines == 3) {
    int x = fixedColWidth;
    for (int col = minCol; col <= maxCol; ++col) {
      const int width = GetColumnWidth(col);
      if (width <= 0) continue;
      x += width;
      pDC->MoveTo(x - 1, fixedRowHeight);
      pDC->LineTo(x - 1, visRect.bottom);
    }
  }
  const auto rowLines = [&](int left, int right) {
    int y = fixedRowHeight;
    for (int r = minRow; r <= maxRow; ++r) {
      const int height = GetRowHeight(r);
      if (height <= 0) continue;
      y += height;
      pDC->MoveTo(left, y - 1);
      pDC->LineTo(right, y - 1);
    }
  };
  if (m_nGridLines == 1 || m_nGridLines == 3) rowLines(fixedColWidth, visRect.right);
  if (m_bGridLinesCustom) rowLines(client.left, client.right);
  pDC->SelectStockObject(NULL_PEN);
  if (m_bVirtualMode) SendCacheHintToParent(CCellRange(-1, -1, -1, -1));
}

// ==== Background ==============================================================================

void CGridCtrl::EraseBkgnd(CDC* pDC) {
  CRect clip;
  if (pDC->GetClipBox(&clip) == ERROR) return;
  CRect vis;
  GetVisibleNonFixedCellRange(&vis);
  const int fixedColWidth = GetFixedColumnWidth();
  const int fixedRowHeight = GetFixedRowHeight();
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  CBrush corner(Resolved(m_cellFixedRowColDef.ReadBackColour(), face));
  CBrush fixedRow(Resolved(m_cellFixedRowDef.ReadBackColour(), face));
  CBrush fixedCol(Resolved(m_cellFixedColDef.ReadBackColour(), face));
  CBrush text(Resolved(m_cellDefault.ReadBackColour(), window));
  CBrush back(Resolved(m_crGridBkColour, ::GetSysColor(COLOR_BTNSHADOW)));

  if (clip.left < fixedColWidth && clip.top < fixedRowHeight) {
    pDC->FillRect(CRect(clip.left, clip.top, fixedColWidth, fixedRowHeight), &corner);
  }
  if (clip.left < fixedColWidth && clip.top < vis.bottom) {
    pDC->FillRect(CRect(clip.left, clip.top, fixedColWidth, vis.bottom), &fixedCol);
  }
  if (clip.top < fixedRowHeight && clip.right > fixedColWidth && clip.left < vis.right) {
    pDC->FillRect(CRect(fixedColWidth - 1, clip.top, vis.right, fixedRowHeight), &fixedRow);
  }
  CRect cells;
  if (cells.IntersectRect(&vis, &clip)) {
    pDC->FillRect(CRect(std::max(static_cast<int>(cells.left), fixedColWidth),
                        std::max(static_cast<int>(cells.top), fixedRowHeight), cells.right, cells.bottom),
                  &text);
  }
  if (vis.right < clip.right) pDC->FillRect(CRect(vis.right, clip.top, clip.right, clip.bottom), &back);
  if (vis.bottom < clip.bottom && clip.left < vis.right) {
    pDC->FillRect(CRect(clip.left, vis.bottom, vis.right, clip.bottom), &back);
  }
}

// ==== Single cells ============================================================================

BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC) {
  if (!m_bAllowDraw || !IsCellVisible(nRow, nCol)) return FALSE;
  CRect rect;
  if (!GetCellRect(nRow, nCol, &rect)) return FALSE;

  bool release = false;
  if (pDC == nullptr) {
    pDC = GetDC();
    if (pDC == nullptr) {
      rect.right++;
      rect.bottom++;
      InvalidateRect(&rect, TRUE);
      return TRUE;
    }
    release = true;
  }

  if (CGridCellBase* cell = GetCell(nRow, nCol)) {
    cell->PutPosition(nRow, nCol);
    cell->Draw(pDC, nRow, nCol, rect, TRUE);
  }
  if (nRow >= m_nFixedRows && nCol >= m_nFixedCols) {
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* old = pDC->SelectObject(&pen);
    if (m_nGridLines == 1 || m_nGridLines == 3) {
      pDC->MoveTo(rect.left, rect.bottom);
      pDC->LineTo(rect.right + 1, rect.bottom);
    }
    if (m_nGridLines == 2 || m_nGridLines == 3) {
      pDC->MoveTo(rect.right, rect.top);
      pDC->LineTo(rect.right, rect.bottom + 1);
    }
    pDC->SelectObject(old);
  }
  if (release) ReleaseDC(pDC);
  return TRUE;
}

BOOL CGridCtrl::RedrawRow(int row) { return RedrawCells(CCellRange(row, 0, row, m_nCols - 1)); }

BOOL CGridCtrl::RedrawColumn(int col) { return RedrawCells(CCellRange(0, col, m_nRows - 1, col)); }

BOOL CGridCtrl::RedrawCells(const CCellRange& range) {
  if (!m_bAllowDraw || !::IsWindow(m_hWnd)) return FALSE;
  CDC* pDC = GetDC();
  BOOL result = TRUE;
  for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
    for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) result = RedrawCell(row, col, pDC) && result;
  }
  if (pDC != nullptr) ReleaseDC(pDC);
  return result;
}
