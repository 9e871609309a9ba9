// CZTSpin: the numeric spin box of the settings windows. A plain child that
// holds a skinned edit (the value) and two flat buttons that step it up
// and down, laid out either with the buttons stacked at the right (style
// 1, the default) or with "-" at the left and "+" at the right (style 2).
// It paints only its own background; its children paint themselves. It
// posts WM_SPINVALUE_CHANGED (wParam 0, lParam its index) to its parent at
// creation, after every step and range change, and when its edit reports a
// key. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/edit/EditEx.h"
#include "platform/mfc/Wnd.h"

class ZTCONTROLS_API CZTSpin : public CWnd {
  DECLARE_DYNAMIC(CZTSpin)

 public:
  // The ids of the children, in creation order.
  static constexpr UINT kUpButtonId = 1000;
  static constexpr UINT kDownButtonId = 1001;
  static constexpr UINT kEditId = 1002;

  CZTSpin();
  ~CZTSpin() override;

  // Creates the window (default class, empty rectangle) with the decimals
  // of its value (0 makes an integer spin); the index becomes `id`.
  int CreateEx(DWORD style, CWnd* parent, UINT id, unsigned int decimals);
  using CWnd::CreateEx;

  // 2: "-" left and "+" right; any other: stacked at the right. Lays out again.
  void SetStyle(int style);
  // Clamps the value into [low, high], written with the spin's decimals.
  void SetRange(float low, float high);
  void SetSpinText(const CString& text);
  // The edit's text; empty when the edit has a range and the text lies outside it.
  void GetSpinText(CString& text);
  void SetBackColor(COLORREF color) { m_clrBack = color; }
  // Kept; the spin does not paint text.
  void SetTextColor(COLORREF normal, COLORREF hover);
  void SetTextGrayColor(COLORREF color) { m_clrTextGray = color; }
  // Repaint only; the arguments are not kept.
  void SetImageList(Gdiplus::Image* normal, Gdiplus::Image* hover, Gdiplus::Image* pressed, Gdiplus::Image* disabled);
  void SetFont(CFont* font);
  // Nonzero enables the window, zero disables it; DisableSpin also repaints.
  void EnableSpin(int enabled);
  void DisableSpin(int enabled);
  void EnableCustomDarw(int on) { m_bCustomDraw = on; }
  int GetIndex() const { return m_nIndex; }

  CZTButton* GetUpButton() { return m_pUp.get(); }
  CZTButton* GetDownButton() { return m_pDown.get(); }
  CEditEx* GetEdit() { return m_pEdit.get(); }

 protected:
  // Extra drawing of derived spins; the spin itself never calls it.
  virtual void CustomDraw(CDC* pDC);

  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKeyDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  std::unique_ptr<CZTButton> MakeButton(UINT id, int index);
  void Layout();
  void Step(bool up);
  void NotifyChanged();

  int m_nIndex = 0;
  COLORREF m_clrBack = RGB(0, 0, 0);
  COLORREF m_clrText = 0;
  COLORREF m_clrTextHover = 0;
  COLORREF m_clrTextGray = 0;
  unsigned int m_nDecimals = 0;
  float m_fLow = 0;
  float m_fHigh = 0;
  int m_bRangeSet = 0;
  int m_nStyle = 1;
  UINT m_nNextId = kUpButtonId;
  int m_bEnabled = 1;
  int m_bCustomDraw = 0;
  std::unique_ptr<CZTButton> m_pUp;
  std::unique_ptr<CZTButton> m_pDown;
  std::unique_ptr<CEditEx> m_pEdit;
};
