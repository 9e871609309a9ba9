// The main window's panes, the step view and its layout, the frame and the
// window's own messages. Its commands are in ZTCLIENTDlgCommands.cpp.
#include "client/ZTCLIENTDlg.h"

#include <algorithm>

#include "ZTControls/ControlMessages.h"
#include "client/AboutDlg.h"
#include "client/ClientModule.h"
#include "client/ShellPanes.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztcef/ZtCefBrowser.h"
#include "ztwnd/Resource.h"
#include "ztwnd/chart/KLineMainWnd.h"
#include "ztwnd/chart/KlineMorePreiodWnd.h"
#include "ztwnd/framework/Accelerators.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/quote/QuotListWnd.h"
#include "ztwnd/quote/QuoteTickMainWnd.h"
#include "ztwnd/quote/RightInfoWnd.h"
#include "ztwnd/quote/ZoomCtrlWnd.h"
#include "ztwnd/shell/CefPopupWndManager.h"
#include "ztwnd/trade/TradeMessages.h"
#include "ztwnd/trade/TradeSysWnd.h"

IMPLEMENT_DYNAMIC(CZTCLIENTDlg, CDialog)

namespace {

// The instrument pane 13 last loaded its F10 page for; one for the process.
std::string& LastF10Instrument() {
  // Starts empty, so while QuoteCurObj is empty too, UpdateStepView sees no change and loads
  // nothing.
  static std::string instrument;
  return instrument;
}

// Picks the panes on which ShowPanes calls SetEnglishInPut. That call uses Browser(i) without a
// null test, so each index listed here must hold a CZtCefBrowser.
bool IsBrowserPane(int index) {
  return index == CZTCLIENTDlg::kNews || index == CZTCLIENTDlg::kNewsIndex || index == CZTCLIENTDlg::kF10 ||
         index == CZTCLIENTDlg::kMoreInfo || index == CZTCLIENTDlg::kFeature;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZTCLIENTDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_QUERYDRAGICON, &CZTCLIENTDlg::OnQueryDragIcon)
  ON_WM_SYSCOMMAND()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCACTIVATE()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CZTCLIENTDlg::OnNavigationButton)
  ON_MESSAGE(WM_CEF_BEFORE_BROWSE, &CZTCLIENTDlg::OnCefBeforeBrowse)
  ON_MESSAGE(WM_TRADE_RELOGIN, &CZTCLIENTDlg::OnTradeRelogin)
  ON_MESSAGE(WM_STEP_MANAGER, &CZTCLIENTDlg::OnStepManager)
  ON_MESSAGE(kMsgBrowserBack, &CZTCLIENTDlg::OnBrowserBack)
  ON_MESSAGE(kMsgShowWarningWnd, &CZTCLIENTDlg::OnShowWarningWnd)
END_MESSAGE_MAP()

CZTCLIENTDlg::CZTCLIENTDlg(CWnd* parent) : CDialog(IDD_ZTCLIENT_DIALOG, parent) {
  // The icon is shared by the whole process, so the window must not destroy this handle.
  m_hIcon = zt::client::ProgramIcon();
  // The callback holds a bare this, so the registration must end before the object does. If it
  // fails, m_bRegistered keeps the destructor from unregistering a target this object does not
  // hold.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return CmdCenterCallBack(target, params); });
  m_pShortKey = std::make_unique<CAccelerators>();
}

CZTCLIENTDlg::~CZTCLIENTDlg() {
  // Here and not in a handler of the target: unregistering waits for the
  // target's running calls, and the bus defers it from inside one.
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  // Done here while the object is still a whole CZTCLIENTDlg, so that OnDestroy runs and finds its
  // members alive; from a base destructor this class's handlers would no longer be reached.
  if (m_hWnd != nullptr) DestroyWindow();
}

// Null for an index out of range and also for a pane that OnDestroy has reset, so callers test the
// result.
CWnd* CZTCLIENTDlg::GetPane(int index) const {
  if (index < 0 || index >= static_cast<int>(m_vecPanes.size())) return nullptr;
  return m_vecPanes[static_cast<size_t>(index)].get();
}

// Reads the flag stored by AddPane or ShowPanes, not the visibility of the window itself.
bool CZTCLIENTDlg::IsPaneShown(int index) const {
  return index >= 0 && index < static_cast<int>(m_vecShown.size()) && m_vecShown[static_cast<size_t>(index)] == 1;
}

// The cast gives null for a missing pane as well as for a pane of another class.
CZtCefBrowser* CZTCLIENTDlg::Browser(int index) const { return dynamic_cast<CZtCefBrowser*>(GetPane(index)); }

// ---- Creation ------------------------------------------------------------------------

BOOL CZTCLIENTDlg::Create(UINT templateId, CWnd* parent) {
  // Dialog ids belong to a module, so the ztclient state must be current while the template is
  // looked up; the macro puts the former state back on return.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::Create(templateId, parent);
}

INT_PTR CZTCLIENTDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

// Returning -1 makes the creation fail, here when the base fails or the pane count is wrong. A
// tracking box or wizard that gets no window does not stop it.
int CZTCLIENTDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  // Pixels painted in kFrameKey become transparent, which is how PaintFrame hides the sizing
  // frame. The alpha of 0 has no effect because LWA_ALPHA is not passed.
  SetLayeredWindowAttributes(m_hWnd, kFrameKey, 0, LWA_COLORKEY);
  m_pShortKey->Init();
  // A second copy of the program finds the window by this title.
  SetWindowText(L"默玄台");
  CenterWindow();
  if (!CreatePanes()) return -1;
  CreateCrossInfoDlg();
  CreateWizard();
  return 0;
}

// Takes ownership of the pane and keeps m_vecPanes and m_vecShown the same length, so one index
// serves both. The null input context switches the input method off for the child windows the pane
// has at this moment.
void CZTCLIENTDlg::AddPane(std::unique_ptr<CWnd> pane, int startFlag) {
  if (pane->GetSafeHwnd() != nullptr) ImmAssociateContextEx(pane->m_hWnd, nullptr, IACE_CHILDREN);
  m_vecPanes.push_back(std::move(pane));
  m_vecShown.push_back(startFlag);
}

// The order of the calls below gives each pane its index, so it must agree with the index
// constants (kTitle, kKline and so on) that GetPane, ShowPanes and PaneRect use. A new pane in the
// middle shifts the later ones.
bool CZTCLIENTDlg::CreatePanes() {
  const CRect none(0, 0, 0, 0);
  // Creates the window before AddPane, whose input-method step needs a handle. The empty rectangle
  // is replaced by LayOut, which also shows or hides the pane by its flag, whatever WS_VISIBLE
  // said at the start.
  auto child = [&](std::unique_ptr<CWnd> pane, DWORD style, int startFlag) {
    const UINT id = m_nNextPaneId++;
    pane->Create(nullptr, L"", WS_CHILD | style, none, this, id);
    AddPane(std::move(pane), startFlag);
  };

  AddPane(zt::client::MakeTitlePane(this, m_nNextPaneId++), 1);
  AddPane(zt::client::MakeNavigationPane(this, m_nNextPaneId++), 1);
  auto popups = std::make_unique<CCefPopupWndManager>();
  popups->Create(this, m_nNextPaneId++);
  // Taken before the move, which leaves popups null. The pointer stays good while m_vecPanes
  // grows, since only the unique_ptr moves and not the window object.
  CWnd* popupManager = popups.get();
  AddPane(std::move(popups), 0);
  AddPane(zt::client::MakeStatusPane(this, m_nNextPaneId++, popupManager), 1);
  child(std::make_unique<CKLineMainWnd>("Au(T+D).SGE"), 0, 0);
  child(std::make_unique<CZoomCtrlWnd>(CZoomCtrlWnd::kUpDown), 0, 0);
  child(std::make_unique<CQuotListWnd>(), WS_VISIBLE | WS_CLIPCHILDREN, 1);
  child(std::make_unique<CQuoteTickMainWnd>(), WS_VISIBLE, 0);
  child(std::make_unique<CZoomCtrlWnd>(CZoomCtrlWnd::kLeftRight), WS_VISIBLE, 1);
  child(std::make_unique<CRightInfoWnd>(), WS_VISIBLE, 1);
  child(std::make_unique<CZtCefBrowser>(), WS_VISIBLE, 0);
  child(std::make_unique<CZtCefBrowser>(), 0, 0);
  // The entrance page carries the login of a user who is not a guest.
  TUserInfo user;
  // Must follow the call that adds the entrance pane, because Browser(kEntrance) is null until
  // then. The cookie is in place before UpdateStepView first navigates the page.
  if (ZtCfg().GetUserInfo(user) && !user.isTourist) Browser(kEntrance)->SetCookie(user.cascookie);
  child(std::make_unique<CZtCefBrowser>(), 0, 0);
  child(std::make_unique<CZtCefBrowser>(), 0, 0);
  child(std::make_unique<CZtCefBrowser>(), 0, 0);
  child(std::make_unique<CKlineMorePreiodWnd>(), WS_VISIBLE, 0);
  child(std::make_unique<CZtCefBrowser>(), 0, 0);
  // Adding or dropping a pane without changing kPaneCount fails here and OnCreate refuses the
  // window. Only the count is compared, so a wrong order passes.
  return static_cast<int>(m_vecPanes.size()) == kPaneCount;
}

void CZTCLIENTDlg::CreateCrossInfoDlg() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_pCrossInfoDlg = std::make_unique<CTrackingCrossInfoDlg>(IDD_TRACKING_CROSS_INFO_DLG, this);
  if (!m_pCrossInfoDlg->Create(IDD_TRACKING_CROSS_INFO_DLG, this)) return;
  m_pCrossInfoDlg->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
  // The position is provisional: UpdateStepView moves the box to the chart on a contract details
  // step and keeps the size given here.
  m_pCrossInfoDlg->SetWindowPos(&CWnd::wndTop, 300, 200, CTrackingCrossInfoDlg::kWidth, 400,
                                SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void CZTCLIENTDlg::CreateWizard() {
  m_pWizard = std::make_unique<CWizardWnd>(IDD_WIZARD_WND, this);
  if (!m_pWizard->Create(IDD_WIZARD_WND, this)) return;
  auto cfg = std::make_shared<CWizardCfg>();
  m_pWizard->SetCfgObj(cfg);
  m_pWizard->SetDataSrc(std::make_shared<CWizardShortKeyData>());
  // The update callback captures this bare pointer, which is valid only until OnDestroy resets
  // m_pWizard.
  CWizardWnd* wizard = m_pWizard.get();
  m_pWizard->SetDataSrc(std::make_shared<CWizardSrvContractData>(cfg->GetSortRules(), [wizard] { wizard->Update(); }));
}

BOOL CZTCLIENTDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // FALSE asks for the window's own copy of the system menu, so the added entries do not appear in
  // other windows.
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString about;
    if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
      menu->AppendMenu(MF_SEPARATOR);
      // The id 0x0010 has its low four bits clear and lies below the system's own commands, which
      // start at 0xF000, so OnSysCommand still recognises it after masking.
      menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  AfxGetStepManager().AddHwnd(m_hWnd);
  // FALSE tells the dialog manager to leave the keyboard focus alone.
  return FALSE;
}

// WM_DESTROY reaches a parent before its child windows go, so the panes can still be destroyed
// here one by one. Each owned window is destroyed before its object is released, and one that was
// never created is skipped.
void CZTCLIENTDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (m_pShortKey != nullptr) m_pShortKey->UnInit();
  m_pShortKey.reset();
  if (m_pCrossInfoDlg != nullptr && m_pCrossInfoDlg->GetSafeHwnd() != nullptr) m_pCrossInfoDlg->DestroyWindow();
  m_pCrossInfoDlg.reset();
  // Entries are reset but not erased, so a late GetPane returns null instead of a different pane.
  for (auto& pane : m_vecPanes) {
    if (pane != nullptr && pane->GetSafeHwnd() != nullptr) pane->DestroyWindow();
    pane.reset();
  }
  if (m_pWizard != nullptr && m_pWizard->GetSafeHwnd() != nullptr) m_pWizard->DestroyWindow();
  m_pWizard.reset();
  // The trade window deletes itself once its window is gone.
  if (m_pTradeSysWnd != nullptr && m_pTradeSysWnd->GetSafeHwnd() != nullptr) m_pTradeSysWnd->DestroyWindow();
  m_pTradeSysWnd = nullptr;
}

// ---- Panes and the step view ---------------------------------------------------------

void CZTCLIENTDlg::ShowPanes(const std::vector<int>& panes) {
  // Shows the listed panes and hides the others. The flags written here are read by PaneRect and
  // LayOut, so this has to run before them; a pane without a window keeps its old flag.
  for (int i = 0; i < static_cast<int>(m_vecPanes.size()); ++i) {
    CWnd* pane = GetPane(i);
    if (pane == nullptr || pane->GetSafeHwnd() == nullptr) continue;
    const bool show = std::find(panes.begin(), panes.end(), i) != panes.end();
    pane->ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_vecShown[static_cast<size_t>(i)] = show ? 1 : 0;
    if (IsBrowserPane(i)) Browser(i)->SetEnglishInPut();
  }
}

// Applies the step manager's current step: the switch sets the flags for hidden parts, picks the
// panes and loads their pages, then LayOut places them. A page type without a case keeps the panes
// as they are and only lays them out again.
void CZTCLIENTDlg::UpdateStepView() {
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  // Loads a page the first time its pane is needed. Later passes, including those from OnSize,
  // find IsSetUrl true and do not navigate again.
  auto lazily = [this](int index, CUrlHandle::URL_TYPE type) {
    CZtCefBrowser* browser = Browser(index);
    if (browser != nullptr && !browser->IsSetUrl()) browser->Navigate(type, "");
  };
  switch (step.m_PageType) {
    case STEP_PAGE_CONTRACT_LIST:
    case STEP_PAGE_OPTIONAL_LIST: {
      // Both list steps use the same pane but keep their switch in different structs, so the page
      // type decides which one is read. Hiding the right pane leaves kRightZoom shown, moved to
      // the window's edge by PaneRect.
      m_bListRightHidden = step.m_PageType == STEP_PAGE_CONTRACT_LIST ? !step.m_ContractListSC.bRightInfoShow
                                                                      : !step.m_OptionalListSC.bRightInfoShow;
      std::vector<int> panes{kTitle, kNavigation, kStatusbar, kQuoteList, kRightZoom};
      if (!m_bListRightHidden) panes.push_back(kRightInfo);
      ShowPanes(panes);
      break;
    }
    case STEP_PAGE_CONTRACT_DETAILS: {
      m_bKlineRightHidden = !step.m_ContractDetailsSC.bRightInfoShow;
      m_bNewsShown = step.m_ContractDetailsSC.bDownInfoShow != FALSE;
      std::vector<int> panes{kTitle, kNavigation, kStatusbar, kKline, kRightZoom};
      if (!m_bKlineRightHidden) panes.push_back(kRightInfo);
      panes.push_back(kKlineZoom);
      if (m_bNewsShown) panes.push_back(kNews);
      ShowPanes(panes);
      if (m_bNewsShown) lazily(kNews, CUrlHandle::newslist);
      break;
    }
    case STEP_PAGE_ENTRANCE:
      ShowPanes({kTitle, kNavigation, kStatusbar, kEntrance});
      lazily(kEntrance, CUrlHandle::entrance);
      break;
    case STEP_PAGE_NEWS_INDEX:
      ShowPanes({kTitle, kNavigation, kStatusbar, kNewsIndex});
      lazily(kNewsIndex, CUrlHandle::newsIndex);
      break;
    case STEP_PAGE_F10: {
      ShowPanes({kTitle, kNavigation, kStatusbar, kF10});
      const std::string instrument = ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurObj);
      // OnSize comes through here too; without this comparison every resize on this step would
      // load the page again.
      if (instrument != LastF10Instrument() && Browser(kF10) != nullptr) {
        Browser(kF10)->Navigate(CUrlHandle::f10, instrument);
        LastF10Instrument() = instrument;
      }
      break;
    }
    case STEP_PAGE_MORE_INFO:
      ShowPanes({kTitle, kNavigation, kStatusbar, kMoreInfo});
      if (Browser(kMoreInfo) != nullptr) Browser(kMoreInfo)->Navigate(zt::WideToUtf8(step.m_MoreInfoSC.strURL.Str()));
      break;
    case STEP_PAGE_FEATURE:
      ShowPanes({kTitle, kNavigation, kStatusbar, kFeature});
      lazily(kFeature, CUrlHandle::feature);
      break;
    case STEP_PAGE_DEAL_DETAIL: {
      m_bDealRightHidden = !step.m_DealDetailSC.bRightInfoShow;
      std::vector<int> panes{kTitle, kNavigation, kStatusbar, kTickMain, kRightZoom};
      if (!m_bDealRightHidden) panes.push_back(kRightInfo);
      ShowPanes(panes);
      break;
    }
    case STEP_PAGE_MULTI_PERIOD: {
      ShowPanes({kTitle, kNavigation, kStatusbar, kMorePeriod});
      m_strCurInstrument = zt::WideToGbk(step.m_strContract.Str());
      if (auto* page = dynamic_cast<CKlineMorePreiodWnd*>(GetPane(kMorePeriod))) page->SendReq(m_strCurInstrument);
      break;
    }
    default: break;
  }
  if (step.m_PageType == STEP_PAGE_CONTRACT_DETAILS && m_pCrossInfoDlg != nullptr &&
      m_pCrossInfoDlg->GetSafeHwnd() != nullptr && GetPane(kKline) != nullptr) {
    CRect kline;
    GetPane(kKline)->GetWindowRect(&kline);
    CRect box;
    m_pCrossInfoDlg->GetWindowRect(&box);
    // SWP_NOSIZE makes the two zeros meaningless, so the box keeps its size. With the chart's
    // corner at 170, 140 on the screen, the box goes to 171, 195.
    m_pCrossInfoDlg->SetWindowPos(nullptr, kline.left + 1, kline.top + 55, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LayOut();
}

// Leaves room for the 6-pixel zoom bar and the news pane above the status bar. For a client bottom
// of 800: without news the chart ends at 763 and the bar at 769; with collapsed news 732 and 738,
// the news taking 739 to 769; expanded 589 and 595, the news taking 596 to 769. A change here
// needs the same change in the kNews rectangle.
int CZTCLIENTDlg::KlineBottom(const CRect& client) const {
  if (!m_bNewsShown) return client.bottom - 37;
  return m_bNewsExpanded ? client.bottom - 211 : client.bottom - 68;
}

CRect CZTCLIENTDlg::PaneRect(int index, const CRect& c) const {
  // With a client right edge of 1200 and the right pane shown, the chart ends at 864, the zoom bar
  // covers 865 to 871 and the right pane starts at 871. With it hidden the chart ends at 1193 and
  // the bar covers 1194 to 1200.
  const int klineRight = m_bKlineRightHidden ? c.right - 7 : c.right - 336;
  switch (index) {
    case kTitle: return CRect(c.left, c.top, c.right, c.top + 40);
    case kNavigation: return CRect(c.left, c.top + 40, c.left + 70, c.bottom - 30);
    // Covers the whole client area, but UpdateStepView lists this pane for none of its steps, so
    // ShowPanes keeps it hidden.
    case kPopupManager: return c;
    case kStatusbar: return CRect(c.left, c.bottom - 30, c.right, c.bottom);
    case kKline: return CRect(c.left + 70, c.top + 40, klineRight, KlineBottom(c));
    case kKlineZoom: {
      const int top = KlineBottom(c);
      return CRect(c.left + 70, top, klineRight, top + 6);
    }
    case kQuoteList:
      return CRect(c.left + 70, c.top + 40, m_bListRightHidden ? c.right - 6 : c.right - 335, c.bottom - 30);
    case kTickMain:
      return CRect(c.left + 70, c.top + 40, m_bDealRightHidden ? c.right - 6 : c.right - 335, c.bottom - 30);
    case kRightZoom: {
      // The flags of panes 4, 6 and 7 are those this pass already applied.
      const bool wide = (IsPaneShown(kKline) && m_bKlineRightHidden) ||
                        (IsPaneShown(kQuoteList) && m_bListRightHidden) ||
                        (IsPaneShown(kTickMain) && m_bDealRightHidden);
      // A hidden-side flag counts only while its own pane is shown, so a value left over from
      // another step does not move the bar.
      const int left = wide ? c.right - 6 : c.right - 335;
      return CRect(left, c.top + 41, left + 6, c.bottom - 31);
    }
    case kRightInfo: return CRect(c.right - 329, c.top + 40, c.right, c.bottom - 30);
    case kNews: return CRect(c.left + 70, m_bNewsExpanded ? c.bottom - 204 : c.bottom - 61, klineRight, c.bottom - 31);
    case kMorePeriod: return CRect(c.left + 70, c.top + 40, c.right, c.bottom - 30);
    default: return CRect(c.left + 70, c.top + 41, c.right, c.bottom - 31);  // the browser pages
  }
}

void CZTCLIENTDlg::LayOut() {
  CRect client;
  GetClientRect(&client);
  for (int i = 0; i < static_cast<int>(m_vecPanes.size()); ++i) {
    CWnd* pane = GetPane(i);
    if (pane == nullptr || pane->GetSafeHwnd() == nullptr) continue;
    pane->ShowWindow(IsPaneShown(i) ? SW_SHOW : SW_HIDE);
    // Hidden panes are moved as well, so they already have the right size when a step shows them.
    pane->MoveWindow(PaneRect(i, client), TRUE);
  }
}

void CZTCLIENTDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Runs the whole step view and not just LayOut. A size message that arrives before CreatePanes
  // does no harm, since the pane loops are empty and the null tests skip the rest.
  UpdateStepView();
}

// ---- Frame, paint and size limits ------------------------------------------------------

void CZTCLIENTDlg::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
  if (calcValidRects && params != nullptr) {
    // On entry rgrc[0] is the proposed window rectangle. Being below the full-screen size in one
    // direction is enough to keep the sizing frame; only a window that reaches it in both loses
    // the frame. The style is changed before the base call, which works out the client area from
    // it.
    const RECT& proposed = params->rgrc[0];
    const bool smaller = proposed.right - proposed.left < GetSystemMetrics(SM_CXFULLSCREEN) ||
                         proposed.bottom - proposed.top < GetSystemMetrics(SM_CYFULLSCREEN);
    if (smaller) {
      ModifyStyle(0, WS_THICKFRAME);
    } else {
      ModifyStyle(WS_THICKFRAME, 0);
    }
  }
  CDialog::OnNcCalcSize(calcValidRects, params);
}

void CZTCLIENTDlg::PaintFrame() {
  // A maximised window has its sizing frame removed, so there is no strip to hide and no border to
  // draw.
  if (IsZoomed()) return;
  CRect window;
  GetWindowRect(&window);
  const int width = window.Width();
  const int height = window.Height();
  const int fx = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER);
  const int fy = GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYBORDER);
  CDC* dc = GetWindowDC();
  if (dc == nullptr) return;
  // The window DC starts at the window's own corner, so the strips use width and height and not
  // screen positions. Filled with the colour key, they turn transparent while the frame still
  // takes up its space.
  dc->FillSolidRect(0, 0, width, fy, kFrameKey);
  dc->FillSolidRect(0, height - fy, width, fy, kFrameKey);
  dc->FillSolidRect(0, 0, fx, height, kFrameKey);
  dc->FillSolidRect(width - fx, 0, fx, height, kFrameKey);
  CPen pen(PS_SOLID, 1, ZtCfg().GetColor("clrBorder"));
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  // Rectangle leaves out its right and bottom edge, hence the + 1. For a width of 800 and fx of 7
  // the strips are 0 to 6 and 793 to 799, and the border falls on 6 and 793, the innermost column
  // of each. It must come after the fills, which would cover it.
  dc->Rectangle(fx - 1, fy - 1, width - fx + 1, height - fy + 1);
  // The pen must be out of the DC before it is destroyed at the end of the function.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  ReleaseDC(dc);
}

void CZTCLIENTDlg::OnNcPaint() { PaintFrame(); }

// Replaces the default handling, which would draw a standard frame over this one. TRUE lets the
// change of activation go ahead.
BOOL CZTCLIENTDlg::OnNcActivate(BOOL active) {
  if (active) PaintFrame();
  return TRUE;
}

void CZTCLIENTDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ZtCfg().GetColor("L1"));
  if (IsIconic()) {
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    ::DrawIcon(dc.GetSafeHdc(), (client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, m_hIcon);
  }
}

// Claims the background is erased, because OnPaint fills the whole client area; erasing first
// would only add flicker.
BOOL CZTCLIENTDlg::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CZTCLIENTDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hIcon); }

void CZTCLIENTDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONULL);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (monitor != nullptr && GetMonitorInfo(monitor, &mi)) {
    // The maximised position is relative to the monitor, not the desktop: a taskbar 60 pixels wide
    // on the left gives x = 60.
    info->ptMaxPosition.x = mi.rcWork.left - mi.rcMonitor.left;
    info->ptMaxPosition.y = mi.rcWork.top - mi.rcMonitor.top;
    info->ptMinTrackSize.x = kMinTrackWidth;
    info->ptMinTrackSize.y = kMinTrackHeight;
    if (mi.dwFlags & MONITORINFOF_PRIMARY) {
      // Limiting the size to the work area keeps the taskbar visible: 1920 x 1080 with a 40-pixel
      // bar at the bottom gives 1920 x 1040.
      info->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
      info->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
    } else {
      // Windows reads ptMaxSize in terms of the primary monitor and adjusts it for the one the
      // window is on, so the primary's full size is given here. This monitor's work area is the
      // fallback.
      MONITORINFO primary{};
      primary.cbSize = sizeof(primary);
      HMONITOR first = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
      if (first != nullptr && GetMonitorInfo(first, &primary)) {
        info->ptMaxSize.x = primary.rcMonitor.right - primary.rcMonitor.left;
        info->ptMaxSize.y = primary.rcMonitor.bottom - primary.rcMonitor.top;
      } else {
        info->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
        info->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
      }
    }
  }
  CDialog::OnGetMinMaxInfo(info);
}

void CZTCLIENTDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing. The early return also keeps this entry from setting s_beforeMinimize.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  // What a restore after a minimise goes back to; first set by the first
  // system command the window receives.
  static UINT s_beforeMinimize = id & 0xFFF0;
  switch (id & 0xFFF0) {
    case SC_MINIMIZE: s_beforeMinimize = IsZoomed() ? SC_MAXIMIZE : SC_RESTORE; break;
    case SC_MAXIMIZE: ModifyStyle(WS_THICKFRAME, 0); break;
    case SC_RESTORE:
      // A maximised window is going back to normal size and gets its sizing frame again, as does
      // one minimised from normal size. One minimised while maximised has s_beforeMinimize at
      // SC_MAXIMIZE and returns to full size, so it stays without the frame.
      if (IsZoomed() || s_beforeMinimize == SC_RESTORE) {
        ModifyStyle(0, WS_THICKFRAME);
      } else {
        ModifyStyle(WS_THICKFRAME, 0);
      }
      break;
    default: break;
  }
  // Comes after the style change, so that the window is resized with the frame it will keep.
  CDialog::OnSysCommand(id, lParam);
}
