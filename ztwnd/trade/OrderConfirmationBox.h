// COrderConfirmationBox: the small modal box that asks the user to confirm
// a trading action: a title, a content area its caller paints, and the
// confirm and cancel buttons (sizes, margins and font from the trade skin).
// DoModal gives IDOK when confirm is pressed and IDCANCEL for cancel; each
// acts on the press, not the release.
//   COrderConfirmationBox box;
//   box.SetTitleText(L"下单确认");
//   box.SetContentPainter([&](CDC* dc, int l, int t, int r, int b) { ... });
//   if (box.DoModal() == IDOK) ...
// UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "ZTControls/button/ButtonFace.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/WndHelpers.h"

class ZTWND_API COrderConfirmationBox : public CPopupWindow {
 public:
  // Paints the content area (left, top, right, bottom) into the box's buffer.
  using ContentPainter = std::function<void(CDC* dc, int left, int top, int right, int bottom)>;

  static constexpr UINT kConfirmId = 1001;
  static constexpr UINT kCancelId = 1002;
  static constexpr COLORREF kBlue = zt_controls::kTradeBlue;
  static constexpr COLORREF kWhite = RGB(255, 255, 255);

  // Modal to the top-level window of `parent` (the main window when null).
  explicit COrderConfirmationBox(CWnd* parent = nullptr);
  ~COrderConfirmationBox() override;

  // IDOK or IDCANCEL, by the button pressed.
  INT_PTR DoModal() override;
  // Set before DoModal.
  void SetContentPainter(ContentPainter painter) { m_painter = std::move(painter); }
  void SetConfirmText(CString text) { m_strConfirm = text; }
  void SetCancelText(CString text) { m_strCancel = text; }

  CZTButton* GetConfirmButton() const { return m_pConfirm.get(); }
  CZTButton* GetCancelButton() const { return m_pCancel.get(); }
  const CRect& GetConfirmRect() const { return m_rcConfirm; }
  const CRect& GetCancelRect() const { return m_rcCancel; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonMove(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonLeave(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Cancel at the skin's margins from the bottom right, confirm to its left.
  void LayoutButtons();
  void SetCancelTextColour(COLORREF colour);

  ContentPainter m_painter;
  std::unique_ptr<CZTButton> m_pConfirm;
  CRect m_rcConfirm;
  std::unique_ptr<CZTButton> m_pCancel;
  CRect m_rcCancel;
  COLORREF m_clrContent = kWhite;
  CString m_strConfirm = L"确定";
  CString m_strCancel = L"取消";
};
