// CZTCLIENTDlg: the client's one main window, a borderless, resizable,
// layered popup from the ztclient template 102 that the start-up runs
// modally. It creates seventeen panes as children, keeps them in one list
// by index (Pane), shows the ones the current navigation step needs and
// lays them out by fixed pixel rules; it paints its own one-pixel border
// and keys its resize frame out (RGB(23,0,0) shows the desktop).
//
// Its input: the command-bus target "ztclientDlg" (CmdCenterCallBack), the
// own-scheme page commands of its browser panes (WM_CEF_BEFORE_BROWSE),
// the navigation and title bars' buttons (WM_ZTBUTTON_DOWN), the
// dispatcher ids 7, 8, 9, 13 and 14, the trade window's relogin (2224),
// step changes (WM_STEP_MANAGER), the title bar's back button (2044), its
// own warning-window post (6024), the short keys and the system's resume
// from sleep, which reconnects the quote link.
//
//   CZTCLIENTDlg dlg;            // registers "ztclientDlg"
//   app.m_pMainWnd = &dlg;
//   dlg.DoModal();               // or Create(IDD_ZTCLIENT_DIALOG) for a modeless run
//
// UI thread only: bus commands arrive on the sender's thread, which is the
// UI thread in this system.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientExport.h"
#include "client/Resource.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"
#include "ztwnd/chart/TrackingCrossInfoDlg.h"
#include "ztwnd/framework/ZtCmdTarget.h"
#include "ztwnd/quote/WizardWnd.h"

class CAccelerators;
class CTradeSysWnd;
class CZtCefBrowser;

class ZTCLIENT_API CZTCLIENTDlg : public CDialog, public CZtCmdTarget {
  DECLARE_DYNAMIC(CZTCLIENTDlg)

 public:
  static constexpr const char* kBusTarget = "ztclientDlg";
  static constexpr int kPaneCount = 17;
  static constexpr UINT kFirstPaneId = 1000;
  static constexpr COLORREF kFrameKey = RGB(23, 0, 0);
  static constexpr int kMinTrackWidth = 1200;
  static constexpr int kMinTrackHeight = 720;
  // Private messages (the bars' WM_ZTBUTTON_DOWN and the trade window's
  // WM_TRADE_RELOGIN come from their own headers):
  static constexpr UINT kMsgBrowserBack = 2044;     // the title bar's back button, sent; answers 1 when it went back
  static constexpr UINT kMsgTitleOpenKf = 2045;     // posted to the title bar: open customer service
  static constexpr UINT kMsgShowWarningWnd = 6024;  // posted to itself: wParam 1 the list, 2 the settings

  // The panes by index, in creation order.
  enum Pane : int {
    kTitle = 0,     // title bar with menus
    kNavigation,    // navigation bar at the left
    kPopupManager,  // invisible owner of popup browser pages
    kStatusbar,     // status bar with the rolling news
    kKline,         // K-line page
    kKlineZoom,     // horizontal zoom strip of the K-line page
    kQuoteList,     // quote list and watch list
    kTickMain,      // deal-detail (tick list) page
    kRightZoom,     // vertical zoom strip beside the right panel
    kRightInfo,     // right info panel
    kNews,          // news browser under the K-line view
    kEntrance,      // entrance page; holds the login cookie
    kNewsIndex,     // news-index page
    kF10,           // F10 page of the current instrument
    kMoreInfo,      // more-information page
    kMorePeriod,    // multi-period page
    kFeature,       // feature page
  };

  // Runs the quote-account login window modally, opening with the tip
  // (empty for none); IDOK after a login.
  using LoginRunner = std::function<INT_PTR(const std::wstring& tip)>;

  explicit CZTCLIENTDlg(CWnd* parent = nullptr);
  ~CZTCLIENTDlg() override;
  CZTCLIENTDlg(const CZTCLIENTDlg&) = delete;
  CZTCLIENTDlg& operator=(const CZTCLIENTDlg&) = delete;

  // The window from the ztclient module's template 102.
  BOOL Create(UINT templateId = IDD_ZTCLIENT_DIALOG, CWnd* parent = nullptr) override;
  INT_PTR DoModal() override;

  // Shows exactly the listed panes (those whose window exists) and hides
  // the others; the browser pages among them lose the input method.
  void ShowPanes(const std::vector<int>& panes);
  // Applies the current step of the step manager and lays every pane out.
  void UpdateStepView();
  // The "ztclientDlg" handler: false for another target.
  bool CmdCenterCallBack(const std::string& target, const std::string& params);

  // Replaces how the login window runs (tests); null restores the window.
  static void SetLoginRunner(LoginRunner runner);

  CWnd* GetPane(int index) const;
  bool IsPaneShown(int index) const;
  const std::string& CurrentInstrument() const { return m_strCurInstrument; }
  const std::string& LastPageCommand() const { return m_strLastPageCmd; }
  CTradeSysWnd* GetTradeSysWnd() const { return m_pTradeSysWnd; }
  CTrackingCrossInfoDlg* GetCrossInfoDlg() const { return m_pCrossInfoDlg.get(); }
  CWizardWnd* GetWizard() const { return m_pWizard.get(); }
  bool IsNewsExpanded() const { return m_bNewsExpanded; }
  bool IsKlineRightHidden() const { return m_bKlineRightHidden; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Enter (and Esc, which becomes Enter) never ends the main window.
  void OnOK() override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnNcPaint();
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);

  afx_msg LRESULT OnNavigationButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCefBeforeBrowse(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTradeRelogin(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBrowserBack(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowWarningWnd(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  bool OnLoginCookieChanged(int id);
  // The session's login sent again after a reconnection: accepted, the
  // trade side gets the new token and the pages the new cookie; refused,
  // the login window opens with the server's text, as a failed login shows it.
  bool OnQuoteRelogin(int id);
  bool OnQuoteLoginRefused(int id);
  bool OnShowWarningTip(int id);
  bool CreateTradeSysWnd(int id);
  DECLARE_ZT_MSGMAP()

 private:
  bool CreatePanes();
  void AddPane(std::unique_ptr<CWnd> pane, int startFlag);
  void CreateCrossInfoDlg();
  void CreateWizard();
  void LayOut();
  CRect PaneRect(int index, const CRect& client) const;
  int KlineBottom(const CRect& client) const;
  void PaintFrame();
  void ShowKlinePage(const std::string& params);
  void RunLoginWnd(const std::wstring& tip = {});
  // Sends the trade window the cancel command (synchronously or posted)
  // and forgets it.
  void CloseTradeSysWnd(bool send);
  // The pane at the index as a browser, or null.
  CZtCefBrowser* Browser(int index) const;

  HICON m_hIcon = nullptr;
  UINT m_nNextPaneId = kFirstPaneId;
  std::unique_ptr<CWizardWnd> m_pWizard;
  std::unique_ptr<CAccelerators> m_pShortKey;
  CTradeSysWnd* m_pTradeSysWnd = nullptr;
  std::unique_ptr<CTrackingCrossInfoDlg> m_pCrossInfoDlg;
  std::vector<std::unique_ptr<CWnd>> m_vecPanes;
  std::vector<int> m_vecShown;
  std::string m_strLastPageCmd;
  bool m_bNewsShown = true;
  bool m_bNewsExpanded = true;
  bool m_bKlineRightHidden = false;
  bool m_bListRightHidden = false;
  bool m_bDealRightHidden = false;
  std::string m_strCurInstrument = "Au(T+D).SGE";
  bool m_bRegistered = false;
};
