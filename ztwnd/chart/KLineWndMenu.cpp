// The K-line window's right-click menu and the commands behind it: the
// order shortcut, the watch list, warnings, the overlay switch, the page
// layout toggles, adding and removing indicator panes, and stepping to the
// next or previous contract of the exchange or of the watch list.
#include <string>
#include <vector>

#include "platform/mfc/Menu.h"
#include "platform/win/Input.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chart/RWHold.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/tables/ChartTables.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

// The neighbour of `at` in a list of `size`, wrapping at both ends.
size_t Neighbour(size_t at, size_t size, int direction) {
  // Direction 1 steps back, any other value forward. In a list of five, 0 goes back to 4 and 4
  // goes forward to 0. The list must not be empty; both callers return earlier when the contract
  // is not found, which covers that case.
  if (direction == 1) return at == 0 ? size - 1 : at - 1;
  return at + 1 >= size ? 0 : at + 1;
}

}  // namespace

// Sends "target?parameters" over the command bus, the same form that OnBusCommand takes apart on
// the receiving side.
void SendChartCommand(const std::string& target, std::initializer_list<std::pair<std::string, std::string>> pairs) {
  CUrlParameter params;
  params.SetParseFunc({}, {});
  for (const auto& [key, value] : pairs) params.SetString(key, value);
  CCmdCenter::getInstance()->SendCmdToWnd(target + "?" + params.GetUrlParameter());
}

void CKLineWnd::OnContextMenu(CWnd*, CPoint) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  CWarner* warner = CWarner::AfxGetWarnManager();
  // Without a warner the state counts as 0. States 0 and 2 grey the warning settings, and only
  // state 2 leaves the entry for disabling warnings active.
  const int warning = warner != nullptr ? warner->GetCurInstStateforWarn(m_strContract) : 0;
  CZXPZ* watch = CZXPZ::getInstance();
  const bool watched = watch != nullptr && watch->IsZXPZ(m_strContract);
  const bool rightInfo = AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bRightInfoShow != FALSE;
  const int panes = m_pPanes->GetCount();
  CMenu styles;
  // The table gives order and captions; the switch adds only what depends on the current state. A
  // new row without a case is appended as a plain, enabled entry.
  for (const ztwnd_tables::MenuEntry& row : ztwnd_tables::KLineMenu) {
    UINT flags = MF_STRING;
    const wchar_t* text = row.caption;
    bool separator = false;
    switch (row.id) {
      case 22222:
        if (watched) text = row.altCaption;
        break;
      case 22223:
        flags |= MF_GRAYED;
        separator = true;
        break;
      case 22224:
        if (warning == 0 || warning == 2) flags |= MF_GRAYED;
        break;
      case 22225:
        if (warning != 2) flags |= MF_GRAYED;
        separator = true;
        break;
      case 22226:
        if (styles.CreatePopupMenu()) {
          for (const ztwnd_tables::MenuEntry& style : ztwnd_tables::KLineStyleMenu) {
            styles.AppendMenu(MF_STRING | MF_GRAYED, static_cast<UINT_PTR>(style.id), style.caption);
          }
          // Detach hands the submenu over to the parent menu, whose DestroyMenu frees it too.
          // Without it, the destructor of `styles` would destroy the same handle.
          menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(styles.Detach()), row.caption);
        }
        menu.AppendMenu(MF_SEPARATOR);
        // This row has already been appended as a popup, so the common AppendMenu below must be
        // skipped.
        continue;
      case 22227:
      case 22229: flags |= MF_GRAYED; break;
      case 22228:
      case 22230:
        flags |= MF_GRAYED;
        separator = true;
        break;
      case 22231:
        if (m_bOverlayShown == 0) text = row.altCaption;
        break;
      case 22232:
        if (rightInfo) text = row.altCaption;
        break;
      case 22234: separator = true; break;
      case 22235:
        if (panes >= kMaxPanes) flags |= MF_GRAYED;
        break;
      case 22236:
        if (panes <= 3) flags |= MF_GRAYED;
        separator = true;
        break;
      default: break;
    }
    menu.AppendMenu(flags, static_cast<UINT_PTR>(row.id), text);
    if (separator) menu.AppendMenu(MF_SEPARATOR);
  }
  POINT at{0, 0};
  ::GetCursorPos(&at);
  // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND. Closing the menu without a
  // choice gives 0, which OnMenuCommand ignores.
  const UINT command = menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this);
  menu.DestroyMenu();
  OnMenuCommand(command);
}

void CKLineWnd::OnMenuCommand(UINT command) {
  switch (command) {
    case 22221: OpenOrderEntry(); break;
    case 22222:
      if (CZXPZ* watch = CZXPZ::getInstance()) watch->HandleZXPZ(m_strContract);
      break;
    case 22224:
      if (CWarner* warner = CWarner::AfxGetWarnManager()) warner->ShowWarningSettingWnd(m_strContract);
      break;
    case 22225:
      if (CDataStorage* store = CDataStorage::GetInstance()) store->WarningDisable(m_strContract, true);
      break;
    case 22231:
      // Switching the overlay back on gives MA, even if BOLL was shown before.
      SetOverlay(m_bOverlayShown != 0 ? 2 : 0);
      RequestRedraw();
      break;
    case 22232:
    case 22233:
    case 22234: ChangeLayoutStep(command); break;
    case 22235: AddIndicatorPane(); break;
    case 22236: RemoveSelectedPane(); break;
    // Direction 2 goes forward through the list and 1 goes back, as Neighbour defines it.
    case 22237: SwitchContract(2); break;
    case 22238: SwitchContract(1); break;
    default: break;
  }
}

void CKLineWnd::OpenOrderEntry() {
  bool loggedIn = false;
  // Both the lookup and the value must be true; a missing key counts as not logged in and leads to
  // the login window.
  if (ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, loggedIn) && loggedIn) {
    SendChartCommand("TradeSysWnd", {{"Event", "tradeUpdtaeQutoItem"}, {"Obj", m_strContract}, {"Wnd", "trade"}});
    SendChartCommand("ztclientDlg", {{"MenuItemCall", "menuitem_btnVirtualFollowPrice"}});
  } else {
    SendChartCommand("titleWnd", {{"Status", "Open"}, {"Wnd", "tradeLoginWnd"}});
  }
}

// Edits a copy of the current step and moves to it with GoStep, unlike the Store methods, which
// write with SetStep.
void CKLineWnd::ChangeLayoutStep(UINT command) {
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  ContractDetailsSC& sc = step.m_ContractDetailsSC;
  if (command == 22232) {
    sc.bRightInfoShow = !sc.bRightInfoShow;
  } else if (command == 22233) {
    sc.bIsKLineWnd = FALSE;
    sc.emKlineCycle = 0;
  } else {
    m_bFullScreen = m_bFullScreen != 0 ? 0 : 1;
    // Full screen sets both information areas from the flag, so leaving it shows both, even if one
    // was hidden before.
    sc.bRightInfoShow = sc.bDownInfoShow = m_bFullScreen != 0 ? FALSE : TRUE;
  }
  AfxGetStepManager().GoStep(step);
}

// Adds the first indicator type not yet in the list. With n panes, n types are tried, and they
// could all be taken only if every pane were an indicator. If volume is present and MACD is not, i
// = 0 is skipped and i = 1 is added.
void CKLineWnd::AddIndicatorPane() {
  const int n = m_pPanes->GetCount();
  if (n >= kMaxPanes || n == 0) return;
  for (int i = 0; i < n; ++i) {
    const auto type = static_cast<DrawContext::DataType>(DrawContext::kKlineVol + i);
    int at = 0;
    if (m_pPanes->FindByType(type, at)) continue;
    if (m_pPanes->AddItem(std::make_shared<MultiItem>(type))) {
      StorePaneCount(m_nPaneCount + 1);
      RequestRedraw();
      return;
    }
  }
}

void CKLineWnd::RemoveSelectedPane() {
  // Selection counts indicator frames from 0, and the first of them is pane 3.
  const int index = m_nSelectedPane + 3;
  // The count drops only with a pane actually removed.
  if (index >= m_pPanes->GetCount() || !m_pPanes->RemoveAt(index)) return;
  StorePaneCount(m_nPaneCount - 1);
  RequestRedraw();
}

// Moves to the neighbouring contract, in the watch list when the current exchange id is "ZXPZ" and
// otherwise in the instrument list. If the current contract is not in the list, nothing changes.
void CKLineWnd::SwitchContract(int direction) {
  if (direction != 1 && direction != 2) return;
  if (ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurExchangeID) != "ZXPZ") {
    {
      // The lock covers the search and the copying of code and name, since `next` refers into the
      // shared list. The inner block releases it before the requests below are sent.
      ReadHold hold(InstrumentLock());
      size_t at = 0;
      while (at < m_vecInstruments.size() && m_vecInstruments[at].instrumentid() != m_strCode) ++at;
      if (at >= m_vecInstruments.size()) return;
      const ztproto::InstrumentInfo& next = m_vecInstruments[Neighbour(at, m_vecInstruments.size(), direction)];
      m_strCode = next.instrumentid();
      m_strName = next.instrumentname();
    }
    m_strContract = m_strCode + "." + m_strExchange;
  } else {
    std::vector<std::string> ids;
    if (CZXPZ* watch = CZXPZ::getInstance()) watch->GetZXPZs(ids);
    size_t at = 0;
    while (at < ids.size() && ids[at] != m_strContract) ++at;
    if (at >= ids.size()) return;
    const std::string next = ids[Neighbour(at, ids.size(), direction)];
    // Codes may hold a point ("Au99.99.SGE"): the exchange follows the last.
    const size_t dot = next.rfind('.');
    // Tested before any member is changed, so an id without an exchange part leaves the current
    // contract whole. "Au99.99.SGE" splits into "Au99.99" and "SGE".
    if (dot == std::string::npos || dot + 1 >= next.size()) return;
    m_strContract = next;
    m_strCode = next.substr(0, dot);
    m_strExchange = next.substr(dot + 1);
  }
  // The new contract is stored before data is requested and the right-hand window is told, so
  // whoever reads the globals then finds the new values.
  StoreCurrentContract();
  RequestStaticCode();
  SendChartCommand("rightinfoWnd", {{"Obj", m_strContract}});
}

void CKLineWnd::StoreCurrentContract() {
  ZtGlobal* global = ZtGlobal::GetInstance();
  global->Set(zt::gkey::QuoteCurObj, m_strCode, true);
  global->Set(zt::gkey::QuoteCurObjID, m_strContract, true);
  global->Set(zt::gkey::QuoteCurObjName, m_strName, true);
  // The step takes the contract as well, so the step and the global values name the same one.
  STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  step.m_strContract = CString(m_strContract.c_str());
  AfxGetStepManager().SetStep(step, 0);
}

void CKLineWnd::RequestStaticCode() {
  // Old requests are cancelled and the old series is left before the new request goes out, so that
  // data for the previous contract is not mixed with the new.
  CancelRequests();
  LeaveSeries();
  SendStaticCodeRequest();
}
