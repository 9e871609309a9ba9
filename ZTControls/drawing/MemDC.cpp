#include "ZTControls/drawing/MemDC.h"

#include "ZTControls/drawing/ImageOpt.h"

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC) { Build(pDC, nullptr); }

XXXMS_MEMDC::XXXMS_MEMDC(CDC* pDC, CRect& rect) { Build(pDC, &rect); }

void XXXMS_MEMDC::Build(CDC* pDC, const CRect* rect) {
  m_pDC = pDC;
  m_bMemDC = !pDC->IsPrinting();
  if (!m_bMemDC) {
    BorrowTarget();
    return;
  }
  if (rect != nullptr) {
    m_rect = *rect;
  } else {
    pDC->GetClipBox(&m_rect);
  }
  if (!CreateCompatibleDC(pDC)) {
    BorrowTarget();
    return;
  }
  if (!m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height())) {
    CImageOpt::CreateBitmapSection(pDC, m_rect.Width(), m_rect.Height(), &m_bitmap);
  }
  if (m_bitmap.GetSafeHandle() == nullptr) {
    // Neither buffer can be made (a rectangle too large or inverted): the
    // paint still happens, unbuffered, as on a printer.
    DeleteDC();
    BorrowTarget();
    return;
  }
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  FillSolidRect(m_rect, pDC->GetBkColor());
}

void XXXMS_MEMDC::BorrowTarget() {
  m_bMemDC = FALSE;
  m_hDC = m_pDC->m_hDC;
  m_hAttribDC = m_pDC->m_hAttribDC;
  m_bPrinting = m_pDC->m_bPrinting;
}

XXXMS_MEMDC::~XXXMS_MEMDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    if (m_oldBitmap != nullptr) SelectObject(m_oldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
  } else {
    // The handles belong to the target.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
