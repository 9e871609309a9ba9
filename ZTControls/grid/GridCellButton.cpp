/*
 * Paints the ordinary cell as a ground and lays a centred caption or image over it. Each Draw
 * remembers the rectangle it was given, so the owner can ask later where the cell last stood.
 * Assignment climbs down the class chain: the base part is copied first, and each level then takes
 * its own fields only from a source that has them.
 */
#include "ZTControls/grid/GridCellButton.h"

#include <algorithm>

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/grid/GridCtrl.h"

IMPLEMENT_DYNCREATE(CGridCellButton, CGridCell)
IMPLEMENT_DYNCREATE(CGridImageButton, CGridCellButton)

// ==== CGridCellButton ================================================================================

CGridCellButton::CGridCellButton() = default;

CGridCellButton::~CGridCellButton() = default;

void CGridCellButton::operator=(const CGridCellBase& cell) {
  if (&cell == this) return;
  CGridCell::operator=(cell);
  // Any kind of cell may be the source. From a plain one only the base part is taken, and this
  // cell keeps its caption, colour, indices and window.
  const auto* button = dynamic_cast<const CGridCellButton*>(&cell);
  if (button == nullptr) return;
  m_rcButton = button->m_rcButton;
  m_nSpare = button->m_nSpare;
  m_strText2 = button->m_strText2;
  m_crText = button->m_crText;
  m_nIndex = button->m_nIndex;
  m_nIndex2 = button->m_nIndex2;
  m_hParent = button->m_hParent;
}

BOOL CGridCellButton::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  const BOOL drawn = CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
  if (!drawn) return FALSE;
  // Recorded only after the base has drawn, so a failed drawing leaves the previous rectangle in
  // place.
  m_rcButton = rect;
  const int saved = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  const int margin = static_cast<int>(ReadMargin());
  CRect caption = rect;
  caption.DeflateRect(margin, 0);
  // The cell's right and bottom edges count as part of it, while DrawText stops short of them.
  // With a rect from 0 to 99 and a margin of 3, the caption runs from 3 to 97.
  caption.right++;
  caption.bottom++;
  if (CFont* font = ReadFontObject()) pDC->SelectObject(font);
  pDC->SetTextColor(m_crText);
  pDC->DrawText(m_strText2, -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  pDC->RestoreDC(saved);
  return TRUE;
}

void CGridCellButton::OnClick(CPoint) {}

// ==== CGridImageButton ================================================================================

CGridImageButton::CGridImageButton() = default;

CGridImageButton::~CGridImageButton() = default;

void CGridImageButton::operator=(const CGridCellBase& cell) {
  if (&cell == this) return;
  CGridCellButton::operator=(cell);
  // Only the pointer is copied, so both cells then show the same image and it must outlive both.
  if (const auto* image = dynamic_cast<const CGridImageButton*>(&cell)) m_pImage = image->m_pImage;
}

void CGridImageButton::SetImage(Gdiplus::Image* image) {
  m_pImage = image;
  CGridCtrl* grid = ReadGrid();
  if (grid != nullptr && ::IsWindow(grid->GetSafeHwnd())) grid->InvalidateRect(nullptr, FALSE);
}

BOOL CGridImageButton::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
  if (pDC == nullptr) return FALSE;
  m_rcButton = rect;
  // Without an image nothing is drawn: what was under the cell shows.
  if (m_pImage == nullptr) return TRUE;
  // The ordinary cell (the row's ground, no caption), then the image at its
  // own size in the middle: stretched to a cell's size it blurs. A cell
  // smaller than the image shrinks it, keeping its proportions.
  if (!CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd)) return FALSE;
  const CRect area(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  const int iw = static_cast<int>(m_pImage->GetWidth());
  const int ih = static_cast<int>(m_pImage->GetHeight());
  if (iw <= 0 || ih <= 0 || area.Width() <= 0 || area.Height() <= 0) return TRUE;
  // The factor never exceeds 1.0. A 40 by 20 image in a 20 by 20 area gives the ratios 0.5 and
  // 1.0, so it is drawn 20 by 10, starting 5 pixels down.
  const double scale = std::min({1.0, static_cast<double>(area.Width()) / iw, static_cast<double>(area.Height()) / ih});
  const int w = static_cast<int>(iw * scale);
  const int h = static_cast<int>(ih * scale);
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  graphics.DrawImage(m_pImage,
                     Gdiplus::Rect(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2, w, h), 0, 0,
                     iw, ih, Gdiplus::UnitPixel);
  return TRUE;
}
