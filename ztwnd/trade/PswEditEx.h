// CPswEditEx: the password edit of the password pages. A skinned edit
// (CEditEx) whose right 30 pixels are a keyboard button: pressing it posts
// WM_PSWEDIT_KEYBOARD (wParam 0, lParam the edit's index) to the parent,
// which shows the soft keyboard for this edit. The button shows the
// keyboard icon, lit while the pointer is over it. UI thread only.
#pragma once

#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditEx.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CPswEditEx : public CEditEx {
  DECLARE_DYNAMIC(CPswEditEx)

 public:
  static constexpr int kButtonWidth = 30;

  CPswEditEx();
  ~CPswEditEx() override;

  // The keyboard button, in client coordinates.
  CRect GetButtonRect() const;
  bool IsOverButton() const { return m_bOverButton; }

 protected:
  void CreateBrush() override;

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // The client area less the button.
  bool InTextArea(CPoint point) const;
  void SetOverButton(bool over);

  int m_nIconWidth = 20;
  int m_nIconHeight = 20;
  bool m_bOverButton = false;
  CSkinImage m_pImgNormal;
  CSkinImage m_pImgHover;
  int m_nButtonX = 0;
  int m_nButtonY = 0;
  int m_nButtonWidth = 0;
  int m_nButtonHeight = 0;
};
