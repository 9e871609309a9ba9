// The main window's input: the "ztclientDlg" bus target, the page commands
// of its browser panes, the bars' buttons, the dispatcher ids, its private
// messages, the short keys and the resume from sleep.
#include <algorithm>
#include <cwctype>

#include "client/ShellPanes.h"
#include "client/ZTCLIENTDlg.h"
#include "platform/mfc/WinApp.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztbase/url/UrlHandle.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/framework/Accelerators.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/shell/CefPopupWndManager.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

// One function-local slot shared by SetLoginRunner and RunLoginWnd; it is built on first use, and
// an empty runner means the real login window runs.
CZTCLIENTDlg::LoginRunner& LoginRunnerSlot() {
  static CZTCLIENTDlg::LoginRunner runner;
  return runner;
}

void Forward(const std::string& target, const std::string& params) {
  CCmdCenter::getInstance()->SendCmdToWnd(target + "?" + params);
}

bool IsOwnScheme(const std::wstring& address) {
  std::wstring prefix = address.substr(0, 5);
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](wchar_t c) { return std::towlower(c); });
  return prefix == L"qw://" || prefix == L"qm://";
}

}  // namespace

// Two handlers serve two ids each: OnLoginCookieChanged ignores which one came, while
// CreateTradeSysWnd must look at the id, since one opens the trade window and the other forgets
// it.
BEGIN_ZT_MSGMAP(CZTCLIENTDlg, CZtCmdTarget)
  ON_ZT_MSG(ZTM_STORAGE_INITED, &CZTCLIENTDlg::OnLoginCookieChanged)
  ON_ZT_MSG(ZTM_STORAGE_UNINITED, &CZTCLIENTDlg::OnLoginCookieChanged)
  ON_ZT_MSG(ZTM_QUOTE_RELOGGED_IN, &CZTCLIENTDlg::OnQuoteRelogin)
  ON_ZT_MSG(ZTM_QUOTE_LOGIN_REFUSED, &CZTCLIENTDlg::OnQuoteLoginRefused)
  ON_ZT_MSG(ZTM_WARNING_TIP_PUSHED, &CZTCLIENTDlg::OnShowWarningTip)
  ON_ZT_MSG(ZTM_TRADE_LOGIN, &CZTCLIENTDlg::CreateTradeSysWnd)
  ON_ZT_MSG(ZTM_TRADE_WND_CLOSED, &CZTCLIENTDlg::CreateTradeSysWnd)
END_ZT_MSGMAP()

void CZTCLIENTDlg::SetLoginRunner(LoginRunner runner) { LoginRunnerSlot() = std::move(runner); }

// ---- The command bus ------------------------------------------------------------------

bool CZTCLIENTDlg::CmdCenterCallBack(const std::string& target, const std::string& params) {
  // After the target check the first key found decides, in the order Wnd, MenuItemCall,
  // KlineMainRightBtn, Event. A command that carries both Wnd and Event is therefore handled as a
  // window command and its event is not looked at.
  if (target != kBusTarget) return false;
  CUrlParameter url(params, false, false);
  // Taken before the dispatch because ShowKlinePage passes this member on to the trade window. It
  // is kept even when the command is refused below; an empty Obj leaves the previous instrument in
  // place.
  if (std::string obj; url.GetString("Obj", obj) && !obj.empty()) m_strCurInstrument = obj;

  if (std::string wnd; url.GetString("Wnd", wnd)) {
    std::string status;
    const bool open = url.GetString("Status", status) && status == "Open";
    // The login runs modally inside this call, so the sender waits until it closes. The answer is
    // false whether or not it ran.
    if (wnd == "userLoginWnd") {
      if (open) RunLoginWnd();
      return false;
    }
    if (wnd != "klineMainWnd" && wnd != "tickmainWnd" && wnd != "quotelistWnd" && wnd != "MorePreiod") return false;
    // A status other than "Open" is accepted without any change: the panes stay as they are until
    // something else is shown.
    if (!open) return true;
    if (wnd == "klineMainWnd") {
      ShowKlinePage(params);
      return true;
    }
    if (wnd == "tickmainWnd") ShowPanes({kTitle, kNavigation, kStatusbar, kTickMain, kRightInfo});
    if (wnd == "quotelistWnd") ShowPanes({kTitle, kNavigation, kStatusbar, kQuoteList, kRightInfo});
    // Nobody registers "MorePreiod": that forward reaches no one.
    if (wnd == "MorePreiod") ShowPanes({kTitle, kNavigation, kStatusbar, kMorePeriod});
    Forward(wnd, params);
    return true;
  }

  if (std::string menu; url.GetString("MenuItemCall", menu)) {
    if (menu == "menuitem_analyze_F10") {
      ShowPanes({kTitle, kNavigation, kStatusbar, kF10});
      if (CZtCefBrowser* f10 = Browser(kF10)) {
        // The instrument comes from the shared QuoteCurObj value, not from m_strCurInstrument, so
        // an Obj sent with this command does not choose the F10 page.
        f10->Navigate(CUrlHandle::f10, ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj));
      }
      return true;
    }
    if (menu == "SysMenuLoginAgain") {
      RunLoginWnd();
      return true;
    }
    if (menu == "menuitem_refresh") {
      // The first visible browser in this order is reloaded and the loop stops, so with both the
      // news and another page on screen the news wins.
      for (int index : {kNews, kEntrance, kNewsIndex, kF10, kMoreInfo, kFeature}) {
        CZtCefBrowser* browser = Browser(index);
        if (browser != nullptr && browser->GetSafeHwnd() != nullptr && browser->IsWindowVisible()) {
          browser->Reload();
          break;
        }
      }
      return true;
    }
    if (menu == "menuitem_btnVirtualFollowPrice") {
      // This raises a trade window that already exists and never creates one; creation belongs to
      // CreateTradeSysWnd.
      if (m_pTradeSysWnd != nullptr && m_pTradeSysWnd->GetSafeHwnd() != nullptr) {
        m_pTradeSysWnd->ShowWindow(SW_SHOWNORMAL);
        m_pTradeSysWnd->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return true;
    }
    return false;
  }

  if (std::string button; url.GetString("KlineMainRightBtn", button)) {
    if (button != "KlineMainRightBtn") return false;
    // The flag outlives this command: ShowKlinePage reads it too, so a right panel hidden here
    // stays hidden when the K-line page is opened again. From false, one press makes it true and
    // leaves kRightInfo out of the list; the next press brings it back.
    m_bKlineRightHidden = !m_bKlineRightHidden;
    std::vector<int> panes{kTitle, kNavigation, kStatusbar, kKline};
    if (!m_bKlineRightHidden) panes.push_back(kRightInfo);
    panes.push_back(kNews);
    ShowPanes(panes);
    UpdateStepView();
    return true;
  }

  std::string event;
  if (!url.GetString("Event", event)) return false;
  if (event == "QuoteLoginEvent") {
    TUserInfo user;
    ZtCfg().GetUserInfo(user);
    // The store is closed for every login, a guest's included, so nothing opened for the previous
    // user carries over; Init then follows for a real account.
    CDataStorage::GetInstance()->UnInit();
    // A guest runs without the store.
    if (!user.isTourist) CDataStorage::GetInstance()->Init();
    return true;
  }
  // Posted, not called, so the bus command returns to its sender before a warning window opens.
  // These events still answer false.
  if (event == "warninglistopen") PostMessage(kMsgShowWarningWnd, 1, 0);
  if (event == "warningsetopen") PostMessage(kMsgShowWarningWnd, 2, 0);
  return false;
}

// Opens the K-line page in a fixed order: the panes are shown, the cross-info box is placed
// against the page, then the chart gets the command and the trade window the instrument.
void CZTCLIENTDlg::ShowKlinePage(const std::string& params) {
  std::vector<int> panes{kTitle, kNavigation, kStatusbar, kKline};
  if (!m_bKlineRightHidden) panes.push_back(kRightInfo);
  panes.push_back(kNews);
  // The news list is loaded only while the browser has no address, so coming back to the K-line
  // page keeps the news page the user had open.
  if (CZtCefBrowser* news = Browser(kNews); news != nullptr && !news->IsSetUrl())
    news->Navigate(CUrlHandle::newslist, "");
  ShowPanes(panes);
  CWnd* kline = GetPane(kKline);
  // GetWindowRect gives screen coordinates: a page whose corner is at (200, 100) puts the box at
  // (280, 155).
  if (m_pCrossInfoDlg != nullptr && m_pCrossInfoDlg->GetSafeHwnd() != nullptr && kline != nullptr) {
    CRect page;
    kline->GetWindowRect(&page);
    // The box keeps its size, as the step view's placement does.
    m_pCrossInfoDlg->SetWindowPos(nullptr, page.left + 80, page.top + 55, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Forward("klineMainWnd", params);
  SendChartCommand("TradeSysWnd", {{"Wnd", "trade"}, {"Event", "tradeUpdtaeQutoItem"}, {"Obj", m_strCurInstrument}});
}

// Only IDOK closes the trade window, which belongs to the login before; a cancelled login leaves
// it open. The cancel command is posted, so the window handles it after this call has returned.
void CZTCLIENTDlg::RunLoginWnd(const std::wstring& tip) {
  LoginRunner& runner = LoginRunnerSlot();
  const INT_PTR result = runner ? runner(tip) : zt::client::RunUserLoginWnd(tip);
  if (result == IDOK) CloseTradeSysWnd(false);
}

// With send true the trade window has handled the cancel by the time this returns; otherwise the
// command waits in the queue. The pointer is dropped either way, so callers must not use
// m_pTradeSysWnd afterwards.
void CZTCLIENTDlg::CloseTradeSysWnd(bool send) {
  if (m_pTradeSysWnd != nullptr && m_pTradeSysWnd->GetSafeHwnd() != nullptr) {
    if (send) {
      m_pTradeSysWnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
    } else {
      m_pTradeSysWnd->PostMessage(WM_COMMAND, IDCANCEL, 0);
    }
  }
  m_pTradeSysWnd = nullptr;
}

// ---- Page commands --------------------------------------------------------------------

LRESULT CZTCLIENTDlg::OnCefBeforeBrowse(WPARAM wParam, LPARAM) {
  // The message carries a pointer to the address text in wParam; null counts as an empty address
  // and is answered 0 like any foreign scheme.
  const auto* text = reinterpret_cast<const wchar_t*>(wParam);
  const std::wstring address = text != nullptr ? text : L"";
  if (!IsOwnScheme(address)) return 0;
  // This GBK copy is what gets parsed, what LastPageCommand returns and what the popup manager
  // receives.
  m_strLastPageCmd = zt::WideToGbk(address);
  URL_HANDLE_RESULT result{};
  CUrlHandle().GetParam(m_strLastPageCmd, result);
  const std::wstring command = result.cmd;
  if (command == L"fold") {
    // Any status but "open", a missing one included, folds the news; the new layout follows at
    // once.
    m_bNewsExpanded = std::wstring(result.status) == L"open";
    UpdateStepView();
  } else if (command == L"follow") {
    SendChartCommand("titleWnd",
                     {{"FollowPrice", zt::WideToGbk(result.price)}, {"FollowVariety", zt::WideToGbk(result.variety)}});
  } else if (command == L"login") {
    SendChartCommand("titleWnd", {{"login", "login"}});
  } else if (command == L"openBrowser") {
    // Only http and https addresses leave for the desktop's browser.
    CUrlHandle::ShowWebWithDefaultBrowser(std::wstring(result.url));
  } else if (command == L"moreinfo") {
    // The step is a copy of the current one with the page type and address replaced, so its other
    // settings carry over to the new step.
    STEP_CONF step = AfxGetStepManager().GetCurrentStep();
    step.m_PageType = STEP_PAGE_MORE_INFO;
    step.m_MoreInfoSC.strURL = result.url;
    AfxGetStepManager().GoStep(step);
  } else if (CWnd* popups = GetPane(kPopupManager); popups != nullptr) {
    // Each post carries its own copy: a later page command cannot spoil
    // one still queued.
    CCefPopupWndManager::PostPopupUrl(popups->GetSafeHwnd(), m_strLastPageCmd);
  }
  // An own-scheme address is answered 1 whatever its command, even when no branch above acted on
  // it.
  return 1;
}

// ---- Buttons, dispatcher ids and private messages ------------------------------------

LRESULT CZTCLIENTDlg::OnNavigationButton(WPARAM, LPARAM lParam) {
  int pageType = 0;
  // lParam is the button's number: 1, for example, goes to the contract list. Number 4 has no case
  // and does nothing, and 6 asks the title bar for customer service without changing the step.
  switch (static_cast<int>(lParam)) {
    case 0: pageType = STEP_PAGE_OPTIONAL_LIST; break;
    case 1: pageType = STEP_PAGE_CONTRACT_LIST; break;
    case 2: pageType = STEP_PAGE_ENTRANCE; break;
    case 3: pageType = STEP_PAGE_NEWS_INDEX; break;
    case 5: pageType = STEP_PAGE_FEATURE; break;
    case 6:
      if (CWnd* title = GetPane(kTitle); title != nullptr && title->GetSafeHwnd() != nullptr) {
        title->PostMessage(kMsgTitleOpenKf, 0, 0);
      }
      return 0;
    default: return 0;
  }
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_PageType = pageType;
  AfxGetStepManager().GoStep(step);
  return 0;
}

bool CZTCLIENTDlg::CreateTradeSysWnd(int id) {
  if (id == ZTM_TRADE_WND_CLOSED) {
    m_pTradeSysWnd = nullptr;
    return true;
  }
  // At most one trade window is tracked: a second login request raises the existing one.
  if (m_pTradeSysWnd != nullptr && m_pTradeSysWnd->GetSafeHwnd() != nullptr) {
    m_pTradeSysWnd->ShowWindow(SW_SHOWNORMAL);
    m_pTradeSysWnd->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
  }
  // Makes this module's resources current, so that the dialog template is looked up here and not
  // in the program that loaded the module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* wnd = new CTradeSysWnd();
  if (!wnd->Create(IDD_TRADE_SYS_WND, CWnd::GetDesktopWindow())) {
    // The object is freed here only when no window was made for it. The member is set after a
    // successful Create, so it never points at a failed window.
    if (wnd->GetSafeHwnd() == nullptr) delete wnd;
    return true;
  }
  m_pTradeSysWnd = wnd;
  wnd->ShowWindow(SW_SHOWNORMAL);
  return true;
}

bool CZTCLIENTDlg::OnShowWarningTip(int) {
  if (CWarner* warner = CWarner::AfxGetWarnManager()) warner->ShowWarningTipWnd();
  return true;
}

// Brings the entrance page in line with the user now stored in the configuration. The cookie is
// changed before the reload, because the reload is what sends it to the server.
bool CZTCLIENTDlg::OnLoginCookieChanged(int) {
  CZtCefBrowser* entrance = Browser(kEntrance);
  if (entrance == nullptr) return false;
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  if (user.isTourist) {
    entrance->DeleteCookie();
  } else {
    entrance->SetCookie(user.cascookie);
  }
  entrance->Reload();
  return false;
}

bool CZTCLIENTDlg::OnQuoteRelogin(int id) {
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  // The stored token is UTF-8 and the trade side takes wide text, hence the conversion.
  CTradeSysWnd::SetQuoteToken(zt::Utf8ToWide(user.token).c_str());
  OnLoginCookieChanged(id);
  return true;
}

bool CZTCLIENTDlg::OnQuoteLoginRefused(int) {
  RunLoginWnd(CDataStorage::GetInstance()->GetReloginRefusal());
  return true;
}

LRESULT CZTCLIENTDlg::OnTradeRelogin(WPARAM, LPARAM) {
  // Sent, not posted, so the old trade window has handled its cancel before the title bar is told
  // to open the trade login.
  CloseTradeSysWnd(true);
  SendChartCommand("titleWnd", {{"Wnd", "tradeLoginWnd"}, {"Status", "Open"}});
  return 0;
}

LRESULT CZTCLIENTDlg::OnStepManager(WPARAM, LPARAM) {
  UpdateStepView();
  return 0;
}

LRESULT CZTCLIENTDlg::OnBrowserBack(WPARAM, LPARAM) {
  CZtCefBrowser* entrance = Browser(kEntrance);
  // Going back applies to the entrance page alone, and only while it is on screen with a history.
  // The step back itself is posted, so 1 means it was requested, not yet finished.
  if (entrance == nullptr || entrance->GetSafeHwnd() == nullptr || !entrance->IsWindowVisible() ||
      !entrance->CanGoBack()) {
    return 0;
  }
  entrance->PostMessage(WM_CEF_GO_BACK, 0, 0);
  return 1;
}

LRESULT CZTCLIENTDlg::OnShowWarningWnd(WPARAM wParam, LPARAM) {
  CWarner* warner = CWarner::AfxGetWarnManager();
  if (warner == nullptr) return 0;
  if (wParam == 1) warner->ShowWarningListWnd(true);
  if (wParam == 2) warner->ShowWarningSettingWnd("");
  return 0;
}

// ---- Keys, commands and the system's notices -----------------------------------------

BOOL CZTCLIENTDlg::PreTranslateMessage(MSG* msg) {
  // Short keys come first and see the original Esc; a message they take goes no further. The
  // wizard and the dialog get what is left, with Esc already turned into Enter.
  if (m_pShortKey != nullptr && m_pShortKey->Translate(m_hWnd, msg)) return TRUE;
  // Esc becomes Enter, so it never closes the main window.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) msg->wParam = VK_RETURN;
  if (m_pWizard != nullptr && m_pWizard->GetSafeHwnd() != nullptr) m_pWizard->PreProcessMsg(msg);
  return CDialog::PreTranslateMessage(msg);
}

void CZTCLIENTDlg::OnOK() {}

BOOL CZTCLIENTDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Short-key commands are taken out before the dialog's own command routing sees them.
  if (m_pShortKey != nullptr && m_pShortKey->Process(wParam, lParam)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

// Windows sends PBT_APMRESUMEAUTOMATIC on each wake-up, with or without a user present, so the
// link is renewed even on an unattended machine. The message still goes on to the dialog.
LRESULT CZTCLIENTDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // After sleep the quote link is stale: reconnect and resend.
  if (message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) CDataCenter::getInstance()->resetNet();
  return CDialog::WindowProc(message, wParam, lParam);
}
