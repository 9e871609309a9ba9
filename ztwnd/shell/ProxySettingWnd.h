// CProxySettingWnd: the modal dialog in which the user edits the proxy
// record of "config.json": whether a proxy is used, its protocol, address,
// port, user and password. Each opening loads the stored record afresh;
// "确定" stores what the dialog shows and ends with IDOK, "取消" and the
// title bar's close end with IDCANCEL and store nothing. No link of the
// client reads the record.
//
//   CProxySettingWnd dlg(0, this);
//   dlg.SetTitleText(L"代理设置");
//   if (dlg.DoModal() == IDOK) ...
//
// Sizes come from the trade skin ("skin.ini", loaded here when no window
// loaded it yet). UI thread only.
#pragma once

#include <array>
#include <memory>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/popup/PopupWindow.h"
#include "ztbase/config/ConfigFile.h"
#include "ztwnd/ZtWndExport.h"

class ZTWND_API CProxySettingWnd : public CPopupWindow {
  DECLARE_DYNAMIC(CProxySettingWnd)

 public:
  static constexpr UINT kOkId = 1000;
  static constexpr UINT kCancelId = 1001;
  static constexpr UINT kUseProxyId = 1002;
  static constexpr UINT kFirstProtocolId = 1003;  // HTTP, SOCK4, SOCKET4A, SOCK5: protocols 0 to 3
  static constexpr int kProtocols = 4;
  static constexpr UINT kAddressId = 1007;
  static constexpr UINT kPortId = 1008;
  static constexpr UINT kUserId = 1009;
  static constexpr UINT kPasswordId = 1010;

  // The address edit's rule: digits and points only.
  class ZTWND_API CIpChecker : public CEditCheckerBase {
   public:
    int IsAcceptChar(UINT ch) override;
  };

  // Every control's rectangle (client coordinates) for a client of
  // width x height under a title of `title` pixels, from the trade skin.
  struct Layout {
    CRect useProxy;
    std::array<CRect, kProtocols> protocols;
    CRect addressLabel, address, colonLabel, port;
    CRect userLabel, user, passwordLabel, password;
    CRect ok, cancel;
  };
  static Layout ComputeLayout(int width, int height, int title);

  // `unused` is not consulted: the dialog always has its own template.
  CProxySettingWnd(UINT unused, CWnd* parent);
  ~CProxySettingWnd() override;

  // Runs with the templates of the ztwnd module, whoever calls.
  INT_PTR DoModal() override;

  // The record as the dialog holds it now (the edits are read on "确定").
  const TProxyInfo& GetProxyCopy() const { return m_info; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg LRESULT OnCheckBoxChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonMove(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonLeave(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateButtons();
  void CreateBoxes();
  void CreateEdits();
  // The protocol boxes and the edits follow the "使用代理" box.
  void EnableProxyControls(bool enable);
  void PlaceControls();
  // Puts the edits' texts into the copy, then stores it.
  void Store();

  TProxyInfo m_info;
  std::unique_ptr<CZTButton> m_pOk;
  std::unique_ptr<CZTButton> m_pCancel;
  std::unique_ptr<CCheckEx> m_pUseProxy;
  std::array<std::unique_ptr<CCheckEx>, kProtocols> m_pProtocols;
  std::unique_ptr<CEditEx> m_pAddress;
  std::unique_ptr<CEditEx> m_pPort;
  std::unique_ptr<CEditEx> m_pUser;
  std::unique_ptr<CEditEx> m_pPassword;
};
