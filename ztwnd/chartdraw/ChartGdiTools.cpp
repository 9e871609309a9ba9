/*
 * Creates the brushes a chart window keeps and lends them, with one reusable pen, through scope
 * objects that restore the device context when they end.
 */
#include "ztwnd/chartdraw/ChartGdiTools.h"

#include "ztwnd/chartdraw/ChartColors.h"

ChartGdiTools::ChartGdiTools() {
  m_nullBrush.CreateStockObject(NULL_BRUSH);
  m_brushK8.CreateSolidBrush(GetColorK8());
  m_brushK7.CreateSolidBrush(GetColorK7());
}

void ChartGdiTools::Release() {
  m_pen.DeleteObject();
  m_brushK8.DeleteObject();
  m_brushK7.DeleteObject();
  m_nullBrush.DeleteObject();
}

ChartGdiTools::ScopedSelect::ScopedSelect(CDC* dc, HGDIOBJ object) : dc_(dc), old_(dc->SelectObject(object)) {}

ChartGdiTools::ScopedSelect::~ScopedSelect() { dc_->SelectObject(old_); }

ChartGdiTools::BorrowedPen::BorrowedPen(ChartGdiTools& tools, CDC* dc, COLORREF color, int style)
    : pen_(tools.m_pen), dc_(dc) {
  pen_.CreatePen(style, 1, color);
  old_ = dc_->SelectObject(pen_.GetSafeHandle());
}

ChartGdiTools::BorrowedPen::~BorrowedPen() {
  // The pen leaves the context first, since GDI does not delete a pen that is still selected.
  dc_->SelectObject(old_);
  pen_.DeleteObject();
}

bool ChartGdiTools::DrawSelectFrame(const RECT& pane, CDC* dc) {
  BorrowedPen pen(*this, dc, GetColorBorderClr());
  // Without the null brush Rectangle would paint over the pane's contents.
  ScopedSelect brush(dc, m_nullBrush.GetSafeHandle());
  // Rectangle leaves out its right and bottom edges: a pane bottom of 200 passes 201 and draws the
  // lower line at y 200.
  dc->Rectangle(pane.left - 10, pane.top - 5, pane.right + 73, pane.bottom + 1);
  return true;
}

void ChartGdiTools::FillPaneBackground(const RECT& rect, CDC* dc, bool nearLeft) {
  CBrush brush(GetColorBg2());
  RECT band{rect.left - (nearLeft ? 10 : 80), rect.top - 5, rect.right + 73, rect.bottom};
  dc->FillRect(&band, &brush);
}
