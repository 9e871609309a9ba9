// CSkinScrollBar: a scroll bar drawn from the skin's twelve scroll-bar
// pictures (arrows, track, thumb caps and middle in a normal, hover and
// pressed look) instead of the platform's grey one. It keeps its own
// scroll information (SBM_SETSCROLLINFO / SBM_GETSCROLLINFO) and tells its
// parent what the user does: WM_VSCROLL or WM_HSCROLL (lParam the bar) for
// page presses, their 500 ms then 100 ms repeat and thumb drags, and
// WM_SKINSCROLL_TRACK (ControlMessages.h) when a drag starts and ends.
// The arrows are drawn but act as the page area under them. A horizontal
// bar draws rotated copies of its own; the cached pictures stay upright.
// UI thread only.
#pragma once

#include <array>
#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

class ZTCONTROLS_API CSkinScrollBar : public CScrollBar {
  DECLARE_DYNAMIC(CSkinScrollBar)

 public:
  // Picture slots: arrows and track, then the start caps, middles and end
  // caps of the thumb in the three looks.
  enum : int { kUp = 0, kTrack = 1, kDown = 2, kStartCap = 3, kMiddle = 6, kEndCap = 9, kImageCount = 12 };
  // Thumb looks.
  enum : int { kLookNormal = 0, kLookHover = 1, kLookPressed = 2 };
  // Timers: the first repeat of a held page press, then every further one.
  static constexpr UINT_PTR kDelayTimer = 200;
  static constexpr UINT_PTR kRepeatTimer = 100;
  static constexpr int kMinThumb = 30;

  // Takes the pictures from the image cache.
  CSkinScrollBar();
  ~CSkinScrollBar() override;

  BOOL IsVertical() const;
  // The bar's thickness across: the width of the thumb's middle picture (20
  // without pictures).
  int GetScrollWidth() const { return m_nThickness; }
  void SetBackColor(COLORREF color) { m_clrBk = color; }

  // Geometry along the bar: the thumb's length (0 when none is drawn) and
  // where it starts.
  int GetThumbLength() const;
  int GetThumbStart() const;
  BOOL IsDragging() const { return m_bDrag; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  // The scroll code of the area under a client point: SB_PAGEUP,
  // SB_THUMBTRACK or SB_PAGEDOWN; -1 for negative coordinates.
  int HitTest(CPoint point) const;
  // The area of a scroll code (SB_PAGEUP, SB_THUMBTRACK, SB_PAGEDOWN).
  CRect GetRect(UINT part) const;
  void DrawSpan(Gdiplus::Graphics& graphics);
  void DrawThumb(Gdiplus::Graphics& graphics, int look);
  void ReleaseMemDC();
  // Invalidates, erases and repaints at once.
  void Redraw();

 private:
  // The picture of a slot as this bar draws it (its rotated copy on a
  // horizontal bar).
  Gdiplus::Image* Picture(int slot);
  // Draws a picture at `along` for `length` pixels on the bar, `across` from
  // its side for `thick` pixels.
  void Put(Gdiplus::Graphics& graphics, int slot, int along, int length, int across, int thick);
  // The bar's own coordinates of a rectangle given along and across it.
  CRect Oriented(int alongStart, int alongEnd, int acrossStart, int acrossEnd) const;
  int Along(CPoint point) const { return IsVertical() ? point.y : point.x; }
  int ThumbPosition() const;
  bool CanDrag() const;
  void Notify(int code, int pos);
  void Pick(CPoint point);

  int m_nLength = 0;  // along the bar
  SCROLLINFO m_si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, -1};
  BOOL m_bDrag = FALSE;
  CPoint m_ptDrag{0, 0};
  int m_nDragPos = 0;
  int m_nClickPart = -1;
  int m_nHoverPart = -1;
  bool m_bRepeating = false;
  bool m_bPressedLeft = false;
  int m_bTracking = 0;
  int m_nThumbLook = kLookNormal;  // outside a drag
  std::array<CSkinImage, kImageCount> m_images;
  std::array<std::unique_ptr<Gdiplus::Image>, kImageCount> m_rotated;  // horizontal bars only
  int m_nThickness = 20;
  int m_nArrowOffset = 0;
  std::unique_ptr<CDC> m_memDC;
  CBitmap m_memBitmap;
  HGDIOBJ m_hOldBitmap = nullptr;  // a handle: temporary wrappers do not outlive the message
  COLORREF m_clrBk = 0;
};
