// CBrowserTitleWnd: the 40-pixel title bar of the stand-alone browser: a
// flat strip the window is dragged by (a double click maximises or
// restores it) with the minimise, maximise/restore and close buttons at
// its right end. The buttons show the window-button images of the image
// catalogue when it is loaded, else their flat colours. UI thread only.
#pragma once

#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Afx.h"

class CBrowserTitleWnd : public CWnd {
 public:
  static constexpr int kButtonWidth = 45;
  static constexpr int kButtonHeight = 35;
  static constexpr UINT kFirstButtonId = 1000;
  static constexpr COLORREF kBackground = RGB(232, 234, 237);
  // The restore image, relative to the program folder.
  static constexpr const char* kRestoreImage = "img0\\window\\ui_kit_03.png";

  CBrowserTitleWnd();
  ~CBrowserTitleWnd() override;

  // Button 0 minimise, 1 maximise or restore, 2 close.
  CZTButton* Button(size_t index) const { return index < m_buttons.size() ? m_buttons[index] : nullptr; }
  // The icon the maximise button shows now.
  Gdiplus::Image* MaximiseIcon() const { return m_maximiseShown; }
  Gdiplus::Image* RestoreImage() const { return m_restoreImg; }
  Gdiplus::Image* MaximiseImage() const { return m_maximiseImg; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Maximised: restore; else maximise.
  void ToggleParentZoom(LPARAM point);

  UINT m_nextId = kFirstButtonId;
  CSkinImage m_minimiseImg;
  CSkinImage m_maximiseImg;
  CSkinImage m_closeImg;
  CSkinImage m_restoreImg;
  Gdiplus::Image* m_maximiseShown = nullptr;
  COLORREF m_background = kBackground;
  COLORREF m_hover = RGB(209, 209, 209);
  COLORREF m_pressed = RGB(184, 184, 184);
  std::vector<CZTButton*> m_buttons;
  CZTButton* m_pMaximise = nullptr;
};
