// CZTButton: the push button of the whole user interface. An owner-drawn
// child that paints four state images stretched as nine-slice frames, or
// flat state colours, an optional icon and a centred caption, and reports
// every mouse event to its parent with the WM_ZTBUTTON_* messages of
// ControlMessages.h (lParam its index); it sends no WM_COMMAND. The images
// come from the image cache and stay the caller's to give back. Windows
// may derive from it and draw more through CustomDraw. UI thread only.
#pragma once

#include "ZTControls/ZTControlsExport.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"
#include "ztbase/style/StyleFiles.h"

// The colour-set numbers of the skin's button colour table.
using EmButtonStyle = EmButtonClrStyle;

class ZTCONTROLS_API CZTButton : public CWnd {
  DECLARE_DYNAMIC(CZTButton)

 public:
  CZTButton();
  ~CZTButton() override;

  // ---- Creation and placement ----
  // The index becomes `id`; an empty rectangle until placed.
  BOOL CreateEx(DWORD style, CWnd* parent, UINT id);
  using CWnd::CreateEx;
  // A visible child with the four images (current: normal), the caption and
  // the colours; the caller owns the object and deletes it.
  static CZTButton* GetBtnCtrlEx(const wchar_t* text, COLORREF background, COLORREF hoverText, int id,
                                 Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed,
                                 Gdiplus::Image* disabled, CWnd* parent);
  // Moves the top-left corner to `pt` (parent coordinates), keeping the size.
  void MoveToPoint(CPoint pt);
  // Sizes to the caption and the current image (a missing image counts as
  // 0x0): caption width + image width + 4 by image height + 2.
  void MoveWindowEx(CPoint pt);
  // rc as given, or with auto width the larger of caption + 8 and minWidth,
  // anchored at rc's right (or left) edge; returns the width.
  int MoveWindowOnRight(CRect rc, bool autoWidth, int minWidth);
  int MoveWindowOnLeft(CRect rc, bool autoWidth, int minWidth);

  // ---- Appearance (no repaint unless said) ----
  // Repaints when the window exists.
  void SetImageList(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed, Gdiplus::Image* disabled);
  void SetIconImg(Gdiplus::Image* icon, int centred, int dx, int dy, Gdiplus::Image* pressedIcon);
  void SetPureButton(int flat, COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);
  void SetPureTextColor(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF disabled);
  // Flat look of a selected button; repaints.
  void SetBtnCheckedStatus(COLORREF background, COLORREF hoverBackground, COLORREF text, COLORREF hoverText,
                           Gdiplus::Image* icon);
  void SetBtnNormalTextClr(COLORREF color);
  void SetBtnNormalClr(COLORREF color);
  void SetBackColor(COLORREF color);
  void SetBorder(int on, COLORREF color);
  void SetCornorSize(int size);
  void SetDefAlign(int centred, int dx, int dy);
  // The flat colour set of the skin's style table, with the caption colour,
  // corner and border of the style; always true.
  bool SetButtonStyle(EmButtonStyle style);
  // Repaint.
  void SetFont(LOGFONTW font);
  void SetFont(CFont* font);
  // The layout file's font style; a negative style is ignored.
  void SetBtnTextFont(int style);
  void SetButtonText(CString text);
  const CString& GetButtonText() const { return m_strText; }
  // Kept for callers; the button does not show it.
  void SetTipsText(CString text) { m_strTips = text; }
  void SetIndex(int index) { m_nIndex = index; }
  int GetIndex() const { return m_nIndex; }
  int GetCtrlID() { return m_nIndex; }
  void SetHotLight(int value) { m_nHotLight = value; }
  int GetHotLight() const { return m_nHotLight; }
  void EnableCustomDarw(int on) { m_bCustomDraw = on; }
  // Nonzero enables, zero disables (both alike); repaints.
  void EnableButton(int enabled);
  void DisableButton(int enabled);

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Extra drawing of derived buttons, after the frame, icon and border.
  virtual void CustomDraw(CDC* pDC);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  // Sends or posts a notification to the parent: wParam 0, lParam the index.
  LRESULT Notify(UINT message);
  BOOL PostNotify(UINT message);
  void Repaint();
  int CaptionWidth();
  void DrawNineSlice(Gdiplus::Graphics& graphics, const CRect& rc);

  COLORREF m_clrBack = 0;
  COLORREF m_clrTextNormal = 0;
  COLORREF m_clrTextHover = static_cast<COLORREF>(-1);
  COLORREF m_clrTextCurrent = 0;
  COLORREF m_clrTextDisabled = RGB(106, 133, 119);
  COLORREF m_clrTextPressed = static_cast<COLORREF>(-1);
  Gdiplus::Image* m_pImgCurrent = nullptr;
  Gdiplus::Image* m_pImgNormal = nullptr;
  Gdiplus::Image* m_pImgHover = nullptr;
  Gdiplus::Image* m_pImgPressed = nullptr;
  Gdiplus::Image* m_pImgDisabled = nullptr;
  BOOL m_bTracking = TRUE;  // the next move asks for a leave notification
  BOOL m_bPressed = FALSE;
  BOOL m_bHovering = FALSE;
  CString m_strText;
  int m_nIndex = 0;
  LOGFONTW m_font{};
  CString m_strTips;
  RECT m_rcPlace{0, 0, 0, 0};
  BOOL m_bEnabled = TRUE;
  Gdiplus::Image* m_pIcon = nullptr;
  Gdiplus::Image* m_pIconPressed = nullptr;
  BOOL m_bIconCentred = FALSE;
  int m_nIconDx = 0;
  int m_nIconDy = 0;
  BOOL m_bTextCentred = TRUE;
  int m_nTextDx = -1;
  int m_nTextDy = -1;
  int m_nCorner = 2;
  BOOL m_bFlat = FALSE;
  COLORREF m_clrCurrent = 0;
  COLORREF m_clrNormal = 0;
  COLORREF m_clrHover = 0;
  COLORREF m_clrPressed = 0;
  COLORREF m_clrDisabled = 0;
  COLORREF m_clrBorder = 0;
  int m_nHotLight = 0;
  BOOL m_bCustomDraw = FALSE;
  BOOL m_bBorder = FALSE;
};
