// CComEditEx: the numeric entry of prices and quantities with step strips.
// A click in a strip, or Up and Down, changes the number by one unit of its
// last decimal: type 0 lowers in a strip at the left and raises in one at
// the right; type 1 has one strip at the right, raising in its upper half
// and lowering in its lower half. Every left-button down posts
// WM_SPINVALUE_CHANGED to the parent with a heap CString of the text before
// the step, which the receiver deletes; for messages still queued when the
// parent is destroyed, the edit makes FreeQueuedText the parent's discard
// hook when it is created (a parent that sets a hook of its own must call
// FreeQueuedText from it). Keeps all rules and
// notifications of CEditEx, and takes the number rule itself. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditEx.h"

class ZTCONTROLS_API CComEditEx : public CEditEx {
  DECLARE_DYNAMIC(CComEditEx)

 public:
  enum COMEDITEX_TYPE {
    COMEDITEX_TYPE_BOTHSIDES = 0,  // lower at the left, raise at the right
    COMEDITEX_TYPE_RIGHT = 1,      // raise and lower in the right strip
  };

  CComEditEx();
  ~CComEditEx() override;

  // Other values than the two give no step areas.
  void SetType(COMEDITEX_TYPE type) { m_eType = type; }
  // Decimals of the stepped value.
  void SetDigit(int digits) { m_nDigit = digits; }

  // The parent's discard hook (zt::win::SetPostDiscardHook): deletes the
  // text of a WM_SPINVALUE_CHANGED that was never handled.
  static void FreeQueuedText(const MSG& msg);

 protected:
  void CreateBrush() override;

  // The strips in client coordinates (empty for an unknown type).
  CRect GetLowClickArea();
  CRect GetHightClickArea();
  // One step down or up; an empty text stays.
  void ClickLow();
  void ClickHight();
  // The client area without the strips, where the edit's own cursor shows.
  CRect GetTextArea();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

  void Step(bool up);

  COMEDITEX_TYPE m_eType = COMEDITEX_TYPE_BOTHSIDES;
  int m_nLeftWidth = 20;
  int m_nRightWidth = 20;
  CSkinImage m_pMinus;
  CSkinImage m_pPlus;
  CSkinImage m_pArrow;
  int m_nDigit = 0;
};
