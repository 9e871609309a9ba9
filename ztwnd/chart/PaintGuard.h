// PaintGuard: the painting and redraw-pending flags of a chart window. A
// repaint asked for while a paint runs only marks itself pending; the paint
// then asks for exactly one more when it ends.
//
// Threading: every member may be called from any thread; each flag is read
// and written under its own critical section, as the windows' locks expect.
#pragma once

#include "ztdatacenter/lock/ZTLock.h"

class PaintGuard {
 public:
  PaintGuard() = default;
  PaintGuard(const PaintGuard&) = delete;
  PaintGuard& operator=(const PaintGuard&) = delete;

  // True while a paint runs; the request is then recorded as pending and
  // the caller posts nothing.
  bool DeferIfPainting() {
    if (!IsPainting()) return false;
    CZTLock guard(m_pendingLock);
    m_redrawPending = 1;
    return true;
  }

  void BeginPaint() {
    CZTLock guard(m_paintingLock);
    m_painting = 1;
  }

  // Ends the paint; true when a repaint was asked for meanwhile (the flag
  // is cleared, the caller posts one more repaint).
  bool EndPaint() {
    {
      CZTLock guard(m_paintingLock);
      m_painting = 0;
    }
    CZTLock guard(m_pendingLock);
    bool pending = m_redrawPending != 0;
    m_redrawPending = 0;
    return pending;
  }

  bool IsPainting() {
    CZTLock guard(m_paintingLock);
    return m_painting != 0;
  }

 private:
  CZTCriticalSection m_paintingLock;
  CZTCriticalSection m_pendingLock;
  int m_painting = 0;
  int m_redrawPending = 0;
};
