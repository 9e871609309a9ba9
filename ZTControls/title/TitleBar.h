// CTitleBar: the skinned caption strip at the top of the borderless
// windows. A child that paints its background, a logo, the title and a
// dividing line; owns the minimise, maximise/restore and close buttons
// (shown by the parent's WS_MINIMIZEBOX and WS_MAXIMIZEBOX); drags its
// parent when pressed and maximises or restores it on a double click; and
// hosts buttons the owner adds by index, with balloon tips. The system
// buttons reach the parent as WM_SYSCOMMAND, every other button as
// WM_TITLEBAR_BUTTONUP (ControlMessages.h). Subclasses draw more through
// DrawMain. The logo and the added buttons stay the caller's. UI thread only.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/tip/ZTInfoTip.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"

class ZTCONTROLS_API CTitleBar : public CWnd {
  DECLARE_DYNAMIC(CTitleBar)

 public:
  // Indices (and control ids 1000 + index) of the system buttons.
  static constexpr int kMinimize = 0;
  static constexpr int kMaximize = 1;
  static constexpr int kClose = 2;
  static constexpr UINT kFirstSysBtnId = 1000;
  // Width of a system button, and its height with no dividing line.
  static constexpr int kSysBtnSize = 34;

  CTitleBar();
  ~CTitleBar() override;

  // Logo and title, with the title's font (style 5) in black.
  virtual void DrawTitle(CDC* pDC);
  // Drawn after the title; empty here.
  virtual void DrawMain(CDC* pDC);
  BOOL PreTranslateMessage(MSG* msg) override;

  // ---- Look (no repaint unless said) ----
  void SetTitleText(CString text) { m_strTitle = text; }
  const CString& GetTitleText() const { return m_strTitle; }
  // Shows or hides the logo (the title then starts at the logo's place).
  void SetDrawTitle(bool show) { m_bShowLogo = show; }
  void SetTitleIcon(Gdiplus::Image* logo) { m_pLogo = logo; }
  // The logo's x; -1 means 7.
  void SetLogoPos(int x) { m_nLogoPos = x; }
  void SetBackColor(COLORREF color) { m_clrBack = color; }
  COLORREF GetBackColor() const { return m_clrBack; }
  // True draws the line along the bottom edge; repaints.
  void HideDividingLine(bool shown);
  void SetDividingLine(int width, COLORREF color);

  // ---- Added buttons, by the owner's index (use 3 and up: 0 to 2 act as
  // the system buttons) ----
  // Registers a button the caller made as a child of the bar and keeps
  // owning; a null button or a known index is ignored.
  void AddBtn(int index, CZTButton* button);
  void ShowBtn(int index, int show);
  // Where the button goes (bar coordinates); the layout runs again.
  void SetBtnRc(int index, CRect rc);
  void SetBtnToolTip(int index, CString text);
  void RemoveToolTip(int index);

  // A system button (kMinimize, kMaximize, kClose); null before creation.
  CZTButton* GetSysBtn(int index) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnZTButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnZTButtonUp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // The parent's style (0 without a parent).
  DWORD ParentStyle() const;
  bool ParentZoomed() const;
  void Repaint();
  // The height left for the title and the buttons above the line.
  int UsableHeight(int height) const;

  struct TAddedBtn {
    CZTButton* button = nullptr;
    CRect rc;
  };

  // The six window images, in creation order.
  enum EmWindowImage { kImgMaximize, kImgMinimize, kImgRestore, kImgClose, kImgMinimizeOff, kImgMaximizeOff };

  CZTInfoTip m_tip;
  CString m_strTitle;
  COLORREF m_clrBack = 0;
  std::array<std::unique_ptr<CZTButton>, 3> m_sysBtns;
  std::array<CSkinImage, 6> m_windowImgs;
  Gdiplus::Image* m_pLogo = nullptr;
  std::map<int, TAddedBtn> m_addedBtns;
  bool m_bShowLogo = true;
  int m_nLogoPos = -1;
  std::array<CSkinImage, 3> m_closeImgs;  // normal, hover, pressed
  bool m_bLineShown = false;
  int m_nLineWidth = 1;
  COLORREF m_clrLine = RGB(196, 199, 204);
};
