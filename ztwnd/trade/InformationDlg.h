// CInformationDlg: the notice dialog, a modal popup on template 2011 with
// the notice's title in its title bar and its text in a read-only box.
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CInformationDlg : public CPopupWindow {
  DECLARE_DYNAMIC(CInformationDlg)

 public:
  static constexpr UINT kTextId = 1001;
  static constexpr UINT kCloseId = 1001;

  explicit CInformationDlg(CWnd* parent = nullptr);
  ~CInformationDlg() override;

  // Both before the dialog runs; the text's lines end in "\r\n".
  void SetNotice(CString text, CString title);
  CEditEx* GetTextBox() const { return m_pText.get(); }
  const CString& GetNoticeTitle() const { return m_strTitle; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strText;
  CString m_strTitle;
  std::unique_ptr<CEditEx> m_pText;
  std::unique_ptr<CZTButton> m_pClose;
};
