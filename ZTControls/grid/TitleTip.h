// CTitleTip: the small popup (class "ZTitleTip") that shows the whole text
// of a grid cell too narrow for it, exactly over the cell, while the pointer
// stays on the cell. Clicks, moves out of the cell and keys pass on to the
// window beneath as if the tip were not there. The grid owns one; its window
// is made on the first tip and hidden, never destroyed, between tips. UI
// thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Wnd.h"

class CGridCtrl;

// The class name of the tip's window.
inline constexpr const wchar_t* kTitleTipClassName = L"ZTitleTip";

class ZTCONTROLS_API CTitleTip : public CWnd {
  DECLARE_DYNAMIC(CTitleTip)

 public:
  CTitleTip();
  ~CTitleTip() override;

  void SetParentWnd(CGridCtrl* grid) { m_pParentWnd = grid; }
  CGridCtrl* GetParentWnd() const { return m_pParentWnd; }

  // Makes the window for the grid (TRUE when it exists).
  BOOL OpenWindow(CGridCtrl* grid);
  // Shows the text over `title` (grid client coordinates) while the pointer
  // stays in `hover`, only when the text does not fit and a window of the
  // program has the focus. The offset is not used.
  virtual void ShowTip(LPCTSTR text, int offset, LPCRECT hover, const LOGFONTW* font, COLORREF textClr,
                       COLORREF backClr, LPCRECT title);
  // Hides the tip, giving back the mouse capture if it holds it.
  virtual void HideTip();

  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // A mouse message passed on to the window under a screen point: the
  // grid where that is the tip, non-client outside a client area.
  void PassOn(UINT clientMessage, UINT nonClientMessage, WPARAM wParam, POINT screen);

  // The text with its font and colours, drawn when shown and on every paint.
  void Paint(CDC* pDC);

  CGridCtrl* m_pParentWnd = nullptr;  // the grid it serves
  CString m_strShown;
  CFont m_font;
  COLORREF m_crText = CLR_DEFAULT;
  COLORREF m_crBack = CLR_DEFAULT;
  CRect m_rectTitle;
  CRect m_rectHover;  // screen coordinates
  DWORD m_dwLastLButtonDown = static_cast<DWORD>(-1);
  UINT m_dwDblClickMsecs;
  BOOL m_bCreated = FALSE;
};
