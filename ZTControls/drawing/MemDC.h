// XXXMS_MEMDC: the double buffer of a paint handler. Built on the stack
// over the paint context (or any target), it is drawn on like the target,
// in the target's coordinates, and copies the finished picture to the
// target in one block transfer when it goes out of scope. Its buffer is
// kept for the next paint of the same size (the last few sizes per thread). A printing
// target is not buffered: drawing goes straight to it; so it does when no
// buffer can be made for the rectangle. UI thread only; it never outlives
// its target.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Gdi.h"

class ZTCONTROLS_API XXXMS_MEMDC : public CDC {
 public:
  // kNone is for a paint that covers every pixel of the buffered area
  // itself: a kept buffer then holds the last paint's picture until it does.
  enum class Fill { kBackground, kNone };

  // Buffers the target's clip box.
  explicit XXXMS_MEMDC(CDC* pDC, Fill fill = Fill::kBackground);
  // Buffers the given rectangle of the target (logical coordinates).
  XXXMS_MEMDC(CDC* pDC, CRect& rect);
  ~XXXMS_MEMDC() override;
  XXXMS_MEMDC(const XXXMS_MEMDC&) = delete;
  XXXMS_MEMDC& operator=(const XXXMS_MEMDC&) = delete;

 private:
  void Build(CDC* pDC, const CRect* rect, Fill fill);
  // Draws straight on the target from here on.
  void BorrowTarget();

  CBitmap m_bitmap;                // the buffer
  CBitmap* m_oldBitmap = nullptr;  // selected in before the buffer
  CDC* m_pDC = nullptr;            // the target
  CRect m_rect;                    // the buffered area, target coordinates
  BOOL m_bMemDC = FALSE;           // a buffer was made
  BOOL m_bSpare = FALSE;           // a compatible buffer, kept for the next paint
};
