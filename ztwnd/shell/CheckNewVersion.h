// CCheckNewVersion: the notice that a newer release is offered, with its
// version and description; "升级" ends the modal run with IDOK (the caller
// then opens the download), "取消" with IDCANCEL. UI thread only.
#pragma once

#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CCheckNewVersion : public CPopupWindow {
 public:
  static constexpr UINT kUpgradeId = 1000;
  static constexpr UINT kCancelId = 1001;
  static constexpr UINT kEditId = 1002;
  static constexpr int kWidth = 415;
  static constexpr int kHeight = 310;

  CCheckNewVersion();
  CCheckNewVersion(UINT templateId, CWnd* parent);
  ~CCheckNewVersion() override;

  void SetNewVersion(CString version) { m_strVersion = std::move(version); }
  void SetNewVersionDes(CString description) { m_strDescription = std::move(description); }

 protected:
  void PreSubclassWindow() override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg LRESULT OnZTButtonUp(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Centres the window on the screen at its fixed size and places the children.
  void Resize();

  CString m_strVersion;
  CString m_strDescription;
  std::unique_ptr<CZTButton> m_pUpgrade;
  std::unique_ptr<CZTButton> m_pCancel;
  std::unique_ptr<CEditEx> m_pEdit;
};
