// CMsgBoxDlgEx: the skinned modal box behind CZTMessageBox (ZTMessageBox.h):
// the caption in its title bar, the text in a white label and one to three
// flat buttons chosen by the low four bits of an MB_ type; its result is
// the platform code of the button pressed, IDCANCEL when it was closed
// otherwise. Built on the controls library's dialog template 2003 (see
// ZtControlsModule), whose resources must be current when it runs (the
// CZTMessageBox functions see to that). UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/button/ZTButton.h"
#include "ZTControls/popup/PopupWindow.h"
#include "platform/mfc/Edit.h"

class ZTCONTROLS_API CMsgBoxDlgEx : public CPopupWindow {
 public:
  // The dialog template of the controls library's resources: a pop-up of
  // 253 x 155 dialog units in 8-point "MS Shell Dlg", with no controls.
  static constexpr UINT IDD = 2003;
  // Control ids (and indices) of the buttons and the label.
  static constexpr UINT kAbortId = 1001;
  static constexpr UINT kCancelId = 1002;
  static constexpr UINT kIgnoreId = 1003;
  static constexpr UINT kNoId = 1004;
  static constexpr UINT kOkId = 1005;
  static constexpr UINT kRetryId = 1006;
  static constexpr UINT kYesId = 1007;
  static constexpr UINT kLabelId = 1008;

  // Fixed sizes of every box.
  static constexpr int kBtnWidth = 64;
  static constexpr int kBtnHeight = 30;
  static constexpr int kMinWidth = 216;
  static constexpr int kMinHeight = 172;

  CMsgBoxDlgEx();
  ~CMsgBoxDlgEx() override;

  BOOL PreTranslateMessage(MSG* msg) override;

  CString m_strText;
  CString m_strCaption;
  CString m_strOkText;       // the OK button's caption when not empty
  UINT m_nType = 0;          // only the low four bits count
  int m_nResult = IDCANCEL;  // what the box returns

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* wnd, UINT ctlColor);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnZTButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Sizes the box to its text and places the label and the shown buttons.
  void Layout();
  CZTButton* MakeButton(UINT id, const wchar_t* caption, bool outlined);

  // OK, Abort, Yes, Retry, No, Ignore, Cancel.
  std::unique_ptr<CZTButton> m_buttons[7];
  std::unique_ptr<CStatic> m_label;
  CFont m_font;                     // the text font (style 1)
  std::vector<CZTButton*> m_shown;  // left to right
  CRect m_rcTitle;                  // the strip that drags the box
};
