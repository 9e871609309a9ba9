// The scroll frame: SkinWndScroll wraps any child window that scrolls so
// that it shows skinned bars instead of the platform's. The frame takes the
// window's place (rectangle, control id, border and client edge), the
// window moves into a clip window (SSCLimitWnd) that hides its own bars,
// and two CSkinScrollBar children sit in the strips beside it. The window
// keeps its own scroll information: a hook on its procedure copies it into
// the skinned bars (and a 500 ms timer catches changes that bypass the
// hook), and the bars' presses and drags reach the window as its own
// WM_VSCROLL and WM_HSCROLL. Destroying the window, or UnskinWndScroll,
// puts it back and deletes the frame. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/scroll/SkinScrollBar.h"
#include "platform/mfc/Wnd.h"

// The clip window between the frame and the wrapped window. It paints
// nothing: the wrapped window covers it.
class ZTCONTROLS_API SSCLimitWnd : public CWnd {
 public:
  void SetBackColor(COLORREF color) { m_clrBk = color; }
  COLORREF GetBackColor() const { return m_clrBk; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_clrBk = RGB(255, 0, 0);  // kept for owners; never painted
};

class ZTCONTROLS_API CSkinScrollWnd : public CWnd {
  DECLARE_DYNAMIC(CSkinScrollWnd)

 public:
  static constexpr UINT kHorzBarId = 100;
  static constexpr UINT kVertBarId = 101;
  static constexpr UINT kLimitId = 200;
  static constexpr UINT_PTR kSyncTimer = 100;
  // Where the corner between two shown bars is.
  enum : int { kNoCorner = 0, kCornerLeft = 1, kCornerRight = 2 };

  CSkinScrollWnd();
  ~CSkinScrollWnd() override;

  // The frame of a wrapped window, or null.
  static CSkinScrollWnd* FromWrapped(HWND wrapped);

  // Makes the frame in the window's place and wraps the window; FALSE for
  // a window without a parent or one wrapped already.
  BOOL SkinWindow(CWnd* window);
  // Gives the window back to the frame's parent at the frame's place.
  void UnskinWindow();

  CSkinScrollBar& HorzBar() { return m_sbHorz; }
  CSkinScrollBar& VertBar() { return m_sbVert; }
  SSCLimitWnd& LimitWnd() { return m_wndLimit; }
  HWND Wrapped() const { return m_hWrapped; }
  void SetCornerColor(COLORREF color) { m_clrCorner = color; }
  int GetCorner() const { return m_nAngleType; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  static LRESULT CALLBACK HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The hook's work after the window handled a message.
  void AfterWrapped(UINT message, WPARAM wParam, LPARAM lParam);
  void PlaceBars(NCCALCSIZE_PARAMS* params);
  void OnMoved(BOOL vertical, BOOL left);
  void OnBarScroll(UINT message, WPARAM wParam);
  // Copies the window's scroll information of a bar into the skinned one
  // when range, page or position differ; TRUE when it did.
  BOOL Sync(int bar, BOOL redraw);

  int m_nScrollHei = 12;  // horizontal bar height
  int m_nScrollWid = 12;  // vertical bar width
  CSkinScrollBar m_sbHorz;
  CSkinScrollBar m_sbVert;
  SSCLimitWnd m_wndLimit;
  BOOL m_bOp = FALSE;  // the frame itself scrolls or lays out
  int m_nAngleType = kNoCorner;
  COLORREF m_clrCorner = 0;
  WNDPROC m_funOldProc = nullptr;
  HWND m_hWrapped = nullptr;
  DWORD m_dwTakenStyle = 0;    // WS_BORDER taken from the window
  DWORD m_dwTakenExStyle = 0;  // WS_EX_CLIENTEDGE taken from the window
};

// Wraps the window in a new frame and returns the frame (null when the
// window cannot be wrapped).
extern "C" ZTCONTROLS_API CSkinScrollWnd* SkinWndScroll(CWnd* window);
// Unwraps the window; TRUE, also for a window that is not wrapped.
extern "C" ZTCONTROLS_API BOOL UnskinWndScroll(CWnd* window);
