// CCheckEx: the check box of the skinned windows. A child window that draws
// a box image for its state (unchecked or checked, each enabled or
// disabled), followed by a caption or by a second image, toggles on a
// click (button down and up inside it) and sends WM_CHECKEX_CHANGED to its
// parent. The four box images are references of the image cache that the
// check box holds and gives back; the second image stays the caller's. A
// missing image counts as 0x0. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"

class ZTCONTROLS_API CCheckEx : public CWnd {
  DECLARE_DYNAMIC(CCheckEx)

 public:
  CCheckEx();
  ~CCheckEx() override;

  // A visible child with tab stop and an empty rectangle, of the
  // framework's default window class.
  virtual int Create(CWnd* parent, UINT id);
  using CWnd::Create;
  // A shown check box whose index is the id; the caller owns it and gives
  // it its images before it is painted. Null on failure.
  static CCheckEx* GetCheckExCtrl(int checked, const CString& caption, COLORREF background, UINT id, CWnd* parent);

  // Each image that is not null replaces the one held before, which goes
  // back to the cache (unless it is the same image again).
  void SetImageEx(Gdiplus::Image* unchecked, Gdiplus::Image* checked, Gdiplus::Image* uncheckedDisabled,
                  Gdiplus::Image* checkedDisabled);
  // With the switch on, `image` is drawn instead of the caption.
  void SetImgCheckFlag(int on, Gdiplus::Image* image);
  // Repaints; the parent is not told.
  void SetValue(int checked);
  int GetValue() const { return m_nChecked; }
  // No repaint.
  void SetString(const CString& caption) { m_strCaption = caption; }
  CString GetString() const { return m_strCaption; }
  void SetFont(LOGFONTW& font) { m_lfFont = font; }
  using CWnd::SetFont;
  void SetBkColorEx(COLORREF color) { m_clrBack = color; }
  void SetTextColorEx(COLORREF color) { m_clrText = color; }
  // The caption colour while disabled (switched on by the call).
  void SetGrayColor(COLORREF color);
  void SetItemData(const CString& data) { m_strItemData = data; }
  CString GetItemData() const { return m_strItemData; }
  void SetIndex(int index) { m_nIndex = index; }
  int GetIndex() const { return m_nIndex; }
  // Sizes the window to the box and the caption (or second image) and
  // places it at the point (parent coordinates); repaints.
  void MoveWindowEx(CPoint pt);
  void MoveWindowEx(int x, int y) { MoveWindowEx(CPoint(x, y)); }
  CRect GetWindowRectEx() const { return m_rcWindow; }

 protected:
  // Registers the window class "CheckEx" unless it exists; Create does not use it.
  int RegisterWindowClass();
  // The caption's size in the caption font.
  CSize CaptionSize(CDC* dc);

  // Enabling and sizing repaint nothing of their own.
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  CString m_strCaption;
  int m_nChecked = 0;
  int m_nIndex = 0;
  CSkinImage m_pUnchecked;
  CSkinImage m_pChecked;
  CSkinImage m_pUncheckedDisabled;
  CSkinImage m_pCheckedDisabled;
  CRect m_rcWindow{0, 0, 0, 0};
  COLORREF m_clrBack = RGB(0, 0, 0);
  COLORREF m_clrText = RGB(0, 0, 0);
  COLORREF m_clrGray = RGB(64, 64, 64);
  int m_bGray = 0;
  CString m_strItemData;
  int m_bPressed = 0;
  int m_bImgCheck = 0;
  Gdiplus::Image* m_pCheckImage = nullptr;
  LOGFONTW m_lfFont{};
};
