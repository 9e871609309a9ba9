// CTitleWnd: the top strip of the main window, which plays the part of its
// caption: the logo, back and refresh, six menu buttons whose pop-up menus
// (TitleMenus.h) turn choices into page steps, bus commands to the main
// window ("ztclientDlg"), popup pages and default-browser pages; the open
// account, register, login and trade buttons; minimise, maximise/restore
// and close (with the exit-behaviour dialog). Dragging the strip moves the
// main window; a double click maximises or restores it. The main window
// (the parent) creates it along its top edge, kHeight high.
//
// Bus target "titleWnd", for the window's life, in this order of tests:
// FollowPrice + FollowVariety (the follow-price action, posted), login
// (the login button's release, posted), Event=QuoteLoginEvent, and
// Wnd=tradeLoginWnd + Status=Open (the trade login when none is open).
// Dispatcher ids ZTM_TRADE_LOGIN and ZTM_TRADE_WND_CLOSED hide and show
// the trade button. UI thread only; bus commands come on the sender's
// thread, which is the UI thread for every sender. The version check runs
// on a worker of the bar's own and posts its answer back (one at a time).
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "ZTControls/button/ZTButton.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "platform/mfc/Afx.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/url/UrlHandle.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"

// Sent to the main window: nonzero when its browser went one page back.
constexpr UINT WM_MAIN_BROWSER_BACK = 2044;
// Posted by the main window for its customer-service button, 0, 0.
constexpr UINT WM_TITLE_OPEN_KF = 2045;

class ZTWND_API CTitleWnd : public CWnd, public CZtCmdTarget {
  DECLARE_DYNAMIC(CTitleWnd)

 public:
  // The index of each button, carried in lParam of its notifications.
  enum ButtonID : int {
    kLogo = 0,
    kBack = 1,
    kRefresh = 2,
    kSystemMenu = 3,
    kQuoteMenu = 4,
    kAnalyzeMenu = 5,
    kWarningMenu = 6,
    kOpenAccount = 7,
    kNews = 8,  // no button: reachable by message
    kPersonCenterMenu = 9,
    kHelpMenu = 10,
    kRegister = 11,
    kLogin = 12,
    kTrade = 13,
    kMinimise = 15,
    kMaximise = 16,
    kClose = 17,
    kFollowPrice = 18,  // no button: reachable by message
  };

  static constexpr const char* kBusTarget = "titleWnd";
  static constexpr int kHeight = 40;

  // Opens an address in the system's default browser.
  using PageOpener = std::function<void(const std::wstring& address)>;
  // Runs the quote login window modally (after a sign-up); without one the
  // main window is asked to open it.
  using LoginWndRunner = std::function<void()>;

  CTitleWnd();
  ~CTitleWnd() override;

  // A visible child of the main window with an empty rectangle.
  BOOL Create(CWnd* parent, UINT id);

  // Tests and the program replace how pages leave the client and how the
  // quote login window runs; empty restores the defaults.
  static void SetPageOpener(PageOpener opener);
  static void SetLoginWndRunner(LoginWndRunner runner);

  // Lays the buttons out in the client area.
  void Resize();
  // Acts on a menu command id; false for 0 (a dismissed menu) and any id
  // not in the menu table.
  bool HandleMenuItemClicked(UINT id);
  // Builds, tracks and acts on the menu of a menu button.
  void PopUpMenu(int index);

  bool GetMessageFromCenter(const std::string& target, const std::string& params);
  bool ProcessTradeLoginWnd(int id);

  // Record a "comkey.json" group as a back step, or send its commands.
  void SendCmdToBackManager(EmComKey key);
  void SendCmdToCmdCenter(EmComKey key);

  // The button of an index (null for kNews, kFollowPrice and unknown ones).
  CZTButton* GetButton(int index) const;
  int GetSeparatorX() const { return m_nSeparatorX; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenKf(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnVersionChecked(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
  DECLARE_ZT_MSGMAP()

  // ---- Actions ----
  void OnMenuBtnGoBack();
  void OnMenuBtnRefresh();
  void OnMenuBtnOpenAccount();
  void OnMenuBtnNews();
  void OnMenuBtnVirtualFollowPrice();
  void OnMenuItemSysCheckVer();
  void OnMenuItemSysExitTypeSet();
  void OnMenuItemPersonCenterAccountSst();
  void ProcessReg();
  void ProcessLogin();
  void OnSysBtnClose();
  void ShowWebDoModal(CUrlHandle::URL_TYPE type, const CString& title);
  void ChangeButStatusAfterLogin();

 private:
  CZTButton* CreateButton(int index, const CString& caption);
  CZTButton* CreateSysButton(int index);
  CZTButton* CreateImageButton(int index, const char* name);
  // Sends "ztclientDlg" one key and value.
  static void SendToMainWnd(const std::string& key, const std::string& value);
  void OpenPage(const std::wstring& address) const;
  void LoadImages();
  void ReleaseImages();
  bool MainWndZoomed() const;

  int m_nNextId = 1000;
  COLORREF m_clrBack = RGB(235, 237, 239);
  COLORREF m_clrText = RGB(4, 4, 4);
  CSkinImage m_pMinIcon;
  CSkinImage m_pMaxIcon;
  CSkinImage m_pRestoreIcon;
  CSkinImage m_pBackIcon;
  CSkinImage m_pRefreshIcon;
  CSkinImage m_pLogo;
  CSkinImage m_pClose[3];
  // Normal, hover, pressed and disabled of open account, register, login, trade.
  CSkinImage m_pImageButtons[4][4];
  std::list<std::unique_ptr<CZTButton>> m_textButtons;  // table order
  std::list<std::unique_ptr<CZTButton>> m_sysButtons;   // minimise, maximise/restore, close
  CZTButton* m_pMaxButton = nullptr;
  std::unique_ptr<CZTButton> m_pOpenAccount;
  std::unique_ptr<CZTButton> m_pRegister;
  std::unique_ptr<CZTButton> m_pLogin;
  std::unique_ptr<CZTButton> m_pTrade;
  LOGFONTW m_titleFont{};
  std::string m_strFollowPrice;
  std::string m_strFollowVariety;
  int m_nSeparatorX = 0;
  bool m_bRegistered = false;
  // The version check's worker; m_bChecking until its answer is handled.
  std::thread m_checker;
  std::atomic<bool> m_checkCancel{false};
  bool m_bChecking = false;
};
