// CZoomCtrlWnd: the thin strip between two panes of the main window with one
// arrow button that collapses or restores the neighbouring info area. Type 0
// (between the main area and the right-hand info column) switches that
// column on every list and detail page at once; type 1 (above the lower info
// area of the contract-details page) switches that area. The state lives in
// the navigation steps, so it follows the page history; the arrow follows
// every step change. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Wnd.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/StepConf.h"

class ZTWND_API CZoomCtrlWnd : public CWnd {
 public:
  enum EmType { kLeftRight = 0, kUpDown = 1 };
  static constexpr UINT kButtonId = 1001;
  static constexpr int kButtonLength = 80;

  CZoomCtrlWnd();
  explicit CZoomCtrlWnd(EmType type);
  ~CZoomCtrlWnd() override;

  // Each inverts one flag of the step and returns its new value.
  static bool Set_OPTIONAL_LIST_HorStatus(STEP_CONF& step);
  static bool Set_CONTRACT_LIST_HorStatus(STEP_CONF& step);
  static bool Set_CONTRACT_DETAILS_HorStatus(STEP_CONF& step);
  static bool Set_DEAL_DETAILS_HorStatus(STEP_CONF& step);
  static bool Set_CONTRACT_DETAILS_VertStatus(STEP_CONF& step);

  EmType GetType() const { return m_emType; }
  CZTButton* GetButton() const { return m_pButton.get(); }
  // The arrow shown now: one of the images of GetArrows().
  Gdiplus::Image* GetArrow() const { return m_pArrow; }
  // "left", "right", "up", "down", each null when it did not load.
  const std::vector<CSkinImage>& GetArrows() const { return m_vecImages; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSswmSsbuttonexButtonup(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  enum Arrow { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
  // Type 0: "right" when the column is shown; type 1: "down" when the lower
  // area is shown.
  void ShowArrow(bool shown);

  std::unique_ptr<CZTButton> m_pButton;
  CRect m_rcButton;
  std::vector<CSkinImage> m_vecImages;
  COLORREF m_clrBackground = 0;
  COLORREF m_clrButtonBack = 0;
  EmType m_emType = kLeftRight;
  Gdiplus::Image* m_pArrow = nullptr;
};
