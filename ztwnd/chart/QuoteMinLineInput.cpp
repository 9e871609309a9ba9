// What the user drives on the time-share chart: the cross-hair by mouse and
// keys, the pointer labels, contract stepping and the context menu.
#include <algorithm>
#include <vector>

#include "platform/mfc/Menu.h"
#include "platform/win/Input.h"
#include "platform/win/Message.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/ChartSeries.h"
#include "ztwnd/chart/QuoteMinLineWnd.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/store/Warner.h"
#include "ztwnd/framework/tables/ChartTables.h"
#include "ztwnd/quote/ZXPZ.h"

namespace {

// QuoteMinLineWnd.cpp registers the window on the bus under the same text; change both together,
// or GetMessageFromCenter turns its messages away.
constexpr const char* kBusTarget = "quoteMinWnd";

// target?k=v&... with the keys in ascending order, unencoded.
std::string BusCommand(const std::string& target, std::initializer_list<std::pair<const char*, std::string>> pairs) {
  CUrlParameter params;
  params.SetParseFunc({}, {});  // bus texts are not encoded
  for (const auto& [key, value] : pairs) params.SetString(key, value);
  return target + "?" + params.GetUrlParameter();
}

void Send(const std::string& command) { CCmdCenter::getInstance()->SendCmdToWnd(command); }

void CloseDataDialog() { Send(BusCommand("tracecrossinfoDlg", {{"Status", "Close"}})); }

// All four edges count as inside, unlike PtInRect, which leaves out the right and bottom ones.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The neighbour of `at` in a list of `n` entries, wrapping at both ends.
int Neighbour(int at, int n, int direction) { return direction == 1 ? (at + n - 1) % n : (at + 1) % n; }

}  // namespace

// Escape is used up only while the cross-hair is on; otherwise it goes on to the base class like
// any other key.
BOOL CQuoteMinLineWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_bCrossHair) {
    HideCrossHair();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

bool CQuoteMinLineWnd::GetMessageFromCenter(const std::string& target, const std::string& params) {
  if (target != kBusTarget) return false;
  std::string event;
  if (CUrlParameter(params, false, false).GetString("Event", event) && event == "tracecrossHide") {
    // DropCrossHair and not HideCrossHair: the latter would send Close to the data dialog in turn
    // and take the focus.
    DropCrossHair();
  }
  // The message was for this window, so it counts as handled even when its event is unknown.
  return true;
}

// The result points into the main context's line items and owns nothing. CancelAndReset releases
// those items, so fetch it anew for each key press and do not keep it. With no main context it has
// no line and no session.
MinCrossLines CQuoteMinLineWnd::Lines() const {
  MinCrossLines lines;
  std::shared_ptr<DrawContext> main = Main();
  if (main == nullptr) return lines;
  if (main->m_MainItem) lines.today = &main->m_MainItem->m_vecLines;
  if (main->m_SubItem) lines.previous = &main->m_SubItem->m_vecLines;
  lines.todayFirst = main->m_View.m_nFirstSlot;
  lines.previousFirst = main->m_View.m_nSlotBase;
  lines.pitch = static_cast<float>(main->m_View.m_dBarPitch);
  lines.sessionMins = main->m_View.m_nSessionMins;
  lines.dayMode = main->m_View.m_nDayMode;
  return lines;
}

void CQuoteMinLineWnd::SetCrossAt(POINT point, bool shown) {
  std::shared_ptr<DrawContext> cross = m_mapContexts[DrawContext::kMinCross];
  cross->m_CrossX = static_cast<float>(point.x);
  cross->m_CrossY = static_cast<float>(point.y);
  cross->m_bUpdated = shown ? 1 : 0;
}

void CQuoteMinLineWnd::SetHover(DrawContext::DataType type, POINT point, const RECT& pane, bool shown) {
  std::shared_ptr<DrawContext> hover = m_mapContexts[DrawContext::kMinLabel];
  hover->m_LabelType = type;
  hover->m_LabelX = static_cast<float>(point.x);
  hover->m_LabelY = static_cast<float>(point.y);
  hover->m_LabelRect = pane;
  hover->m_bUpdated = shown ? 1 : 0;
}

void CQuoteMinLineWnd::HideCrossHair() {
  CloseDataDialog();
  DropCrossHair();
  SetFocus();
}

void CQuoteMinLineWnd::DropCrossHair() {
  // The state is cleared before the window test, so it is right even when there is no window to
  // draw on.
  m_bCrossHair = false;
  m_bKeyMode = false;
  m_mapContexts[DrawContext::kMinCross]->m_bUpdated = 0;
  m_mapContexts[DrawContext::kMinLabel]->m_bUpdated = 0;
  if (GetSafeHwnd() == nullptr) return;
  DrawCrossLayer();
  DrawLabelLayer();
  if (IsWindowVisible()) Compose();
}

void CQuoteMinLineWnd::LeaveSeries() {
  // Closes the dialog only when a cross-hair was on and, unlike HideCrossHair, leaves the focus
  // where it is.
  if (m_bCrossHair) CloseDataDialog();
  DropCrossHair();
}

void CQuoteMinLineWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const RECT band{client.left + kPlotSide, client.top + kDoubleClickTop, client.right - kPlotSide,
                  client.bottom - kDoubleClickBottom};
  if (Inside(band, point) && m_bCrossHair) {
    CloseDataDialog();
    DropCrossHair();
  } else if (Inside(band, point)) {
    m_bCrossHair = true;
    // A double-click inside the band but outside the plot switches the cross-hair on, but it stays
    // unseen until the pointer moves into the plot.
    SetCrossAt(point, Inside(PlotRect(), point));
    SetFocus();
    DrawCrossLayer();
    DrawLabelLayer();
    Compose();
  }
  CWnd::OnLButtonDblClk(flags, point);
}

void CQuoteMinLineWnd::OnMouseMove(UINT flags, CPoint point) {
  const DWORD pos = ::GetMessagePos();
  // Windows also sends WM_MOUSEMOVE when the pointer has not moved. Without this test such a
  // message would end key mode and pull a cross-hair placed by the arrow keys back to the pointer.
  if (pos != m_dwLastMsgPos) {
    m_dwPrevMsgPos = m_dwLastMsgPos;
    m_dwLastMsgPos = pos;
    m_ptMouse = point;
    m_bKeyMode = false;
    const RECT plot = PlotRect();
    const bool inside = Inside(plot, point);
    if (m_bCrossHair) {
      SetCrossAt(point, inside);
      m_bCrossInside = inside;
      DrawCrossLayer();
    }
    if (inside) {
      SetHover(m_panes.GetTypeAt(point), point, m_panes.GetRectAt(point), true);
      DrawLabelLayer();
    } else {
      // The labels stay as they are until the next redraw.
      m_mapContexts[DrawContext::kMinLabel]->m_bUpdated = 0;
    }
    Compose();
  }
  CWnd::OnMouseMove(flags, point);
}

// The first arrow key places the cross-hair under the mouse pointer and turns key mode on; later
// ones move it by one point, until something such as a real mouse move ends key mode.
void CQuoteMinLineWnd::OnArrowKey(MSG* msg) {
  if (msg == nullptr || !IsWindowVisible()) return;
  const UINT key = static_cast<UINT>(msg->wParam);
  if (key != VK_LEFT && key != VK_RIGHT) return;
  const MinCrossLines lines = Lines();
  if (m_bKeyMode) {
    // The index may leave the line for a moment, at -1 or past its end; StepMinCross settles it or
    // changes the day.
    m_cursor.index += key == VK_LEFT ? -1 : 1;
    StepMinCross(lines, m_cursor);
  } else {
    CRect client;
    GetClientRect(&client);
    const int plotLeft = client.left + kPlotSide;
    const int plotRight = client.right - kPlotSide;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // A pointer already beyond the side the key points to gives nothing to move to; leaving here
    // changes no state.
    if ((key == VK_LEFT && cursor.x < plotLeft) || (key == VK_RIGHT && cursor.x > plotRight)) return;
    PlaceMinCrossAtX(lines, cursor.x, plotLeft, plotRight, m_cursor);
    // Left of the line the painter has no slot to draw: start on its first point.
    if (m_cursor.index < 0 && (lines.HasToday() || lines.HasPrevious())) StepMinCross(lines, m_cursor);
    m_bKeyMode = true;
  }
  // Set before DrawCrossLayer, because in key mode the painter labels this slot.
  if (std::shared_ptr<DrawContext> main = Main()) main->m_View.m_nCrossIndex = m_cursor.minute;
  m_bCrossHair = true;
  SetCrossAt(m_cursor.point, true);
  // Keys follow the main pane's line, so the labels get that pane's type and rectangle whatever
  // the pointer is over.
  SetHover(DrawContext::kMinMain, m_cursor.point, m_panes.GetFirstRect(), true);
  DrawCrossLayer();
  DrawLabelLayer();
  SetFocus();
  Compose();
}

// Direction 1 goes to the previous entry, any other value to the next, round the ends: of 10
// entries, 1 leads from the first to the last and 2 from the last to the first. The list is the
// exchange's instruments, or the watch list when the global exchange is ZXPZ.
void CQuoteMinLineWnd::SwitchContractByWheel(int direction) {
  std::string contract;
  if (ZtGlobal::GetInstance()->GetStr(zt::gkey::QuoteCurExchangeID) != "ZXPZ") {
    {
      CMyRWLock& lock = ClassLock();
      lock.ReadLock();
      const int n = static_cast<int>(m_vecInstruments.size());
      auto it = std::find_if(m_vecInstruments.begin(), m_vecInstruments.end(),
                             [&](const ztproto::InstrumentInfo& i) { return i.instrumentid() == m_strCode; });
      if (it == m_vecInstruments.end()) {
        // The lock is freed by hand, so each way out of this block needs its own Unlock.
        lock.Unlock();
        return;
      }
      const ztproto::InstrumentInfo& next = m_vecInstruments[static_cast<std::size_t>(
          Neighbour(static_cast<int>(it - m_vecInstruments.begin()), n, direction))];
      // Copied while the lock is held, since next refers to an entry of m_vecInstruments.
      m_strCode = next.instrumentid();
      m_strName = next.instrumentname();
      lock.Unlock();
    }
    contract = m_strCode + "." + m_strExchange;
  } else {
    std::vector<std::string> watched;
    if (CZXPZ::getInstance()->GetZXPZs(watched) == 0) return;
    // A contract that is not on the watch list stays the current one and is requested again.
    contract = m_strContract;
    auto it = std::find(watched.begin(), watched.end(), m_strContract);
    if (it != watched.end()) {
      const int at = static_cast<int>(it - watched.begin());
      contract = watched[static_cast<std::size_t>(Neighbour(at, static_cast<int>(watched.size()), direction))];
    }
    std::string code;
    std::string exchange;
    // Tested before the members are touched, so an id that does not split leaves the chart as it
    // was.
    if (!SplitContractId(contract, code, exchange) || exchange.empty()) return;
    m_strCode = code;
    m_strExchange = exchange;
  }
  // Goes first: PublishContract reads the contract members, and RequestStaticCode asks for
  // m_strExchange.
  m_strContract = contract;
  PublishContract();
  RequestStaticCode();
  NotifyRightInfo(contract);
}

// ---- Context menu -------------------------------------------------------------------------------

void CQuoteMinLineWnd::OnContextMenu(CWnd*, CPoint) {
  if (m_nDayMode == 1) return;
  const int warnState = CWarner::AfxGetWarnManager()->GetCurInstStateforWarn(m_strContract);
  const bool watched = CZXPZ::getInstance()->IsZXPZ(m_strContract);
  const bool rightInfo = AfxGetStepManager().GetCurrentStep().m_ContractDetailsSC.bRightInfoShow != FALSE;
  CMenu menu;
  menu.CreatePopupMenu();
  CMenu overlays;
  CMenu indicators;
  for (const ztwnd_tables::MenuEntry& row : ztwnd_tables::MinLineMenu) {
    const UINT id = static_cast<UINT>(row.id);
    UINT state = MF_STRING;
    const wchar_t* text = row.caption;
    switch (id) {
      case kCmdWatchList:
        if (watched) text = row.altCaption;
        break;
      case kCmdRightInfo:
        if (rightInfo) text = row.altCaption;
        break;
      case kCmdRadarWarning:
        // Setting a warning is barred for a guest and while one is on; cancelling is open only
        // while one is on.
        if (warnState == CWarner::EmWarnGuest || warnState == CWarner::EmWarnOn) state |= MF_GRAYED;
        break;
      case kCmdCancelWarning:
        if (warnState != CWarner::EmWarnOn) state |= MF_GRAYED;
        break;
      case kCmdDrawWarning:
      case kCmdOverlay:
      case kCmdMultiPeriod: state |= MF_GRAYED; break;
      default: break;
    }
    if (id == kCmdCancelOverlay || id == kCmdIndicators) {
      CMenu& sub = id == kCmdCancelOverlay ? overlays : indicators;
      sub.CreatePopupMenu();
      sub.AppendMenu(MF_STRING | MF_GRAYED, kCmdNone, L"无");
      // The popup belongs to the parent menu once appended. Without Detach the CMenu destructor
      // would destroy the same handle that DestroyMenu on the parent destroys with it.
      menu.AppendMenu(MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(sub.Detach()), text);
    } else {
      menu.AppendMenu(state, id, text);
    }
    if (id == kCmdDrawWarning || id == kCmdCancelWarning || id == kCmdCancelOverlay) menu.AppendMenu(MF_SEPARATOR);
  }
  POINT at{0, 0};
  ::GetCursorPos(&at);
  // TPM_RETURNCMD gives back the chosen id instead of sending WM_COMMAND, and 0 when the menu is
  // dismissed.
  const UINT command = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this));
  menu.DestroyMenu();
  RunMenuCommand(command);
}

void CQuoteMinLineWnd::SendOrderEntry() {
  // Starts as false, so a value that is not delivered leads to the login window.
  bool loggedIn = false;
  ZtGlobal::GetInstance()->GetBool(zt::gkey::TradeisLogin, loggedIn);
  if (loggedIn) {
    Send(BusCommand("TradeSysWnd", {{"Wnd", "trade"}, {"Event", "tradeUpdtaeQutoItem"}, {"Obj", m_strContract}}));
    Send(BusCommand("ztclientDlg", {{"MenuItemCall", "menuitem_btnVirtualFollowPrice"}}));
  } else {
    Send(BusCommand("titleWnd", {{"Wnd", "tradeLoginWnd"}, {"Status", "Open"}}));
  }
}

void CQuoteMinLineWnd::RunMenuCommand(UINT command) {
  CStepManager& steps = AfxGetStepManager();
  // A copy: changes to it take effect only through GoStep.
  STEP_CONF step = steps.GetCurrentStep();
  switch (command) {
    case kCmdOrder: SendOrderEntry(); break;
    case kCmdWatchList: CZXPZ::getInstance()->HandleZXPZ(m_strContract); break;
    case kCmdRadarWarning: CWarner::AfxGetWarnManager()->ShowWarningSettingWnd(m_strContract); break;
    case kCmdCancelWarning: CDataStorage::GetInstance()->WarningDisable(m_strContract, true); break;
    case kCmdRightInfo:
      step.m_ContractDetailsSC.bRightInfoShow = step.m_ContractDetailsSC.bRightInfoShow ? FALSE : TRUE;
      steps.GoStep(step);
      break;
    case kCmdF10:
      step.m_PageType = STEP_PAGE_F10;
      steps.GoStep(step);
      break;
    case kCmdDeals: Send(BusCommand("ztclientDlg", {{"Wnd", "tickmainWnd"}, {"Status", "Open"}})); break;
    case kCmdKline:
      step.m_ContractDetailsSC.bIsKLineWnd = TRUE;
      step.m_ContractDetailsSC.emKlineCycle = 2;
      steps.GoStep(step);
      break;
    case kCmdNextContract: SwitchContractByWheel(2); break;
    case kCmdPreviousContract: SwitchContractByWheel(1); break;
    default: break;
  }
}
