/*
 * Draws the ordinary cell and, while the border is on, strokes a frame over it. The border record
 * is filled or cleared before the base draws, so it already fits the current state during that
 * call.
 */
#include "ZTControls/grid/GridCellWarn.h"

#include "platform/gdi/GdiPlus.h"

IMPLEMENT_DYNCREATE(CGridCellWarn, CGridCell)

CGridCellWarn::CGridCellWarn() = default;

CGridCellWarn::~CGridCellWarn() = default;

void CGridCellWarn::operator=(const CGridCellBase& cell) {
  if (&cell == this) return;
  CGridCell::operator=(cell);
  const auto* warn = dynamic_cast<const CGridCellWarn*>(&cell);
  if (warn == nullptr) return;
  m_bShowBorder = warn->m_bShowBorder;
  m_crBorder = warn->m_crBorder;
  m_crSecond = warn->m_crSecond;
}

BOOL CGridCellWarn::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  if (!m_bShowBorder) {
    // Cleared so that a frame from an earlier drawing does not linger.
    m_border = BorderRecord{};
    return CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  }
  // One pixel in on the right and bottom: a rect of 0, 0, 50, 20 gives a frame ending at 49, 19.
  const CRect frame(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  m_border.shown = TRUE;
  m_border.colour = m_crSecond;
  m_border.rect = frame;
  const BOOL drawn = CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  // The frame goes on even when the base reports failure; the caller still gets the base's result.
  if (pDC != nullptr) {
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    Gdiplus::GraphicsPath path;
    path.AddLine(frame.left, frame.top, frame.right, frame.top);
    path.AddLine(frame.right, frame.top, frame.right, frame.bottom);
    path.AddLine(frame.right, frame.bottom, frame.left, frame.bottom);
    path.AddLine(frame.left, frame.bottom, frame.left, frame.top);
    path.CloseFigure();
    Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(m_crBorder), GetGValue(m_crBorder), GetBValue(m_crBorder)), 1);
    graphics.DrawPath(&pen, &path);
  }
  return drawn;
}
