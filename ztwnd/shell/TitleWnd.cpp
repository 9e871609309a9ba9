/*
 * Builds the main window's title strip from owned child buttons and turns their notifications,
 * menu choices and bus commands into actions. The constructor loads the pictures and registers on
 * the bus; OnCreate makes the buttons, and OnDestroy gives all of this up. Button notifications
 * carry the button's index in lParam, and the bus handler posts the same messages, so a click and
 * a command take one path. Menu choices are looked up in a static table and dispatched by action.
 * Whatever changes a button's visibility calls Resize afterwards, which computes every position
 * afresh.
 */
#include "ztwnd/shell/TitleWnd.h"

#include <cctype>
#include <memory>
#include <utility>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/msgbox/ZTMessageBox.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "platform/win/PostedPayload.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/tables/ShellTables.h"
#include "ztwnd/shell/CefPopupWnd.h"
#include "ztwnd/shell/CheckNewVersion.h"
#include "ztwnd/shell/DownloadDlg.h"
#include "ztwnd/shell/ExitTypeSet.h"
#include "ztwnd/shell/TitleMenus.h"
#include "ztwnd/shell/UpdateCheck.h"
#include "ztwnd/trade/Trader.h"

namespace {

using ztwnd_title::TitleMenuAction;
using ztwnd_title::TitleMenuItem;

// Named apart from the button indexes, which the class scope would prefer.
constexpr COLORREF kClrBack = RGB(235, 237, 239);
constexpr COLORREF kClrHover = RGB(211, 216, 223);
constexpr COLORREF kClrDisabled = RGB(204, 204, 204);
constexpr COLORREF kClrText = RGB(4, 4, 4);
constexpr COLORREF kClrSeparator = RGB(196, 199, 204);
constexpr UINT_PTR kLayoutTimer = 0;
// Posted by the version check's worker, 0, an owned VersionAnswer.
constexpr UINT kMsgVersionChecked = WM_USER + 1;

// Made on the worker thread and handed to the UI thread through the posted message, so neither
// thread touches it while the other does. It starts as kFailed, so only a completed check can
// report anything else.
struct VersionAnswer {
  VersionCheck check = VersionCheck::kFailed;
  UpdateInfo info;
};

// The image buttons by slot of m_pImageButtons: index and picture name.
struct ImageButtonRow {
  int index;
  const char* name;
};
// The row order must match the rows of m_pImageButtons, because a row's position here is the first
// index there. A further row would also need a larger array, a higher bound in LoadImages and an
// owner in CreateImageButton, where any index it does not name goes to m_pTrade.
constexpr ImageButtonRow kImageButtons[] = {
    {CTitleWnd::kOpenAccount, "kaihu"},
    {CTitleWnd::kRegister, "zhuce"},
    {CTitleWnd::kLogin, "login"},
    {CTitleWnd::kTrade, "jiaoyi"},
};

// One opener shared by all instances, empty until SetPageOpener fills it. Being a local static, it
// is built on first use and so does not depend on the order in which globals are initialised.
CTitleWnd::PageOpener& PageOpenerSlot() {
  static CTitleWnd::PageOpener opener;
  return opener;
}

CTitleWnd::LoginWndRunner& LoginRunnerSlot() {
  static CTitleWnd::LoginWndRunner runner;
  return runner;
}

// Zero is refused before the search because TrackPopupMenu returns it for a dismissed menu; a
// table row that happened to carry id 0 must not match it.
const TitleMenuItem* FindMenuItem(UINT id) {
  if (id == 0) return nullptr;
  for (const TitleMenuItem& item : ztwnd_title::kTitleMenu) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// Takes the current step, changes the row's fields and goes there.
void GoMenuStep(const ztwnd_title::TitleStepFields& f) {
  using ztwnd_title::kKeep;
  // GetCurrentStep's result is edited as a local copy, so the changes take effect only through
  // GoStep at the end. Fields the row marks kKeep go on with the values of the step the user is
  // on.
  CStepManager& manager = AfxGetStepManager();
  STEP_CONF step = manager.GetCurrentStep();
  if (f.page != kKeep) step.m_PageType = f.page;
  if (f.exchange != nullptr) {
    // The test looks at the row's own page, not at the page the step ends up with. A row that
    // keeps the page but names an exchange therefore writes to the contract list.
    if (f.page == STEP_PAGE_OPTIONAL_LIST) {
      step.m_OptionalListSC.strExchageId = f.exchange;
    } else {
      step.m_ContractListSC.strExchageId = f.exchange;
    }
    // The contract chosen earlier belongs to the previous exchange, so it is not carried over to
    // the new one.
    step.m_strContract = L"";
  }
  ContractDetailsSC& d = step.m_ContractDetailsSC;
  if (f.kline != kKeep) d.bIsKLineWnd = f.kline;
  if (f.cycle != kKeep) d.emKlineCycle = f.cycle;
  if (f.maOrOther != kKeep) d.emKlineMaOrOther = f.maOrOther;
  if (f.index != kKeep) d.emKlineIndex = f.index;
  // A conditional change rather than a value to store: a count of 3 becomes 4, while 2 or 6 stays
  // as it is. It has to be tested before the plain assignment, or the marker itself would be
  // stored as the count.
  if (f.mapCount == ztwnd_title::kRaiseThreeToFour) {
    if (d.emKlineMapCount == 3) d.emKlineMapCount = 4;
  } else if (f.mapCount != kKeep) {
    d.emKlineMapCount = f.mapCount;
  }
  manager.GoStep(step);
}

bool TradeLoggedIn() {
  bool login = false;
  return ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, login) && login;
}

// A key counts as set only when GetBool succeeds and the value is true, so a failed read means
// false.
bool StoredBool(const char* key) {
  bool value = false;
  return ZtGlobal::GetInstance()->GetBool(key, value) && value;
}

// The session cookie may only travel encrypted, or to this machine.
bool MayCarryCookie(const std::string& url) {
  // Compares without regard to case, but lowers only the address, so the prefixes must be written
  // in lower case. The cast to unsigned char is needed because tolower is undefined for negative
  // char values, which UTF-8 bytes can be.
  auto starts = [&](const char* prefix) {
    const std::string p(prefix);
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  // The plain http prefixes end in a colon or a slash so that the host name must end there:
  // localhost with a port matches, a longer name that merely begins with localhost does not.
  return starts("https://") || starts("http://127.0.0.1:") || starts("http://127.0.0.1/") ||
         starts("http://localhost:") || starts("http://localhost/");
}

}  // namespace

IMPLEMENT_DYNAMIC(CTitleWnd, CWnd)

BEGIN_MESSAGE_MAP(CTitleWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTitleWnd::OnButtonDown)
  ON_MESSAGE(WM_ZTBUTTON_UP, &CTitleWnd::OnButtonUp)
  ON_MESSAGE(WM_STEP_MANAGER, &CTitleWnd::OnStepManager)
  ON_MESSAGE(WM_TITLE_OPEN_KF, &CTitleWnd::OnOpenKf)
  ON_MESSAGE(kMsgVersionChecked, &CTitleWnd::OnVersionChecked)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTitleWnd, CZtCmdTarget)
  ON_ZT_MSG(ZTM_TRADE_LOGIN, &CTitleWnd::ProcessTradeLoginWnd)
  ON_ZT_MSG(ZTM_TRADE_WND_CLOSED, &CTitleWnd::ProcessTradeLoginWnd)
END_ZT_MSGMAP()

CTitleWnd::CTitleWnd() {
  // Pictures and bus registration are taken only here, while OnDestroy releases both, so one
  // object serves one window and is not created a second time.
  m_titleFont = ZtCfg().GetFontStyle(5);
  LoadImages();
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return GetMessageFromCenter(target, params); });
}

CTitleWnd::~CTitleWnd() {
  // The window must go while the object is still a CTitleWnd, so that OnDestroy runs with the
  // members alive and joins the worker. The unregistering below then matters only for an object
  // that never had a window; OnDestroy clears m_bRegistered otherwise. The registered callback
  // captures this and must not outlive it.
  DestroyWindow();
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
}

BOOL CTitleWnd::Create(CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

void CTitleWnd::SetPageOpener(PageOpener opener) { PageOpenerSlot() = std::move(opener); }
void CTitleWnd::SetLoginWndRunner(LoginWndRunner runner) { LoginRunnerSlot() = std::move(runner); }

void CTitleWnd::LoadImages() {
  ZtCfg cfg;
  TZtImgInfoNew images;
  cfg.GetZtNewImg(images);
  m_pMinIcon = CSkinImage(images.window.minwindows.miniwindow_nor);
  m_pMaxIcon = CSkinImage(images.window.bigwindows.bigwindows_nor);
  m_pRestoreIcon = CSkinImage(std::string("img0\\window\\ui_kit_03.png"));
  m_pBackIcon = CSkinImage(std::string("img0\\icon\\tubiao_17_01.png"));
  m_pRefreshIcon = CSkinImage(std::string("img0\\icon\\tubiao_18_01.png"));
  m_pLogo = CSkinImage(std::string("img0\\logo.png"));
  const char* closeNames[3] = {"close_nor", "close_hover", "close_click"};
  for (int i = 0; i < 3; ++i) {
    m_pClose[i] = CSkinImage(std::string("img0\\btn\\") + closeNames[i] + ".png");
  }
  const char* states[4] = {"nor", "hover", "click", "disable"};
  // The second index follows the order of states, the same order in which CreateImageButton passes
  // the faces on. Row 0 with state 2, for example, loads "img0\menu_icon\kaihu_click.png".
  for (int b = 0; b < 4; ++b) {
    for (int s = 0; s < 4; ++s) {
      m_pImageButtons[b][s] =
          CSkinImage(std::string("img0\\menu_icon\\") + kImageButtons[b].name + "_" + states[s] + ".png");
    }
  }
}

void CTitleWnd::ReleaseImages() {
  for (CSkinImage* image : {&m_pMinIcon, &m_pMaxIcon, &m_pRestoreIcon, &m_pBackIcon, &m_pRefreshIcon, &m_pLogo,
                            &m_pClose[0], &m_pClose[1], &m_pClose[2]}) {
    image->Reset();
  }
  for (auto& row : m_pImageButtons) {
    for (CSkinImage& image : row) image.Reset();
  }
}

// ---- Creation -----------------------------------------------------------------

CZTButton* CTitleWnd::CreateButton(int index, const CString& caption) {
  auto button = std::make_unique<CZTButton>();
  // On failure the button is freed and null is returned without storing anything, so GetButton
  // does not find it and Resize skips it. The child id is used up either way; buttons are told
  // apart by SetIndex, not by this id.
  if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++)) return nullptr;
  if (index == kLogo) {
    button->SetImageList(m_pLogo, m_pLogo, m_pLogo, nullptr);
  } else {
    // The back button gets the strip's own colour for its disabled face, so it blends into the
    // strip while there is nowhere to go back to. The other buttons get the grey.
    button->SetPureButton(1, kClrBack, kClrHover, kClrBack, index == kBack ? kClrBack : kClrDisabled);
  }
  button->SetPureTextColor(kClrText, kClrText, kClrText, kClrText);
  button->SetBackColor(kClrBack);
  button->SetButtonText(caption);
  button->SetFont(m_titleFont);
  button->SetCornorSize(2);
  button->SetIndex(index);
  if (index == kBack) {
    button->SetIconImg(m_pBackIcon, 1, 0, 0, nullptr);
    // There is no step to go back to at first; OnStepManager enables the button once the step
    // manager reports one.
    button->EnableButton(0);
  }
  if (index == kRefresh) button->SetIconImg(m_pRefreshIcon, 1, 0, 0, nullptr);
  // The list owns the button, and the returned pointer is only borrowed: it is valid until
  // OnDestroy clears the list.
  m_textButtons.push_back(std::move(button));
  return m_textButtons.back().get();
}

CZTButton* CTitleWnd::CreateSysButton(int index) {
  auto button = std::make_unique<CZTButton>();
  if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++)) return nullptr;
  button->SetCornorSize(0);
  button->SetBackColor(kClrBack);
  button->SetIndex(index);
  if (index == kClose) {
    button->SetImageList(m_pClose[0], m_pClose[1], m_pClose[2], nullptr);
  } else {
    button->SetPureButton(1, kClrBack, kClrHover, kClrBack, kClrBack);
    button->SetIconImg(index == kMinimise ? m_pMinIcon : m_pMaxIcon, 1, 0, 0, nullptr);
  }
  m_sysButtons.push_back(std::move(button));
  return m_sysButtons.back().get();
}

CZTButton* CTitleWnd::CreateImageButton(int index, const char*) {
  // The search has no end test, so index must be one of those in kImageButtons.
  int slot = 0;
  while (kImageButtons[slot].index != index) ++slot;
  auto button = std::make_unique<CZTButton>();
  if (!button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nNextId++)) return nullptr;
  const CSkinImage* faces = m_pImageButtons[slot];
  button->SetImageList(faces[0], faces[1], faces[2], faces[3]);
  button->SetBackColor(kClrBack);
  button->SetFont(m_titleFont);
  button->SetIndex(index);
  std::unique_ptr<CZTButton>* owner = index == kOpenAccount ? &m_pOpenAccount
                                      : index == kRegister  ? &m_pRegister
                                      : index == kLogin     ? &m_pLogin
                                                            : &m_pTrade;
  *owner = std::move(button);
  return owner->get();
}

int CTitleWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The table supplies both the set of text buttons and their order; Resize walks the same table,
  // so positions follow it too.
  for (const ztwnd_tables::TitleButtonEntry& row : ztwnd_tables::TitleButtons) CreateButton(row.id, row.caption);
  CreateSysButton(kMinimise);
  m_pMaxButton = CreateSysButton(kMaximise);
  CreateSysButton(kClose);
  for (const ImageButtonRow& row : kImageButtons) CreateImageButton(row.index, row.name);
  // Needs the image buttons to exist already: it hides login and register at once when the stored
  // user is not a tourist.
  ChangeButStatusAfterLogin();
  AfxGetStepManager().AddHwnd(m_hWnd);
  // The first layout waits until the main window has its final size.
  SetTimer(kLayoutTimer, 100, nullptr);
  return 0;
}

void CTitleWnd::OnDestroy() {
  // A check under way ends at its next progress call; its answer is dropped.
  m_checkCancel = true;
  // The worker holds a pointer to m_checkCancel, so it must have ended before the members go. The
  // flag is set first, since joining without it would block the UI thread for the whole check.
  if (m_checker.joinable()) m_checker.join();
  m_bChecking = false;
  // No command may reach the bar once it is gone.
  if (m_bRegistered) {
    CCmdCenter::getInstance()->UnRegister(kBusTarget);
    m_bRegistered = false;
  }
  KillTimer(kLayoutTimer);
  for (auto& button : m_textButtons) button->DestroyWindow();
  for (auto& button : m_sysButtons) button->DestroyWindow();
  m_textButtons.clear();
  m_sysButtons.clear();
  // Points into m_sysButtons without owning, so it is cleared together with that list; Resize
  // tests it for null.
  m_pMaxButton = nullptr;
  m_pOpenAccount.reset();
  m_pRegister.reset();
  m_pLogin.reset();
  m_pTrade.reset();
  ReleaseImages();
  CWnd::OnDestroy();
}

// Linear search through the text, system and image buttons in turn. The image buttons are tested
// for null first, as each may have failed to be created or been released already. The caller must
// not delete the result.
CZTButton* CTitleWnd::GetButton(int index) const {
  for (const auto* list : {&m_textButtons, &m_sysButtons}) {
    for (const auto& button : *list) {
      if (button->GetIndex() == index) return button.get();
    }
  }
  for (const auto* button : {&m_pOpenAccount, &m_pRegister, &m_pLogin, &m_pTrade}) {
    if (*button && (*button)->GetIndex() == index) return button->get();
  }
  return nullptr;
}

// ---- Layout and painting ----------------------------------------------------

bool CTitleWnd::MainWndZoomed() const {
  CWnd* main = GetParent();
  return main != nullptr && main->IsZoomed();
}

void CTitleWnd::Resize() {
  // Dispatcher and bus handlers can lead here while there is no window, in which case there is
  // nothing to lay out.
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  if (m_pMaxButton != nullptr) {
    m_pMaxButton->SetIconImg(MainWndZoomed() ? m_pRestoreIcon : m_pMaxIcon, 1, 0, 0, nullptr);
  }

  // Runs from left to right, adding a gap before each button: 8 before back, 18 before the system
  // menu, 4 otherwise. If the button before the system menu ends at x = 200, the separator is
  // drawn at 210 and the menu button starts at 218. The width is added even when the button is
  // missing, so the others keep their places.
  int x = client.left + 10;
  for (const ztwnd_tables::TitleButtonEntry& row : ztwnd_tables::TitleButtons) {
    if (row.id == kBack) {
      x += 8;
    } else if (row.id == kSystemMenu) {
      m_nSeparatorX = x + 10;
      x += 18;
    } else {
      x += 4;
    }
    if (CZTButton* button = GetButton(row.id)) button->MoveWindow(x, 8, row.width, row.height);
    x += row.width;
  }

  // The 90 pixels are the sum of the widths below, 28 + 28 + 34, so close ends exactly at the
  // right edge. Changing one width means changing this offset as well.
  int sx = client.right - 90;
  for (auto& button : m_sysButtons) {
    const int width = button->GetIndex() == kClose ? 34 : 28;
    button->MoveWindow(sx, client.top, width, 34);
    sx += width;
  }

  // Fills slots from right to left, each 46 wide with a gap of 10. In a client area 1200 wide the
  // first button is at 1025 and the next at 969. Hidden buttons take no slot: with login and
  // register hidden, trade moves to 1025.
  int slot = client.right - 175;
  for (CZTButton* button : {m_pLogin.get(), m_pRegister.get(), m_pTrade.get(), m_pOpenAccount.get()}) {
    // Reads the button's own style bit. IsWindowVisible would also be false while a parent is
    // hidden, and a layout made then would skip every button.
    if (button == nullptr || (button->GetStyle() & WS_VISIBLE) == 0) continue;
    button->MoveWindow(slot, client.top + 8, 46, 24);
    slot -= 56;
  }
  Invalidate(FALSE);
}

void CTitleWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Resize();
}

void CTitleWnd::OnTimer(UINT_PTR id) {
  if (id != kLayoutTimer) return;
  // SetTimer repeats until killed, and one delayed layout is enough; later ones come from OnSize.
  KillTimer(kLayoutTimer);
  Resize();
}

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CTitleWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTitleWnd::OnPaint() {
  CPaintDC paint(this);
  XXXMS_MEMDC dc(&paint);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_clrBack);
  // Zero means that Resize has not placed the line yet. At the strip's height of 40 the line is 12
  // pixels tall, from y = 14 to 26.
  if (m_nSeparatorX != 0) dc.FillSolidRect(m_nSeparatorX, 14, 1, client.Height() - 28, kClrSeparator);
}

void CTitleWnd::OnLButtonDown(UINT flags, CPoint point) {
  CWnd::OnLButtonDown(flags, point);
  CWnd* main = GetParent();
  if (main == nullptr) return;
  ::ReleaseCapture();
  // The main window is told that its caption was pressed, which makes Windows start its normal
  // move loop. Non-client messages carry screen coordinates, hence the conversion, and the capture
  // had to be released first so that the loop can take the mouse.
  CPoint screen = point;
  ClientToScreen(&screen);
  main->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CTitleWnd::OnLButtonDblClk(UINT, CPoint) {
  if (CWnd* main = GetParent()) main->SendMessage(WM_SYSCOMMAND, MainWndZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
}

// ---- Buttons -------------------------------------------------------------------

LRESULT CTitleWnd::OnButtonDown(WPARAM, LPARAM lParam) {
  // These buttons act on the press, so menus open at once; register, login and the system buttons
  // wait for the release in OnButtonUp. An index handled in neither, such as the logo's, does
  // nothing.
  switch (static_cast<int>(lParam)) {
    case kBack: OnMenuBtnGoBack(); break;
    case kRefresh: OnMenuBtnRefresh(); break;
    case kSystemMenu:
    case kQuoteMenu:
    case kAnalyzeMenu:
    case kWarningMenu:
    case kPersonCenterMenu:
    case kHelpMenu: PopUpMenu(static_cast<int>(lParam)); break;
    case kOpenAccount: OnMenuBtnOpenAccount(); break;
    case kNews: OnMenuBtnNews(); break;
    case kTrade: CTrader::GetInstance()->Login(); break;
    case kFollowPrice: OnMenuBtnVirtualFollowPrice(); break;
    default: break;
  }
  return 0;
}

LRESULT CTitleWnd::OnButtonUp(WPARAM, LPARAM lParam) {
  CWnd* main = GetParent();
  switch (static_cast<int>(lParam)) {
    case kRegister: ProcessReg(); break;
    case kLogin: ProcessLogin(); break;
    case kMinimise:
      if (main != nullptr) main->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case kMaximise:
      if (main != nullptr) main->SendMessage(WM_SYSCOMMAND, MainWndZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case kClose: OnSysBtnClose(); break;
    default: break;
  }
  return 0;
}

LRESULT CTitleWnd::OnStepManager(WPARAM, LPARAM) {
  if (CZTButton* back = GetButton(kBack)) back->EnableButton(AfxGetStepManager().CanGoBack() > 0 ? 1 : 0);
  return 0;
}

LRESULT CTitleWnd::OnOpenKf(WPARAM, LPARAM) {
  ShowWebDoModal(CUrlHandle::kfIndex, L"在线客服");
  return 0;
}

// ---- Menus ---------------------------------------------------------------------

void CTitleWnd::PopUpMenu(int index) {
  CMenu menu;
  menu.CreatePopupMenu();
  bool any = false;
  const wchar_t* openSubmenu = nullptr;
  CMenu submenu;
  // Attaches the finished submenu under its caption. Detach hands the handle over to the parent
  // menu, which leaves the CMenu free for the next submenu and keeps its destructor from
  // destroying a menu still in use. Does nothing when no submenu is open.
  auto closeSubmenu = [&] {
    if (openSubmenu == nullptr) return;
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(submenu.Detach()), openSubmenu);
    openSubmenu = nullptr;
  };
  for (const TitleMenuItem& item : ztwnd_title::kTitleMenu) {
    if (item.menu != index) continue;
    any = true;
    // Compares pointers, not text. Rows of one submenu must therefore be adjacent in the table and
    // share the same caption pointer, otherwise they end up in separate submenus. A null pointer
    // brings the rows back to the top level.
    if (item.submenu != openSubmenu) {
      closeSubmenu();
      if (item.submenu != nullptr) {
        submenu.CreatePopupMenu();
        openSubmenu = item.submenu;
      }
    }
    CMenu& target = openSubmenu != nullptr ? submenu : menu;
    if (item.action == TitleMenuAction::kSeparator) {
      target.AppendMenu(MF_SEPARATOR);
    } else {
      target.AppendMenu(MF_STRING, item.id, item.caption);
    }
  }
  // The loop closes a submenu only when a later row differs, so one that ends the menu is still
  // open here.
  closeSubmenu();
  if (!any) return;
  CRect rect;
  if (CZTButton* button = GetButton(index)) button->GetWindowRect(&rect);
  // With TPM_RETURNCMD the call blocks until the menu closes and returns the chosen id, or 0 when
  // it is dismissed.
  const UINT chosen = static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, rect.left, rect.bottom, this));
  // Destroys the attached submenus too. This comes before the action, which may run a modal dialog
  // for a long time.
  menu.DestroyMenu();
  HandleMenuItemClicked(chosen);
}

bool CTitleWnd::HandleMenuItemClicked(UINT id) {
  const TitleMenuItem* item = FindMenuItem(id);
  if (item == nullptr) return false;
  switch (item->action) {
    case TitleMenuAction::kSeparator: return false;
    case TitleMenuAction::kBusMenuCall: SendToMainWnd("MenuItemCall", item->command); break;
    case TitleMenuAction::kBusEvent: SendToMainWnd("Event", item->command); break;
    case TitleMenuAction::kCheckVersion: OnMenuItemSysCheckVer(); break;
    case TitleMenuAction::kRefresh: OnMenuBtnRefresh(); break;
    case TitleMenuAction::kExitTypeSet: OnMenuItemSysExitTypeSet(); break;
    case TitleMenuAction::kExit:
      // Goes straight to the main window, without the exit dialog that OnSysBtnClose may show.
      if (CWnd* main = GetParent()) main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case TitleMenuAction::kStep: GoMenuStep(item->step); break;
    case TitleMenuAction::kPopup: ShowWebDoModal(item->urlType, item->title); break;
    case TitleMenuAction::kDefaultBrowser: {
      std::string url;
      CUrlHandle::GetUrlByType(url, item->urlType, "");
      OpenPage(zt::Utf8ToWide(url));
      break;
    }
    case TitleMenuAction::kAccountPage: OnMenuItemPersonCenterAccountSst(); break;
  }
  return true;
}

// ---- Actions -------------------------------------------------------------------

void CTitleWnd::SendToMainWnd(const std::string& key, const std::string& value) {
  CUrlParameter params("", false, false);
  params.SetString(key, value);
  CCmdCenter::getInstance()->SendCmdToWnd("ztclientDlg?" + params.GetUrlParameter());
}

void CTitleWnd::OpenPage(const std::wstring& address) const {
  if (PageOpenerSlot()) {
    PageOpenerSlot()(address);
  } else {
    CUrlHandle::ShowWebWithDefaultBrowser(address);
  }
}

void CTitleWnd::OnMenuBtnGoBack() {
  CWnd* main = GetParent();
  // The main window's browser has the first claim: a nonzero answer means that it used up the
  // click, and the step history stays untouched.
  if (main != nullptr && main->SendMessage(WM_MAIN_BROWSER_BACK) != 0) return;
  CStepManager& manager = AfxGetStepManager();
  if (manager.CanGoBack() > 0) manager.GoBack();
  if (manager.CanGoBack() == 0) {
    if (CZTButton* back = GetButton(kBack)) back->EnableButton(0);
  }
}

void CTitleWnd::OnMenuBtnRefresh() { SendToMainWnd("MenuItemCall", "menuitem_refresh"); }

void CTitleWnd::OnMenuBtnOpenAccount() {
  std::string url;
  CUrlHandle::GetUrlByType(url, CUrlHandle::openCardMxtFromMoxuantai, "");
  OpenPage(zt::Utf8ToWide(url));
}

void CTitleWnd::OnMenuBtnNews() {
  // The main window's button 3 is its information page.
  constexpr LPARAM kMainInformationButton = 3;
  if (CWnd* main = GetParent()) main->PostMessage(WM_ZTBUTTON_DOWN, 0, kMainInformationButton);
}

void CTitleWnd::OnMenuBtnVirtualFollowPrice() {
  // Needs a trade login. After that two commands go out: the trade window gets the variety and
  // price that the last bus command stored, then the main window gets the menu item.
  if (!TradeLoggedIn()) {
    CZTMessageBox(m_hWnd, L"您尚未登录交易，请先登录交易端再重新跟单！\n", L"提示", MB_OK);
    return;
  }
  CUrlParameter trade("", false, false);
  trade.SetString("Event", "tradeUpdtaeQutoItem");
  trade.SetString("Obj", m_strFollowVariety);
  trade.SetString("Wnd", "trade");
  trade.SetString("tradeCurrPrice", m_strFollowPrice);
  CCmdCenter::getInstance()->SendCmdToWnd("TradeSysWnd?" + trade.GetUrlParameter());
  SendToMainWnd("MenuItemCall", "menuitem_btnVirtualFollowPrice");
}

void CTitleWnd::OnMenuItemSysCheckVer() {
  if (m_bChecking) return;
  // The previous worker may have posted its answer and still be joinable. It has to be joined
  // before the assignment below, because assigning to a joinable std::thread ends the program.
  if (m_checker.joinable()) m_checker.join();
  m_bChecking = true;
  // Cleared only after the join, so that an old worker cannot see its cancellation withdrawn.
  m_checkCancel = false;
  // The window handle is copied here on the UI thread, so the worker does not touch the CWnd
  // object. The flag is passed by address and read again before posting: a cancelled check leaves
  // no message behind.
  m_checker = std::thread([hwnd = m_hWnd, cancel = &m_checkCancel] {
    auto answer = std::make_unique<VersionAnswer>();
    answer->check = CheckNewVersion(answer->info, cancel);
    if (!cancel->load()) zt::win::PostOwned(hwnd, kMsgVersionChecked, 0, std::move(answer));
  });
}

LRESULT CTitleWnd::OnVersionChecked(WPARAM, LPARAM lParam) {
  // The dialog templates used below are in this module's resources, so MFC must look there rather
  // than in the program's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Takes ownership before any early return, so the answer is freed on every path.
  const std::unique_ptr<VersionAnswer> answer = zt::win::TakeOwned<VersionAnswer>(lParam);
  if (!answer || !m_bChecking) return 0;
  // Reset before the message boxes and dialogs, which run their own message loops; a new check can
  // be started while one of them is open.
  m_bChecking = false;
  switch (answer->check) {
    case VersionCheck::kFailed: CZTMessageBox(m_hWnd, L"检查新版本失败，请稍后再试！\n", L"提示", MB_OK); return 0;
    case VersionCheck::kNotNewer: CZTMessageBox(m_hWnd, L"没有发现新版本！\n", L"提示", MB_OK); return 0;
    case VersionCheck::kNewer: break;
  }
  CCheckNewVersion notice(IDD_CHECK_NEW_VERSION, this);
  notice.SetNewVersion(zt::Utf8ToWide(answer->info.Version).c_str());
  notice.SetNewVersionDes(zt::Utf8ToWide(answer->info.desc).c_str());
  if (notice.DoModal() == IDOK) ShowDownloadDlg();
  return 0;
}

void CTitleWnd::OnMenuItemSysExitTypeSet() {
  CExitTypeSet dialog(IDD_EXIT_TYPE_SET, this);
  dialog.DoModal();
}

void CTitleWnd::OnMenuItemPersonCenterAccountSst() {
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  // Tourists get the plain account page; other users get a different address, to which the session
  // cookie may be added.
  if (user.isTourist) {
    std::string url;
    CUrlHandle::GetUrlByType(url, CUrlHandle::accountPerson, "");
    OpenPage(zt::Utf8ToWide(url));
    return;
  }
  std::string url;
  CUrlHandle::GetUrlByType(url, CUrlHandle::accountPersonCookie, "");
  // The session cookie in an address ends up in histories and server logs:
  // never over plain http to another machine.
  if (MayCarryCookie(url)) url += user.cascookie;
  OpenPage(zt::Utf8ToWide(url));
}

void CTitleWnd::ShowWebDoModal(CUrlHandle::URL_TYPE type, const CString& title) {
  std::string url;
  CUrlHandle::GetUrlByType(url, type, "");
  CCefPopupWnd popup(IDD_CEF_POPUP_WND, this, url);
  popup.SetTitleText(title);
  popup.DoModal();
}

void CTitleWnd::ProcessReg() {
  std::string user;
  {
    // The inner block destroys the popup before the login window opens, so the user name is copied
    // out first.
    CCefPopupWnd popup(IDD_CEF_POPUP_WND, this, CUrlHandle::registeredHq);
    popup.DoModal();
    user = popup.GetUser();
  }
  // No user name means that the popup closed without a sign-up, and no login follows.
  if (user.empty()) return;
  if (LoginRunnerSlot()) {
    LoginRunnerSlot()();
  } else {
    ProcessLogin();  // the main window runs the quote login window
  }
}

void CTitleWnd::ProcessLogin() {
  CUrlParameter params("", false, false);
  params.SetString("Status", "Open");
  params.SetString("Wnd", "userLoginWnd");
  CCmdCenter::getInstance()->SendCmdToWnd("ztclientDlg?" + params.GetUrlParameter());
}

void CTitleWnd::OnSysBtnClose() {
  CWnd* main = GetParent();
  // The exit dialog appears on each close unless the no-alert key is set. Cancelling it leaves the
  // window open.
  if (!StoredBool(CExitTypeSet::kExitNoAlertKey)) {
    CExitTypeSet dialog(IDD_EXIT_TYPE_SET, this);
    if (dialog.DoModal() == IDCANCEL) return;
  }
  if (main == nullptr) return;
  // Read only after the dialog has closed, so a value changed while it was open already decides
  // between minimising and closing.
  if (StoredBool(CExitTypeSet::kExitToMinKey)) {
    main->ShowWindow(SW_MINIMIZE);
  } else {
    main->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void CTitleWnd::ChangeButStatusAfterLogin() {
  TUserInfo user;
  ZtCfg().GetUserInfo(user);
  // Login and register are offered to tourists only. The Resize below then closes or reopens their
  // slots.
  const int show = user.isTourist ? SW_SHOW : SW_HIDE;
  if (m_pLogin) m_pLogin->ShowWindow(show);
  if (m_pRegister) m_pRegister->ShowWindow(show);
  Resize();
}

// ---- Bus and dispatcher -------------------------------------------------------

bool CTitleWnd::GetMessageFromCenter(const std::string& target, const std::string& text) {
  if (target != kBusTarget) return false;
  CUrlParameter params(text, true, false);
  m_strFollowPrice.clear();
  m_strFollowVariety.clear();
  const bool price = params.GetString("FollowPrice", m_strFollowPrice);
  const bool variety = params.GetString("FollowVariety", m_strFollowVariety);
  // Both values are needed; with only one of them the command falls through to the tests below.
  // Posting lets the sender's call return before the action, which may put up a message box.
  if (price && variety) {
    PostMessage(WM_ZTBUTTON_DOWN, 0, kFollowPrice);
    return true;
  }
  if (params.IsKeyExsit("login")) {
    PostMessage(WM_ZTBUTTON_UP, 0, kLogin);
    return true;
  }
  std::string event, wnd, status;
  if (params.GetString("Event", event) && event == "QuoteLoginEvent") {
    ChangeButStatusAfterLogin();
    return true;
  }
  if (params.GetString("Wnd", wnd) && wnd == "tradeLoginWnd" && params.GetString("Status", status) &&
      status == "Open") {
    // With a trade login already present nothing is started, and false tells the bus that the
    // command was not carried out.
    if (TradeLoggedIn()) return false;
    CTrader::GetInstance()->Login();
    return true;
  }
  return false;
}

bool CTitleWnd::ProcessTradeLoginWnd(int id) {
  // Bound to two dispatcher ids: the login id hides the button, any other id shows it. Resize
  // follows because the open account button moves into or out of the freed slot.
  if (m_pTrade) m_pTrade->ShowWindow(id == ZTM_TRADE_LOGIN ? SW_HIDE : SW_SHOW);
  Resize();
  return true;
}

void CTitleWnd::SendCmdToBackManager(EmComKey key) { ZtCfg().SendCmdToBackManager(key); }

void CTitleWnd::SendCmdToCmdCenter(EmComKey key) {
  std::vector<std::string> cmds;
  ZtCfg().GetComKeyInfo(key, cmds);
  // Sends the commands one after another in the order of the configured group; an empty group
  // sends nothing.
  for (const std::string& cmd : cmds) CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}
