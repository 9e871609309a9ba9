// CPopupWindow: the base of every popup window and dialog. A dialog whose
// caption and sizing frame are replaced by a skinned title bar
// (CPopupTitle, control id 1000, GetTitleHeight pixels high), a border of
// the skin's "clrBorder" (none while maximised) and a flat background. The
// title bar's system buttons follow the dialog's own WS_MINIMIZEBOX and
// WS_MAXIMIZEBOX; its close button ends a modal run as a cancel.
//
// A window derives from it as from CDialog: construct it with its template
// id (registered in its module's resources) and parent, chain OnCreate,
// OnSize and OnDestroy to these handlers, and override DrawTitle to draw
// over the title bar. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/title/TitleBar.h"
#include "platform/mfc/Dialog.h"

class CPopupWindow;

// The title bar of a popup: after its logo and title it lets the popup
// draw (CPopupWindow::DrawTitle), in the bar's coordinates.
class ZTCONTROLS_API CPopupTitle : public CTitleBar {
 public:
  explicit CPopupTitle(CPopupWindow* owner) : m_pOwner(owner) {}

 protected:
  void DrawMain(CDC* pDC) override;

  CPopupWindow* m_pOwner;
};

class ZTCONTROLS_API CPopupWindow : public CDialog {
  DECLARE_DYNAMIC(CPopupWindow)

 public:
  static constexpr int kDefaultTitleHeight = 35;
  static constexpr UINT kTitleBarId = 1000;

  CPopupWindow();
  CPopupWindow(UINT templateId, CWnd* parent);
  ~CPopupWindow() override;

  // The title height, 35 when not set (0 or less).
  int GetTitleHeight() const;
  // Takes effect at the next WM_SIZE.
  void SetTitleHeight(int height) { m_nTitleHeight = height; }
  CTitleBar* GetTitleBar() const { return m_pTitle.get(); }
  // Sets the title bar's title and repaints it.
  void SetTitleText(CString text);
  // True draws the title bar's dividing line; repaints it.
  void HideDividingLine(bool shown);
  void SetDividingLine(int width, COLORREF color);
  // True hides the title bar's logo, false shows it.
  void CancleMxtLogo(bool cancel);
  // Extra drawing over the title bar, after its logo and title; empty here.
  virtual void DrawTitle(CTitleBar* title, CDC* pDC);

 protected:
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  // The border in the skin's colour, unless maximised.
  void PaintFrame();

  COLORREF m_clrBack = RGB(232, 234, 237);
  // Lives as long as the popup, so a popup may be shown again after it closed.
  std::unique_ptr<CPopupTitle> m_pTitle;
  int m_nTitleHeight = 0;
  int m_nBorder = 1;
  CSkinImage m_pLogo;

 private:
  void Init();
};
