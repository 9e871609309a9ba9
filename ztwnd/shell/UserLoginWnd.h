// CUserLoginWnd: the modal quote-account login window (460 x 460, topmost,
// rounded). A user logs in with an account and password, as a guest, or
// through WeChat or Weibo confirmed in the default browser. A login that
// succeeds stores the account record, asks the client store for the static
// codes, tells "ztclientDlg", "navigationWnd" and "titleWnd" the event
// "QuoteLoginEvent" over the command bus and ends the run with IDOK;
// closing it ends with IDCANCEL.
//
//   CUserLoginWnd login(IDD_SURPLUS_LOSS_WND, parent);
//   if (login.DoModal() == IDOK) ...   // logged in (see ZtCfg::GetUserInfo)
//
// Threading: UI thread only. The login reply (a data-centre thread) and the
// external-account result (the poller's thread) are posted to the window
// as owned payloads; a reply that comes after the 15000 ms bound, or after
// the window is gone, is dropped. No password or token is logged.
#pragma once

#include <memory>
#include <string>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/check/CheckEx.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/edit/EditEx.h"
#include "ZTControls/picture/ZTPicture.h"
#include "platform/mfc/Dialog.h"
#include "protocol/user.pb.h"
#include "ztbase/config/Accounts.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/shell/ThirdLoginPoller.h"

class CDataCenter;

namespace google::protobuf {
class Message;
}

class ZTWND_API CUserLoginWnd : public CDialog {
  DECLARE_DYNAMIC(CUserLoginWnd)

 public:
  // Child ids (1006 to 1008 are commands without a control).
  static constexpr UINT kCloseId = 1000;
  static constexpr UINT kMinimiseId = 1001;
  static constexpr UINT kAccountId = 1002;
  static constexpr UINT kPasswordId = 1003;
  static constexpr UINT kRememberId = 1004;
  static constexpr UINT kLoginId = 1005;
  static constexpr UINT kWeixinCmd = 1006;
  static constexpr UINT kWeiboCmd = 1007;
  static constexpr UINT kQqCmd = 1008;
  static constexpr UINT kProxyId = 1009;
  // Timers: no login reply, no external-account result.
  static constexpr UINT_PTR kReplyTimer = 1;
  static constexpr UINT_PTR kThirdTimer = 2;
  static constexpr UINT kReplyTimeoutMs = 15000;
  static constexpr UINT kThirdTimeoutMs = 90000;
  static constexpr int kSize = 460;
  // Posted to the window: wParam the request id, lParam an owned
  // ztproto::BaseMsg; and lParam an owned external-account result.
  static constexpr UINT WM_LOGIN_REPLY = 11090;
  static constexpr UINT WM_THIRD_LOGIN_RESULT = 11091;

  // The fixed places of the window's elements (client coordinates).
  struct Areas {
    CRect logo, minimise, close, accountBox, userIcon, account, signUp;
    CRect passwordBox, lockIcon, password, forgot, remember, rememberText, tourist, login, tip;
    CRect others, weixin, weibo, qq, proxy;
  };

  CUserLoginWnd(UINT templateId, CWnd* parent);
  ~CUserLoginWnd() override;

  // Runs with the templates of the ztwnd module, whoever calls.
  INT_PTR DoModal() override;

  // The notices of a successful login: the store's static codes, then the
  // event to the three targets in order.
  void NotifyAll();
  // The external-account result, on the UI thread.
  void RspThirdpartyLogin(TUserInfo info, bool success, std::wstring message);

  // Sets the tip and repaints its line; before the window runs, the tip it
  // opens with (the session's login that the server refused).
  void SetTip(const std::wstring& tip);

  const Areas& GetAreas() const { return m_areas; }
  const std::wstring& GetTipText() const { return m_strTip; }
  // The poller, for tests that shorten its period.
  CThirdLoginPoller& GetThirdLogin() { return m_thirdLogin; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

  // ---- Steps ----
  void ReadLayout();
  void CalcChildElemArea();
  void LoadElemImage();
  void DrawMxtLogoAndBk(CDC* pDC, const CRect& client);
  void DrawTipInfoImage(CDC* pDC);
  void DrawEditArea(CDC* pDC);
  void DrawAllText(CDC* pDC);
  void DrawString(CDC* pDC, const std::wstring& text, const CRect& rc, COLORREF color, int hAlign);
  bool ProcessPcLogin();
  bool ProcessWxLogin();
  bool ProcessWbLogin();
  bool ProcessQqLogin();
  bool ProcessTouristLogin();
  bool ProcessSignUp();
  bool ProcessForgetPsw();
  bool ProcessProxySetting();
  void ShowTipInfo(bool show);
  bool ReadUserInfoFromCfg(std::wstring& user, std::wstring& password);
  void EnableAllChildWnd(bool enable);
  void WriteCfg(const ztproto::UserLoginRsp& rsp);
  bool CheckConStatus();
  static std::string GetCurrTimeStr();
  // Sends the login; the request id, or -1 when it was not sent.
  virtual int ReqLogin(ztproto::UserLoginReq req);
  // The login reply on the UI thread: `msg` is the received BaseMsg.
  virtual void RspLogin(int reqId, google::protobuf::Message* msg);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseHover(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnCustomButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCheckBoxChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditGetFocuse(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKillFocuse(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoginSuccess(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoginReply(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnThirdLoginResult(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateTitleButtons();
  void CreateEdits();
  void CreateButtons();
  // Timer 1's end of a password login: the reply is withdrawn.
  void LoginTimedOut();
  void WithdrawLogin();
  bool StartThirdLogin(const wchar_t* key, const wchar_t* tip);
  void StopThirdLogin();
  void Drag(CPoint point);
  void StoreRecord(const TUserInfo& info);
  std::wstring AccountText() const;

  // Pictures: logo, tip icon, user icon, lock icon, divider, background, WeChat, Weibo.
  std::shared_ptr<CZTPicture> m_pLogo, m_pTipIcon, m_pUserIcon, m_pLockIcon, m_pDivider, m_pBackground, m_pWeixin,
      m_pWeibo;
  Areas m_areas;
  std::unique_ptr<CZTButton> m_pClose, m_pMinimise, m_pLogin, m_pProxy;
  std::unique_ptr<CEditEx> m_pAccount, m_pPassword;
  std::unique_ptr<CCheckEx> m_pRemember;
  CDataCenter* m_pDataCenter = nullptr;
  std::wstring m_strTip;
  std::wstring m_strToken;
  CThirdLoginPoller m_thirdLogin;
  bool m_bRemember = false;
  bool m_bHoverTourist = false;
  bool m_bHoverSignUp = false;
  bool m_bHoverForgot = false;
  bool m_bEnabled = true;
  bool m_bAccountFocus = false;
  bool m_bPasswordFocus = false;
  bool m_bThirdRunning = false;
  bool m_bRegistered = false;  // owns the bus name "userLoginWnd"
  // The pending password login: its id (-1 for none) and when it was sent.
  int m_nLoginReqId = -1;
  DWORD m_dwLoginSent = 0;
  // Close normal, pressed, highlighted; minimise normal, pressed,
  // highlighted; the proxy button's four states. Cache references.
  CSkinImage m_pButtonImages[10];
};
