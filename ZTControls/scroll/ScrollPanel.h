// CScrollPanel: a drawing surface for content larger than its window. The
// owner states the content's size (SetFixedSize); the panel shows skinned
// bars when the window is smaller, scrolls by lines of 20 pixels, pages,
// thumb drags (16-bit positions) and the wheel, and a subclass draws the
// content in DrawMain shifted by the scroll offsets. At creation the panel
// wraps itself in a scroll frame (SkinScrollWnd.h): on screen the frame is
// what moves and shows, so the panel's own GetWindowRect, MoveWindow and
// ShowWindow act on the frame. Every size change scrolls back to the
// top-left corner. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

class CSkinScrollWnd;

class ZTCONTROLS_API CScrollPanel : public CWnd {
  DECLARE_DYNAMIC(CScrollPanel)

 public:
  static constexpr int kLineStep = 20;

  CScrollPanel();
  ~CScrollPanel() override;

  using CWnd::GetWindowRect;
  using CWnd::MoveWindow;
  using CWnd::ShowWindow;

  // The window the panel was created in (the frame's parent), or null.
  virtual CWnd* GetFaceParent();
  // The frame's rectangle on the screen; untouched without a frame.
  virtual void GetWindowRect(RECT* rect);
  // Moves the frame (in its parent's client coordinates).
  virtual void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  virtual void ShowWindow(int show);
  // Draws the content; the offsets are minus the scroll positions.
  virtual void DrawMain(CDC* pDC, int xOffset, int yOffset);
  // After every size or scroll change; invalidates the panel.
  virtual void Resize(UINT type, int cx, int cy, int xOffset, int yOffset);

  // The content's size; takes effect at the next WM_SIZE.
  void SetFixedSize(int width, int height);
  void SetBackColor(COLORREF color) { m_clrBk = color; }
  // Minus the horizontal / vertical scroll position (0 without scroll information).
  int GetPosOffsetX();
  int GetPosOffsetY();
  // Reads all of a bar's scroll information; the tracking position when
  // `track`, else the position (0 when there is none).
  int GetScrollPos32(int bar, SCROLLINFO& info, BOOL track);
  int SetScrollPos32(int bar, SCROLLINFO& info, BOOL redraw);
  const LOGFONTW& GetPanelFont() const { return m_font; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  COLORREF m_clrBk = RGB(32, 42, 58);
  LOGFONTW m_font{};
  int m_nLineStep = kLineStep;
  int m_nFixHeight = 0;
  int m_nFixWidth = 0;

 private:
  // The frame, while the panel sits in it.
  CSkinScrollWnd* Frame() const;
  void FitBar(int bar, int client, int content);
  void Scroll(int bar, UINT code);
  void ResizeNow(UINT type);
};
