// CTradeLoginDlg: the modal trade-account login of a user who is logged in
// to the quote service. Each attempt first fetches the trade link's AES key
// and vector from the key service with the quote token (synchronously),
// then checks the typed account (ten digits) and password and logs in
// through CTradeApi; on success it stores the account record with its
// history, sets the trade system window's account and password, calls
// CTrader::Init and ends with IDOK. The form can give way to the deal page
// ("忘记密码"), which hands back with its command "qw://dealLogin".
//
// InstallLoginOpener makes CTrader::Login run this dialog. Threading: UI
// thread; the login reply arrives on the trading client's thread and is
// posted to the dialog, which drops it when it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/droplist/DropListPanel.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/picture/ZTPicture.h"
#include "ZTControls/popup/PopupWindow.h"
#include "protocol/base.pb.h"
#include "ztwnd/ZtWndExport.h"

class CZtCefBrowser;

class ZTWND_API CTradeLoginDlg : public CPopupWindow {
  DECLARE_DYNAMIC(CTradeLoginDlg)

 public:
  static constexpr UINT kAccountEdit = 1002;
  static constexpr UINT kPasswordEdit = 1003;
  static constexpr UINT kRememberBox = 1004;
  static constexpr UINT kLoginBtn = 1005;
  static constexpr UINT kArrowBtn = 1006;
  static constexpr UINT kProxyBtn = 1007;
  static constexpr UINT kBrowserId = 1011;
  static constexpr int kWidth = 454;
  static constexpr int kHeight = 284;
  // The most names the history keeps after a login.
  static constexpr size_t kHistoryLimit = 51;
  // Posted by the login callback to the dialog: lParam the key of an owned
  // std::shared_ptr<ztproto::BaseMsg>, the reply.
  static constexpr UINT WM_TRADELOGIN_REPLY = 11073;

  // The element rectangles in client coordinates, T the title height and
  // a the height of the arrow picture.
  struct Layout {
    CRect picture, accountBox, userIcon, accountEdit, arrowBtn, historyList, openAccount;
    CRect passwordBox, lockIcon, passwordEdit, forgetPassword, rememberBox, loginBtn, tip, browser;
    CRect proxyBtn;  // in the title bar's coordinates
  };
  static Layout ComputeLayout(int titleHeight, int arrowHeight);

  CTradeLoginDlg();
  ~CTradeLoginDlg() override;

  // CTrader::Login runs this dialog from now on.
  static void InstallLoginOpener();

  // Both run with the templates of the ztwnd module, whoever calls; Create
  // makes the dialog modeless on its template (IDD_TRACKING_CROSS_INFO_DLG).
  INT_PTR DoModal() override;
  BOOL Create(UINT templateId, CWnd* parent) override;
  using CPopupWindow::Create;

  // ---- State, for the tests ----
  const CString& GetTip() const { return m_strTip; }
  bool ControlsEnabled() const { return m_bEnabled; }
  bool PageShown() const;
  const std::vector<CString>& GetHistory() const { return m_vecHistory; }
  const Layout& GetLayout() const { return m_layout; }
  CEditEx* GetAccountEdit() const { return m_pAccountEdit.get(); }
  CEditEx* GetPasswordEdit() const { return m_pPasswordEdit.get(); }
  CCheckEx* GetRememberBox() const { return m_pRememberBox.get(); }
  CZTButton* GetLoginButton() const { return m_pLoginBtn.get(); }
  CZTButton* GetProxyButton() const { return m_pProxyBtn.get(); }
  CDropListPanel* GetHistoryList() const { return m_pHistoryList.get(); }
  CZtCefBrowser* GetBrowser() const { return m_pBrowser.get(); }

 protected:
  void OnOK() override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg LRESULT OnZTButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoginOk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoginReply(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCheckChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeforeBrowse(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBrowserResize(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKillFocus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditSetFocus(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDropListSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTitleButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryPaste(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateControls();
  void LoadHistory();
  void FillHistoryList();
  void PlaceControls();
  // Both edits, the login and the proxy button.
  void EnableControls(bool enabled);
  void SetTip(const CString& tip);
  // True when the trading client holds the key and vector; otherwise the tip says why.
  bool FetchKey();
  void ApplyLoginReply(const ztproto::BaseMsg& reply);
  // The form (edits, box, buttons) or the deal page in its place.
  void ShowForm(bool form);
  void DropPendingLogin();
  void RunProxySetting();

  Layout m_layout;
  std::shared_ptr<CZTPicture> m_pUserIcon;
  std::shared_ptr<CZTPicture> m_pLockIcon;
  std::shared_ptr<CZTPicture> m_pPicture;
  std::unique_ptr<CDropListPanel> m_pHistoryList;
  std::unique_ptr<CEditEx> m_pAccountEdit;
  std::unique_ptr<CEditEx> m_pPasswordEdit;
  std::unique_ptr<CCheckEx> m_pRememberBox;
  std::unique_ptr<CZTButton> m_pLoginBtn;
  std::unique_ptr<CZTButton> m_pArrowBtn;
  std::unique_ptr<CZTButton> m_pProxyBtn;
  std::unique_ptr<CZtCefBrowser> m_pBrowser;
  // Skin images of the cache, given back on destroy.
  std::vector<CSkinImage> m_vecImages;
  COLORREF m_clrBorder = 0;
  int m_nArrowHeight = 0;
  bool m_bHoverForget = false;
  bool m_bHoverOpen = false;
  bool m_bEnabled = true;
  bool m_bAccountFocus = false;
  bool m_bPasswordFocus = false;
  CString m_strTip;
  std::string m_strPageUrl;
  std::vector<CString> m_vecHistory;  // newest first
  std::uint64_t m_nLoginReqId = ~std::uint64_t{0};
};
