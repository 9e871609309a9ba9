/*
 * Shows positions, orders and deals in tabbed grids and turns clicks and buttons there into
 * orders, cancels and the stop-loss popup. QueryAllLists sends three queries; the replies reach
 * OnTradeReply, which parses them and posts records or an ActionAnswer to the window. OnListData
 * then refills the tables and redraws the grid of the current tab, so this work stays on the UI
 * thread. The callbacks hold a ReplyTarget with the window handle and the shared tab number
 * instead of the object. Request ids are collected so that OnDestroy can withdraw the callbacks
 * before the controls go.
 */
#include "ztwnd/trade/TabListArea.h"

#include <algorithm>
#include <cwchar>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ZTControls/drawing/MemDC.h"
#include "ZTControls/grid/GridCellButton.h"
#include "platform/win/PostedPayload.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/ZtTradeClient.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCellText = RGB(10, 10, 10);
constexpr DWORD kLeft = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
constexpr DWORD kRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
constexpr const char* kLogCategory = "ztwnd";

// The list kinds by the message id of their reply.
constexpr int kOrderKind = ztproto::Msg_RspOrderQuery;
constexpr int kDealKind = ztproto::Msg_RspMatchQuery;
constexpr int kPositionKind = ztproto::Msg_RspPositionSplitQuery;

// Button slots of m_pButtons.
constexpr int kStopSlot = 0, kCloseSlot = 1, kHalfSlot = 2, kThirdSlot = 3;
// Grid slots of m_pGrids.
constexpr int kPositionSlot = 0, kSpareSlot = 1, kOrderSlot = 2, kDealSlot = 3;

const wchar_t* CaptionOf(int id) {
  for (const auto& entry : ztwnd_tables::TabListControls) {
    if (entry.id == id) return entry.caption;
  }
  return L"";
}

// Turns a grid's index, which also arrives as the lParam of the click messages, into its place in
// m_pGrids. The -1 for an unknown index makes GetGrid return null.
int GridSlot(int index) {
  switch (index) {
    case CTabListArea::kPositionGrid: return kPositionSlot;
    case CTabListArea::kSpareGrid: return kSpareSlot;
    case CTabListArea::kOrderGrid: return kOrderSlot;
    case CTabListArea::kDealGrid: return kDealSlot;
    default: return -1;
  }
}

// A reply whose list is longer than the tables is cut; the first cut of
// each list is logged.
int Clamped(int entries, int kind) {
  if (entries <= CTabListArea::kCapacity) return entries;
  static std::atomic<bool> logged[3] = {false, false, false};
  // Picks one of the three flags; a kind that is neither orders nor deals uses the positions'
  // flag.
  const int slot = kind == kOrderKind ? 0 : (kind == kDealKind ? 1 : 2);
  // exchange returns the old value, so of several threads arriving together only one writes the
  // line.
  if (!logged[slot].exchange(true)) {
    zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory, "trade list %d: %d entries, only %d kept", kind,
                                        entries, CTabListArea::kCapacity);
  }
  return CTabListArea::kCapacity;
}

// A flag outside "0" to "2" gives "-", which DealOffsetText depends on.
std::string OrderOffsetText(const std::string& flag) {
  if (flag == "0") return "开仓";
  if (flag == "1") return "平仓";
  if (flag == "2") return "强平";
  return "-";
}

std::string DealOffsetText(const std::string& flag) {
  const std::string text = OrderOffsetText(flag);
  // Only the text for an unknown flag differs from the orders' list; if the "-" above changes,
  // this comparison must follow.
  return text == "-" ? "未知" : text;
}

// Offset flag and status become display texts already here, and CancelAllOrders later compares
// that status text. An empty cancel time and an absent exchange type are shown as "-".
TOrderInfo OrderOf(const ztproto::TradeRspOrderQuery::RspOrderQuery& e) {
  TOrderInfo o;
  o.OrderNo = e.orderno();
  o.EntrDate = e.entrdate();
  o.EntrTime = e.entrtime();
  o.ProdCode = e.prodcode();
  o.EntrAmt = static_cast<std::int32_t>(e.entramt());
  o.EntrPrice = e.entrprice();
  o.UnmatchAmt = static_cast<std::int32_t>(e.unmatchamt());
  o.Bs = e.bs();
  o.OffsetFlag = OrderOffsetText(e.offsetflag());
  o.EntrStat = OrderStatusText(e.entrstat());
  o.CancelTime = e.canceltime().empty() ? "-" : e.canceltime();
  o.LocalOrderNo = e.localorderno();
  o.ExchType = e.has_exchtype() ? e.exchtype() : "-";
  return o;
}

// The offset flag becomes a text and an absent exchange type a "-"; the side stays as received.
TMatchInfo DealOf(const ztproto::TradeRspMatchQuery::RspMatchQuery& e) {
  TMatchInfo d;
  d.ExchDate = e.exchdate();
  d.ExchTime = e.exchtime();
  d.MatchNo = e.matchno();
  d.OrderNo = e.orderno();
  d.ProdCode = e.prodcode();
  d.MatchPrice = e.matchprice();
  d.MatchAmount = static_cast<std::int32_t>(e.matchamount());
  d.Bs = e.bs();
  d.OffsetFlag = DealOffsetText(e.offsetflag());
  d.DeliFlag = e.deliflag();
  d.ExchBal = e.exchbal();
  d.ExchFare = e.exchfare();
  d.Margin = e.margin();
  d.LocalOrderNo = e.localorderno();
  d.ExchType = e.has_exchtype() ? e.exchtype() : "-";
  return d;
}

// The side keeps the word from the reply, and the area compares it with "long" wherever it needs
// the direction.
TPositionInfo PositionOf(const ztproto::TradeRspPositionSplitQuery::RspPositionQuery& e) {
  TPositionInfo p;
  p.ProdCode = e.prodcode();
  p.LongOrShort = e.longorshort();
  p.Amt = static_cast<std::int32_t>(e.amt());
  p.CanUse = static_cast<std::int32_t>(e.canuse());
  p.DayOpen = static_cast<std::int32_t>(e.dayopen());
  p.DayCov = static_cast<std::int32_t>(e.daycov());
  p.OpenPrice = e.openprice();
  p.PosiPrice = e.posiprice();
  p.Margin = e.margin();
  p.LastSettlePrice = e.lastsettleprice();
  return p;
}

// Parses the list and posts it to the list area when its tab is current
// (tab -1: always).
template <class Reply, class Record, class Entries, class Convert>
void PostList(const CTabListArea::ReplyTarget& target, const ztproto::BaseMsg& reply, int kind, int tab,
              const Entries& (Reply::*entries)() const, Convert convert) {
  Reply parsed;
  // A record missing a required field still counts, with its defaults.
  parsed.ParsePartialFromString(reply.body().msgdata());
  // A refusal is no empty list: what shows stays, and a login the server
  // no longer knows is the trade window's to tell.
  if (parsed.head().hrspcode() != 0) {
    if (parsed.head().hrspcode() == kTradeSessionUnknown) {
      PostTradeNotifyError(kTradeSessionUnknown, parsed.head().hrspmsg());
    }
    return;
  }
  // A reply for a tab that is no longer current is dropped. OnTabClick stores the new tab before
  // it queries again, so the new tab's own answer still gets through.
  if (tab >= 0 && target.currentTab->load() != tab) return;
  const auto& list = (parsed.*entries)();
  const int n = Clamped(list.size(), kind);
  // The kind goes into the upper 16 bits and the count into the lower 16, as OnListData takes them
  // apart: 3 orders are sent as kOrderKind * 65536 + 3. Both must therefore fit into 16 bits;
  // Clamped holds the count to kCapacity.
  const WPARAM wParam = static_cast<WPARAM>(kind) << 16 | static_cast<WPARAM>(n);
  // An empty list is posted too, without records, so that the table and the grid are emptied.
  if (n == 0) {
    ::PostMessage(target.area, WM_TRADE_LIST_DATA, wParam, 0);
    return;
  }
  auto records = std::make_unique<std::vector<Record>>();
  records->reserve(n);
  // Converting before the post means that the window receives finished records and needs nothing
  // of the parsed reply, which ends with this function.
  for (int i = 0; i < n; ++i) records->push_back(convert(list.Get(i)));
  // Ownership of the vector goes with the message; TakeList takes it over at the other end.
  zt::win::PostOwned(target.area, WM_TRADE_LIST_DATA, wParam, std::move(records));
}

// Copies the posted records into a fixed table; returns the count kept.
template <class Record>
int TakeList(LPARAM lParam, int n, Record* table, int capacity) {
  // The whole table is blanked first, so rows beyond the new count keep nothing of an earlier,
  // longer list.
  std::fill(table, table + capacity, Record());
  // Taken over before the count is tested, so the vector is freed on the early return as well.
  std::unique_ptr<std::vector<Record>> records = zt::win::TakeOwned<std::vector<Record>>(lParam);
  if (!records || n <= 0) return 0;
  // The smallest of the three wins: 5 announced but 3 delivered gives 3, and the copy never runs
  // past the table.
  const int count = std::min({n, static_cast<int>(records->size()), capacity});
  std::copy(records->begin(), records->begin() + count, table);
  return count;
}

// The kind of a cell's column by its name in the skin; the header's text,
// or a data cell's font, and the alignment of both.
template <class Kind>
Kind PrepareCell(const std::vector<std::string>& names, int column, int row, GV_ITEM& item,
                 Kind (*kindOf)(const CString&)) {
  // A column beyond the skin's names gets an empty name, and kindOf decides on that.
  const CString name = column < static_cast<int>(names.size()) ? AnsiToUnicode(names[column]) : CString();
  // The kind follows from the column's name, not from its number.
  const Kind kind = kindOf(name);
  item.drawFormat = trade_list::IsRightColumn(kind) ? kRight : kLeft;
  if (row == 0) {
    item.cellText = name;
  } else {
    // Replaces the skin font FillGrid has put in; the header keeps that one.
    item.fontSpec = ZtCfg().GetFontStyle(5);
  }
  return kind;
}

void PostToTradeWindow(UINT message) {
  // The handle is loaded once, so the test and the post use the same value.
  if (HWND trade = pTradeSysWnd.load()) ::PostMessage(trade, message, 0, 0);
}

}  // namespace

const wchar_t CTabListArea::kNote[] = L"说明：闭市时，上金所对当个交易日持仓盈亏进行清算，直接结算到资金账户";
// 1 until FillPositionGrid has handed its first pick to the parent, 2 from then on.
int CTabListArea::s_nFirstPick = 1;

IMPLEMENT_DYNAMIC(CTabListArea, CWnd)

BEGIN_MESSAGE_MAP(CTabListArea, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_CUSTOMTAB_CLICK, &CTabListArea::OnTabClick)
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTabListArea::OnButtonDown)
  ON_MESSAGE(SSWM_GRIDCTRL_CLICKONCELL, &CTabListArea::OnClickCell)
  ON_MESSAGE(SSWM_GRIDCTRL_DBLCLKONCELL, &CTabListArea::OnDblClickCell)
  ON_MESSAGE(WM_TRADE_REFRESH_LISTS, &CTabListArea::OnRefreshLists)
  ON_MESSAGE(WM_TRADE_LIST_DATA, &CTabListArea::OnListData)
  ON_MESSAGE(CTabListArea::WM_TABLIST_ACTION_ANSWER, &CTabListArea::OnActionAnswer)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTabListArea, CZtCmdTarget)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CTabListArea::OnDynaUpdated)
END_ZT_MSGMAP()

CTabListArea::CTabListArea()
    : m_clrBack(RGB(232, 234, 237)),
      m_clrButtonFace(RGB(249, 249, 249)),
      m_clrSelect(ZtCfg().GetLightColor("bg3")),
      m_spCurrentTab(std::make_shared<std::atomic<long>>(kPositionsTab)) {
  // The mark is shared by all instances, so a new area must set it back or its first position
  // would not be picked by itself.
  s_nFirstPick = 1;
}

CTabListArea::~CTabListArea() = default;

CGridCtrlEx* CTabListArea::GetGrid(int index) const {
  // An unknown index gives null, so a caller with an index from outside has to test the result.
  const int slot = GridSlot(index);
  return slot < 0 ? nullptr : m_pGrids[slot].get();
}

CZTButton* CTabListArea::GetButton(int index) const {
  switch (index) {
    case kStopBtn: return m_pButtons[kStopSlot].get();
    case kCloseBtn: return m_pButtons[kCloseSlot].get();
    case kHalfBtn: return m_pButtons[kHalfSlot].get();
    case kThirdBtn: return m_pButtons[kThirdSlot].get();
    default: return nullptr;
  }
}

// ---- Creation, layout, painting, teardown --------------------------------------------

int CTabListArea::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  const TTradeSkin& skin = TradeSkin;
  m_pPlusLossImage = CSkinImage(std::string("img0\\btn\\BtnPlusLoss.png"));
  m_pUnwindImage = CSkinImage(std::string("img0\\btn\\BtnUnwind.png"));
  m_pStopEnabledImage = CSkinImage(std::string("img\\enable.png"));
  m_pStopDisabledImage = CSkinImage(std::string("img\\disable.png"));

  // In slot order, as GridSlot maps them. SetIndex below gives each grid this number, and the
  // click messages bring it back in lParam.
  const int gridIndex[] = {kPositionGrid, kSpareGrid, kOrderGrid, kDealGrid};
  for (int slot = 0; slot < 4; ++slot) {
    auto grid = std::make_unique<CGridCtrlEx>();
    // The children are created with an empty rectangle; OnSize gives them their places.
    grid->Create(CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++), WS_CHILD | WS_VISIBLE);
    // The fixed first row is the header, which is why row r shows record r - 1 throughout.
    grid->SetFixedRowCount(1);
    grid->SetIndex(gridIndex[slot]);
    grid->SetTextBkColor1(kWhite);
    grid->SetTextBkColor2(kWhite);
    grid->SetSelectColor(m_clrSelect);
    grid->SetGridLineColor(skin.GridLineColor);
    grid->EnableHover(TRUE);
    grid->SetHoverColor(RGB(242, 246, 255));
    grid->SetGridLines();
    grid->SetGridLinesCustom(TRUE);
    m_pGrids[slot] = std::move(grid);
  }

  m_pTab = std::make_unique<CSSCustomTab>(this);
  m_pTab->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pTab->SetTabWidth(100);
  m_pTab->SetWndBKClr(RGB(220, 224, 230));
  m_pTab->SetNormalClr(m_clrBack);
  m_pTab->SetHorverClr(m_clrBack);
  m_pTab->SetClickClr(kWhite);
  m_pTab->SetTextNormalClr(RGB(0, 0, 0));
  m_pTab->SetTabGap(1);
  m_pTab->SetIndex(kTabId);
  m_pTab->SetCurrentTab(kPositionsTab);
  m_pTab->SetFont(skin.TabFont);
  for (const wchar_t* text : ztwnd_tables::TabListTabs) m_pTab->AddTab(text);

  // Only the positions start visible, in step with the tab number set in the constructor.
  for (int slot = 0; slot < 4; ++slot) ShowControl(m_pGrids[slot].get(), slot == kPositionSlot);

  // The order must match the slot constants, since the other methods reach the buttons by slot.
  const int buttonIndex[] = {kStopBtn, kCloseBtn, kHalfBtn, kThirdBtn};
  for (int slot = 0; slot < 4; ++slot) {
    auto button = std::make_unique<CZTButton>();
    button->CreateEx(WS_CHILD | WS_VISIBLE, this, static_cast<UINT>(m_nNextId++));
    button->SetIndex(buttonIndex[slot]);
    button->SetButtonText(CaptionOf(buttonIndex[slot]));
    button->SetBackColor(m_clrButtonFace);
    button->SetPureTextColor(skin.StopBtnTxtNormal, skin.StopBtnTxtHover, skin.StopBtnTxtPres, skin.StopBtnTxtDisable);
    button->SetPureButton(TRUE, skin.StopBtnNormal, skin.StopBtnHover, skin.StopBtnPres, skin.StopBtnDisable);
    button->SetBorder(TRUE, RGB(196, 199, 204));
    // Nothing can be pressed until OnListData has received rows to act on or the tab is changed.
    button->EnableButton(FALSE);
    m_pButtons[slot] = std::move(button);
  }

  // This only starts the queries. The answers arrive as posted messages after creation, so the
  // fills below draw the headers and whatever the tables hold already.
  QueryAllLists();
  FillPositionGrid();
  FillOrderGrid();
  FillDealGrid();
  return 0;
}

void CTabListArea::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  for (auto& grid : m_pGrids) {
    // A size message can come before the children exist, hence the tests here and below.
    if (grid && grid->GetSafeHwnd() != nullptr) {
      // The four grids share the same space between the tab strip and the note, as only one is
      // shown at a time. With a client height of 300 the grid gets 300 - kTabHeight - kNoteHeight.
      grid->MoveWindow(rc.left, rc.top + kTabHeight, rc.Width(), (rc.bottom - kNoteHeight) - (rc.top + kTabHeight));
    }
  }
  if (m_pTab && m_pTab->GetSafeHwnd() != nullptr) {
    m_pTab->MoveWindow(rc.left, rc.top, m_pTab->GetAllTabWidth(), kTabHeight);
  }
  const TTradeSkin& skin = TradeSkin;
  // Centres the buttons in the tab strip: a strip of 30 and a button of 22 would leave 4 pixels
  // above.
  const int top = rc.top + (kTabHeight - skin.Hight) / 2;
  int right = rc.right - skin.BtnRightMargin;
  // Listed from the right edge inwards, so the stop button stands outermost and the half button
  // innermost.
  const struct {
    int slot;
    int width;
  } order[] = {{kStopSlot, skin.StopBtnWidth},
               {kCloseSlot, skin.AllCloseBtnWidth},
               {kThirdSlot, skin.Close13BtnWidth},
               {kHalfSlot, skin.Close12BtnWidth}};
  for (const auto& o : order) {
    CZTButton* button = m_pButtons[o.slot].get();
    if (button != nullptr && button->GetSafeHwnd() != nullptr) {
      button->MoveWindow(right - o.width, top, o.width, skin.Hight);
    }
    // Moves on even if a button does not exist, so the others keep their places. From 800, a width
    // of 60 and an interval of 10 put this button at 740 to 800 and let the next one end at 730.
    right -= o.width + skin.Interval;
  }
}

void CTabListArea::OnPaint() {
  CPaintDC dc(this);
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  // The whole client area is filled here, which OnEraseBkgnd relies on.
  mem.FillSolidRect(rc, m_clrBack);
  CRect note(rc.left, rc.bottom - kNoteHeight, rc.right, rc.bottom);
  mem.FillSolidRect(note, kWhite);
  CRect text = note;
  text.left += 20;
  DrawGdipText(&mem, RGB(102, 102, 102), kNote, text, -12, L"Microsoft Yahei", 0, 1, 400);
  DrawGdipLine(&mem, RGB(216, 220, 230), CPoint(rc.left, note.top), CPoint(rc.right, note.top));
}

// Reports the background as erased without touching it, since OnPaint covers the whole area;
// erasing first would make it flicker.
BOOL CTabListArea::OnEraseBkgnd(CDC*) { return TRUE; }

void CTabListArea::OnDestroy() {
  // Only an instance that exists holds callbacks; none is made for this.
  if (CTradeCfgApi* cfg = CTradeCfgApi::m_pInstance.load()) {
    for (std::uint64_t id : m_vecCfgIds) cfg->DelCallback(id);
  }
  if (CTradeApi* api = AfxGetTradeApi()) {
    // Withdrawn before the window and its controls go, and each id from the api that issued it.
    for (std::uint64_t id : m_vecTradeIds) api->DelCallback(id);
  }
  m_vecCfgIds.clear();
  m_vecTradeIds.clear();
  CWnd::OnDestroy();
  // The window is destroyed before its object, so the object is still there to handle the window's
  // last messages. The reset leaves null, which the tests elsewhere expect.
  auto drop = [](auto& control) {
    if (control && control->GetSafeHwnd() != nullptr) control->DestroyWindow();
    control.reset();
  };
  for (auto& grid : m_pGrids) drop(grid);
  drop(m_pTab);
  for (auto& button : m_pButtons) drop(button);
  // The cells of the position grid were given these images, so the images are released after the
  // grids.
  for (CSkinImage* image : {&m_pPlusLossImage, &m_pUnwindImage, &m_pStopEnabledImage, &m_pStopDisabledImage}) {
    image->Reset();
  }
}

// The floating profits follow the market between the list's answers.
bool CTabListArea::OnDynaUpdated(int) {
  CGridCtrlEx* grid = m_pGrids[kPositionSlot].get();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr || GetCurrentTab() != kPositionsTab) return true;
  const std::vector<std::string>& names = TradeSkin.PositionColName;
  for (int c = 0; c < static_cast<int>(names.size()) && c < grid->GetColumnCount(); ++c) {
    // The column is found by its name in the skin, so its place in the grid does not matter here.
    if (trade_list::PositionColumnOf(AnsiToUnicode(names[c])) != trade_list::PositionColumn::kFloating) continue;
    // The table is refilled on all tabs but the grid only while its own tab is current, so their
    // row counts can differ; both bound the loop.
    for (int r = 1; r < grid->GetRowCount() && r <= PositionTable.count; ++r) {
      const CString text = FloatingText(PositionTable.entries[r - 1]);
      // An unchanged text is left alone, which spares a redraw at market updates that do not move
      // the profit.
      if (grid->GetItemText(r, c) == text) continue;
      grid->SetItemText(r, c, text);
      grid->RedrawCell(r, c);
    }
  }
  return true;
}

// Used by the full fill and by the market update, so both show the same text. It is empty if the
// contract is unknown or no profit can be worked out.
CString CTabListArea::FloatingText(const TPositionInfo& info) {
  const ztwnd_data::Contract* contract = trade_list::FindContract(info.ProdCode);
  if (contract == nullptr) return CString();
  const std::optional<double> profit = trade_list::FloatingProfit(info, *contract);
  return profit ? trade_list::Money(*profit) : CString();
}

// ---- Queries and replies ------------------------------------------------------------

CTradeApi* CTabListArea::TradeApi() {
  // Looked up again at each call, so the member follows the current instance and may become null.
  m_pTradeApi = AfxGetTradeApi();
  return m_pTradeApi;
}

void CTabListArea::AddTradeRequest(std::uint64_t id) {
  // A request that was not sent has no callback to withdraw later.
  if (id != CTradeRequestIds::kNotSent) m_vecTradeIds.push_back(id);
}

// Action 0 marks a plain query: if it fails, OnTradeReply shows no box for it.
TradeReplyCallback CTabListArea::ReplyCallback() const { return ActionCallback(0); }

TradeReplyCallback CTabListArea::ActionCallback(int action) const { return ActionCallback(action, CloseContext()); }

TradeReplyCallback CTabListArea::ActionCallback(int action, CloseContext close) const {
  // The callback holds a copy of this target and not the object, so a late reply does not reach
  // into a deleted area. The tab number is shared, so the callback sees the tab current at the
  // reply, not at the request.
  ReplyTarget target{m_hWnd, m_spCurrentTab, std::move(close), action};
  return [target](std::shared_ptr<ztproto::BaseMsg> reply) { OnTradeReply(target, reply); };
}

// Asks for all three lists whichever tab is shown. PostList then lets the positions through at any
// time, but orders and deals only while their tab is current.
void CTabListArea::QueryAllLists() {
  CTradeApi* api = TradeApi();
  if (api == nullptr) return;
  AddTradeRequest(api->MatchQuery(100, 1, ReplyCallback()));
  AddTradeRequest(api->OrderQuery(100, 1, ReplyCallback()));
  AddTradeRequest(api->PositionQuery(ReplyCallback()));
}

// Works from its arguments alone and passes results on by posting. An error in the message head is
// dealt with first; only without one is the body parsed, and there a refusal has its own code.
void CTabListArea::OnTradeReply(const ReplyTarget& target, const std::shared_ptr<ztproto::BaseMsg>& reply) {
  if (!reply) return;
  const ztproto::BaseError& error = reply->head().error();
  if (error.code() != 0) {
    // Errors of plain list queries are reported too; the box further down is for orders and
    // cancels only.
    PostTradeNotifyError(static_cast<int>(error.code()), error.message());
    // An order or cancel still ends with a box (the trade window asks
    // about a login elsewhere itself).
    if (target.action == 0 || error.code() == CTradeSysWnd::kErrUserNotLogin) return;
    const bool cancel = target.action == ztproto::Msg_ReqCancelOrder;
    auto failed = std::make_unique<ActionAnswer>();
    // A broken link does not tell whether the request was carried out, so the box gets the text
    // for an unknown outcome and a recheck is asked for, instead of a report of failure.
    if (error.code() == zt_trade_link::kLinkErrorCode) {
      failed->box = OutcomeUnknownText(cancel, error.message());
      PostTradeRecheck();
    } else {
      failed->box = (cancel ? L"撤单失败，" : L"委托下单失败，") + zt::Utf8ToWide(error.message());
    }
    // Only the box is filled, and OnActionAnswer shows it without looking at msgId.
    zt::win::PostOwned(target.area, WM_TABLIST_ACTION_ANSWER, 0, std::move(failed));
    return;
  }
  auto answer = std::make_unique<ActionAnswer>();
  answer->msgId = reply->head().msgid();
  switch (answer->msgId) {
    case ztproto::Msg_RspOrderQuery:
      PostList<ztproto::TradeRspOrderQuery, TOrderInfo>(target, *reply, kOrderKind, kOrdersTab,
                                                        &ztproto::TradeRspOrderQuery::orderquery, &OrderOf);
      return;
    case ztproto::Msg_RspMatchQuery:
      PostList<ztproto::TradeRspMatchQuery, TMatchInfo>(target, *reply, kDealKind, kDealsTab,
                                                        &ztproto::TradeRspMatchQuery::matchquery, &DealOf);
      // Posted whatever PostList did with the deals, so the money is refreshed even while another
      // tab is shown.
      PostToTradeWindow(WM_TRADE_REFRESH_MONEY);
      return;
    case ztproto::Msg_RspPositionSplitQuery:
      // The positions are taken on every tab: the order entry reads them.
      PostList<ztproto::TradeRspPositionSplitQuery, TPositionInfo>(
          target, *reply, kPositionKind, -1, &ztproto::TradeRspPositionSplitQuery::positionquery, &PositionOf);
      return;
    case ztproto::Msg_RspOrder: {
      ztproto::TradeRspOrder rsp;
      rsp.ParsePartialFromString(reply->body().msgdata());
      answer->code = rsp.head().hrspcode();
      answer->message = rsp.head().hrspmsg();
      // The context comes from the request this reply belongs to, so two closes in a row cannot be
      // mixed up.
      answer->close = target.close;
      break;
    }
    case ztproto::Msg_RspCancelOrder: {
      ztproto::TradeRspCancelOrder rsp;
      rsp.ParsePartialFromString(reply->body().msgdata());
      answer->code = rsp.head().hrspcode();
      answer->message = rsp.head().hrspmsg();
      break;
    }
    case ztproto::Config_RspTradeRspBracketsOrderSet: {
      ztproto::TradeRspBracketsOrderSet rsp;
      rsp.ParsePartialFromString(reply->body().msgdata());
      answer->code = rsp.head().hrspcode();
      answer->message = rsp.head().hrspmsg();
      break;
    }
    default: return;
  }
  // Covers the three action answers; list replies make the same test in PostList. The trade window
  // reports it, so no second box is posted from here.
  if (answer->code == kTradeSessionUnknown) {
    PostTradeNotifyError(kTradeSessionUnknown, answer->message);
    return;
  }
  // Boxes and re-queries belong to the UI thread.
  zt::win::PostOwned(target.area, WM_TABLIST_ACTION_ANSWER, 0, std::move(answer));
}

LRESULT CTabListArea::OnListData(WPARAM wParam, LPARAM lParam) {
  const int kind = static_cast<int>((wParam >> 16) & 0xFFFF);
  const int n = static_cast<int>(wParam & 0xFFFF);
  // The table is refilled for the kind that arrived, and only after that does the current tab
  // decide what is redrawn.
  switch (kind) {
    case kOrderKind: m_nOrderCount = TakeList(lParam, n, m_orders.data(), kCapacity); break;
    case kDealKind: m_nDealCount = TakeList(lParam, n, m_deals.data(), kCapacity); break;
    case kPositionKind:
      PositionTable.count = TakeList(lParam, n, PositionTable.entries, TPositionTable::kCapacity);
      // Must follow the refill: judged by the old table, a position just closed would still count
      // as held and its stop orders would stay.
      CancelOrphanStopOrders();
      break;
    default: return 0;
  }
  // The tab shown decides, not the kind that came. Positions arriving on the deals tab redraw the
  // deals, whose closing profits are worked out from them.
  switch (GetCurrentTab()) {
    case kPositionsTab:
      // Disabled first, so an empty list leaves no button to press.
      for (auto& button : m_pButtons) EnableControl(button.get(), false);
      if (PositionTable.count > 0) {
        for (auto& button : m_pButtons) {
          ShowControl(button.get(), true);
          EnableControl(button.get(), true);
        }
      }
      FillPositionGrid();
      break;
    case kOrdersTab:
      EnableControl(m_pButtons[kStopSlot].get(), false);
      EnableControl(m_pButtons[kCloseSlot].get(), false);
      // Closing a half or a third makes sense for positions only.
      ShowControl(m_pButtons[kHalfSlot].get(), false);
      ShowControl(m_pButtons[kThirdSlot].get(), false);
      if (m_nOrderCount > 0) {
        for (int slot : {kStopSlot, kCloseSlot}) {
          ShowControl(m_pButtons[slot].get(), true);
          EnableControl(m_pButtons[slot].get(), true);
        }
      }
      FillOrderGrid();
      break;
    case kDealsTab:
      for (auto& button : m_pButtons) ShowControl(button.get(), false);
      FillDealGrid();
      break;
    default: break;
  }
  return 0;
}

LRESULT CTabListArea::OnRefreshLists(WPARAM, LPARAM) {
  QueryAllLists();
  return 0;
}

// ---- Grids ------------------------------------------------------------------------------

void CTabListArea::FillGrid(CGridCtrlEx* grid, const std::vector<std::string>& columns, int count, int selectedRow,
                            const CellFormatter& format) {
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  const int cols = static_cast<int>(columns.size());
  // One row more than the records, for the header: 5 orders make 6 rows.
  const int rows = count + 1;
  grid->SetColumnCount(cols);
  grid->SetRowCount(rows);
  CRect client;
  GetClientRect(&client);
  // Equal shares, rounded down: 700 pixels over 9 columns give 77 each and leave 7 unused. The
  // test avoids a division by zero for a skin without columns.
  const int width =
      cols > 0 ? static_cast<int>(static_cast<unsigned>(client.Width()) / static_cast<unsigned>(cols)) : 0;
  const LOGFONTW font = TradeSkin.AppBarTxtFont;
  for (int r = 0; r < rows; ++r) {
    int height = r == 0 ? kHeaderHeight : kRowHeight;
    for (int c = 0; c < cols; ++c) {
      GV_ITEM item;
      item.cellRow = r;
      item.cellColumn = c;
      item.validMask = ITM_TEXT | ITM_STATE | ITM_TEXTCOLOUR | ITM_FORMAT | ITM_FONT | ITM_MARGIN;
      item.fontSpec = font;
      item.textColour = kCellText;
      item.drawFormat = kLeft;
      item.marginPx = 15;
      // Starts from the cell's present state, so that only the selection bit is changed for the
      // data rows.
      item.stateBits = grid->GetItemState(r, c);
      // Data rows keep the grid's white: the skin's "bg8" is the dark
      // panel colour, under which the dark cell text could not be read.
      if (r >= 1) {
        // The bit is also taken away from the other rows, otherwise a row selected before would
        // stay marked.
        item.stateBits = r == selectedRow ? (item.stateBits | CST_SELECTED) : (item.stateBits & ~CST_SELECTED);
      }
      // The formatter completes or replaces the defaults set above. It returns the row's height,
      // and the value from the last column is the one applied.
      height = format(c, r, item);
      grid->SetItem(&item);
      // The width belongs to the column, so it is set once, with the header row.
      if (r == 0) grid->SetColumnWidth(c, width);
    }
    grid->SetRowHeight(r, height);
  }
}

void CTabListArea::FillPositionGrid() {
  CGridCtrlEx* grid = m_pGrids[kPositionSlot].get();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  const int count = std::min(PositionTable.count, static_cast<int>(TPositionTable::kCapacity));
  FillGrid(grid, TradeSkin.PositionColName, count, m_nSelPosition, [&](int c, int r, GV_ITEM& item) {
    // The header has no record, so a blank one stands in; entries[r - 1] with r = 0 would read
    // before the table.
    static const TPositionInfo kHeader;
    return FormatPositionCell(c, r, item, r == 0 ? kHeader : PositionTable.entries[r - 1], *grid);
  });
  // The first fill that has a position picks row 1 without a click, if that is the row selected.
  // It must follow FillGrid, because MakePositionPick reads the texts back from the grid. The mark
  // changes before the call, since the message to the parent is handled at once and could lead
  // back here.
  if (s_nFirstPick == 1 && m_nSelPosition == 1 && PositionTable.count > 0) {
    s_nFirstPick = 2;
    MakePositionPick(1);
  }
  grid->Refresh();
}

void CTabListArea::FillOrderGrid() {
  CGridCtrlEx* grid = m_pGrids[kOrderSlot].get();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  FillGrid(grid, TradeSkin.OrderColNames, m_nOrderCount, m_nSelOrder, [&](int c, int r, GV_ITEM& item) {
    static const TOrderInfo kHeader;
    return FormatOrderCell(c, r, item, r == 0 ? kHeader : m_orders[r - 1]);
  });
  if (m_nSelOrder == -1 && m_nOrderCount > 0) {
    // Leaving -1 before the message keeps this from repeating: OnTabClick queries again, and the
    // next fill finds the condition false. Row 0 is the header, so no order is chosen by it.
    m_nSelOrder = 0;
    // Runs the tab change again, and with it the orders tab's buttons.
    SendMessage(WM_CUSTOMTAB_CLICK, 0, 0);
  }
  grid->Refresh();
}

void CTabListArea::FillDealGrid() {
  CGridCtrlEx* grid = m_pGrids[kDealSlot].get();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  // Worked out before the fill, because FormatDealCell reads the profits by row. They depend on
  // the open positions as well as on the deals.
  m_vecClosingProfits = trade_list::ClosingProfits(m_deals.data(), m_nDealCount, PositionTable.entries,
                                                   std::min(PositionTable.count, TPositionTable::kCapacity));
  FillGrid(grid, TradeSkin.TradeColNames, m_nDealCount, m_nSelDeal, [&](int c, int r, GV_ITEM& item) {
    static const TMatchInfo kHeader;
    return FormatDealCell(c, r, item, r == 0 ? kHeader : m_deals[r - 1]);
  });
  grid->Refresh();
}

int CTabListArea::FormatPositionCell(int column, int row, GV_ITEM& item, const TPositionInfo& info, CGridCtrlEx& grid) {
  const auto kind = PrepareCell(TradeSkin.PositionColName, column, row, item, &trade_list::PositionColumnOf);
  // PrepareCell has finished the header cell; the record passed with it is blank.
  if (row == 0) return kHeaderHeight;
  const ztwnd_data::Contract* contract = trade_list::FindContract(info.ProdCode);
  switch (kind) {
    case trade_list::PositionColumn::kContract: item.cellText = AnsiToUnicode(info.ProdCode); break;
    case trade_list::PositionColumn::kDirection: {
      const bool isLong = info.LongOrShort == "long";
      item.cellText = isLong ? L"多" : L"空";
      item.textColour = ZtCfg().GetLightColor(isLong ? "T3" : "T2");
      break;
    }
    case trade_list::PositionColumn::kLots: item.cellText.Format(L"%d", info.Amt); break;
    case trade_list::PositionColumn::kOpenPrice: item.cellText = trade_list::Price(info.OpenPrice, contract); break;
    // Both averages in the contract's price format.
    case trade_list::PositionColumn::kHoldPrice: item.cellText = trade_list::Price(info.PosiPrice, contract); break;
    case trade_list::PositionColumn::kFloating: item.cellText = FloatingText(info); break;
    case trade_list::PositionColumn::kMargin: item.cellText.Format(L"%.2f", info.Margin); break;
    // This column holds a picture button instead of a text. Each fill puts the enabled picture
    // back, which also undoes the one set by a click.
    case trade_list::PositionColumn::kStop: SetStopCell(grid, row, column, m_pStopEnabledImage); break;
    case trade_list::PositionColumn::kUnknown: break;
  }
  return kRowHeight;
}

void CTabListArea::SetStopCell(CGridCtrlEx& grid, int row, int column, Gdiplus::Image* image) {
  if (!grid.SetCellType(row, column, RUNTIME_CLASS(CGridImageButton))) return;
  // Fetched after the type change, so that the cast finds the button class.
  if (auto* cell = dynamic_cast<CGridImageButton*>(grid.GetCell(row, column))) {
    cell->SetGridCellButtonTextClr(ZtCfg().GetLightColor("T4"));
    cell->SetParentWnd(m_hWnd);
    cell->SetImage(image);
  }
}

int CTabListArea::FormatOrderCell(int column, int row, GV_ITEM& item, const TOrderInfo& info) {
  const auto kind = PrepareCell(TradeSkin.OrderColNames, column, row, item, &trade_list::OrderColumnOf);
  if (row == 0) return kHeaderHeight;
  item.cellText = trade_list::OrderCellText(kind, info);
  return kRowHeight;
}

int CTabListArea::FormatDealCell(int column, int row, GV_ITEM& item, const TMatchInfo& info) {
  const auto kind = PrepareCell(TradeSkin.TradeColNames, column, row, item, &trade_list::DealColumnOf);
  if (row == 0) return kHeaderHeight;
  const size_t index = static_cast<size_t>(row - 1);
  // Row 1 belongs to profit 0. A deal beyond the worked-out profits is passed an empty value
  // instead of reading past the vector.
  item.cellText = trade_list::DealCellText(
      kind, info, index < m_vecClosingProfits.size() ? m_vecClosingProfits[index] : std::optional<double>());
  return kRowHeight;
}

int CTabListArea::GetCancelableAmount(const TOrderInfo& order) { return trade_list::CancelableAmount(order); }

// Rounds a half or a third up to whole lots. Half of 7 gives q = 3.5, t = 3 and d = -0.5, so the
// result is int(4.5) = 4; a third of 7 gives 2.33 and so 3. The tolerance keeps whole results: a
// third of 6 stays 2. One lot gives 1, none gives 0.
int CTabListArea::PartLots(int total, bool half) {
  const double q = half ? total * 0.5 : total / 3.0;
  const int t = static_cast<int>(q);
  const double d = t - q;
  return d >= -1e-7 && d <= 1e-7 ? t : static_cast<int>(q + 1.0);
}

CString CTabListArea::Text(int grid, int row, int column) const {
  CGridCtrlEx* g = GetGrid(grid);
  // A missing grid or cell gives an empty text, which the callers' wcstol turns into 0 lots.
  return g != nullptr && g->IsValid(row, column) ? g->GetItemText(row, column) : CString();
}

bool CTabListArea::HasCell(int grid, int row, int column) const {
  CGridCtrlEx* g = GetGrid(grid);
  return g != nullptr && g->IsValid(row, column) && g->GetCell(row, column) != nullptr;
}

// Reads two neighbouring columns of the clicked row: 0 and 1 for positions, 2 and 3 for orders, 3
// and 4 for deals. On a tab without a list both strings stay as the caller passed them.
void CTabListArea::GetSelectedRowTexts(CString& first, CString& second) const {
  int grid = 0, column = 0;
  switch (GetCurrentTab()) {
    case kPositionsTab:
      grid = kPositionGrid;
      column = 0;
      break;
    case kOrdersTab:
      grid = kOrderGrid;
      column = 2;
      break;
    case kDealsTab:
      grid = kDealGrid;
      column = 3;
      break;
    default: return;
  }
  const int row = GetGrid(grid)->GetClickedRow();
  first = Text(grid, row, column);
  second = Text(grid, row, column + 1);
}

// Builds the pick from the texts in the grid, not from the table, and expects contract, lots and
// direction in columns 0, 1 and 2. Without a direction text closeSide keeps its default, and so
// does lots without its cell.
void CTabListArea::MakePositionPick(int row) {
  OrderPick pick;
  pick.code = UnicodeToAnsi(Text(kPositionGrid, row, 0));
  pick.offsetFlag = "1";
  if (HasCell(kPositionGrid, row, 2)) {
    const CString direction = Text(kPositionGrid, row, 2);
    // The side that closes the position, as in ClosePosition: sell for a long one, buy otherwise.
    if (!direction.IsEmpty()) pick.closeSide = direction == L"多" ? "s" : "b";
  }
  if (HasCell(kPositionGrid, row, 1)) {
    pick.lots = static_cast<int>(std::wcstol(Text(kPositionGrid, row, 1).GetString(), nullptr, 10));
  }
  // Sent and not posted, because the pick is a local variable: its address is good only until this
  // call returns, so the parent must copy what it wants to keep.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_TRADE_POSITION_PICK, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&pick));
}

// ---- Tabs, buttons, clicks -----------------------------------------------------------------

void CTabListArea::ShowControl(CWnd* control, bool shown) {
  if (control != nullptr && control->GetSafeHwnd() != nullptr) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CTabListArea::EnableControl(CZTButton* button, bool enabled) {
  if (button != nullptr) button->EnableButton(enabled ? TRUE : FALSE);
}

LRESULT CTabListArea::OnTabClick(WPARAM, LPARAM) {
  // The tab first: an answer may come back before the queries return, and
  // one judged against the old tab would be dropped with nothing to follow.
  m_spCurrentTab->exchange(m_pTab ? m_pTab->GetCurrentTab() : kPositionsTab);
  QueryAllLists();
  TradeApi();
  ApplyTabButtons();
  return 0;
}

// Sets pictures of the tab from the tables as they stand: which grid and buttons show, their
// captions and whether they can be pressed. OnListData adjusts the buttons again when the answers
// arrive.
void CTabListArea::ApplyTabButtons() {
  CZTButton* stop = m_pButtons[kStopSlot].get();
  CZTButton* close = m_pButtons[kCloseSlot].get();
  ShowControl(stop, false);
  ShowControl(close, false);
  // All start enabled, and the branches below take back what the tab cannot use.
  for (auto& button : m_pButtons) EnableControl(button.get(), true);
  switch (GetCurrentTab()) {
    case kPositionsTab:
      ShowControl(m_pButtons[kHalfSlot].get(), true);
      ShowControl(m_pButtons[kThirdSlot].get(), true);
      for (int slot = 0; slot < 4; ++slot) ShowControl(m_pGrids[slot].get(), slot == kPositionSlot);
      ShowControl(close, true);
      ShowControl(stop, true);
      // The close and stop buttons change their meaning with the tab, so the captions here and on
      // the orders tab must agree with what OnButtonDown does for each.
      if (close != nullptr) close->SetButtonText(L"平仓");
      if (stop != nullptr) stop->SetButtonText(L"止盈止损");
      // All four buttons act on the selected position, so without a selection or without positions
      // none may be pressed.
      if (m_nSelPosition == -1 || PositionTable.count == 0) {
        for (auto& button : m_pButtons) EnableControl(button.get(), false);
      }
      break;
    case kOrdersTab:
      ShowControl(m_pButtons[kHalfSlot].get(), false);
      ShowControl(m_pButtons[kThirdSlot].get(), false);
      ShowControl(stop, true);
      for (int slot = 0; slot < 4; ++slot) ShowControl(m_pGrids[slot].get(), slot == kOrderSlot);
      ShowControl(close, true);
      if (close != nullptr) close->SetButtonText(L"撤单");
      if (stop != nullptr) stop->SetButtonText(L"全部撤单");
      // Only the cancel of a single order needs a selected row; the button for all orders stays
      // enabled.
      if (m_nSelOrder == -1 || m_nOrderCount == 0) EnableControl(close, false);
      break;
    case kDealsTab:
      // Deals offer no action. The close and stop buttons were hidden at the top and are not shown
      // again.
      ShowControl(m_pButtons[kHalfSlot].get(), false);
      ShowControl(m_pButtons[kThirdSlot].get(), false);
      for (int slot = 0; slot < 4; ++slot) ShowControl(m_pGrids[slot].get(), slot == kDealSlot);
      break;
    default: break;
  }
}

LRESULT CTabListArea::OnClickCell(WPARAM wParam, LPARAM lParam) {
  // Row and column come packed as signed 16-bit halves. The cast to short keeps -1 as -1, which
  // the test below rejects; without it the value would read 65535.
  const int row = static_cast<short>(LOWORD(wParam));
  const int column = static_cast<short>(HIWORD(wParam));
  if (row < 0 || column < 0) return 0;
  switch (static_cast<int>(lParam)) {
    case kPositionGrid: {
      CGridCtrlEx* grid = GetGrid(kPositionGrid);
      // The clicked stop button takes the disabled picture until FillPositionGrid sets the other
      // one again.
      if (column == kStopColumn) SetStopCell(*grid, row, column, m_pStopDisabledImage);
      // The header's row 0 is stored as well; ClosePosition and OpenStopOrderDialog refuse it by
      // their own test.
      m_nSelPosition = row;
      if (HasCell(kPositionGrid, row, 0)) {
        MakePositionPick(row);
        if (m_nSelPosition != -1 && PositionTable.count > 0) {
          EnableControl(m_pButtons[kStopSlot].get(), true);
          EnableControl(m_pButtons[kCloseSlot].get(), true);
        }
      }
      break;
    }
    case kOrderGrid:
      m_nSelOrder = row;
      // The order actions become available with a selection, but only while there are orders.
      if (m_nSelOrder != -1 && m_nOrderCount > 0) {
        EnableControl(m_pButtons[kStopSlot].get(), true);
        EnableControl(m_pButtons[kCloseSlot].get(), true);
      }
      break;
    case kDealGrid: m_nSelDeal = row; break;
    default: break;
  }
  return 0;
}

LRESULT CTabListArea::OnDblClickCell(WPARAM wParam, LPARAM lParam) {
  const int row = static_cast<short>(LOWORD(wParam));
  const int column = static_cast<short>(HIWORD(wParam));
  if (row < 0 || column < 0) return 0;
  switch (static_cast<int>(lParam)) {
    case kOrderGrid:
      // Set before the call, because the action takes its order from the selection and not from a
      // parameter.
      m_nSelOrder = row;
      CancelSelectedOrder();
      break;
    case kPositionGrid:
      m_nSelPosition = row;
      // Closes all closable lots of the row, with a question first if the setting asks for one.
      ClosePosition(-1);
      break;
    case kDealGrid: m_nSelDeal = row; break;
    default: break;
  }
  return 0;
}

LRESULT CTabListArea::OnButtonDown(WPARAM, LPARAM lParam) {
  // Without a tab control neither branch matches, and the press has no effect.
  const int tab = m_pTab ? m_pTab->GetCurrentTab() : -1;
  const int index = static_cast<int>(lParam);
  if (tab == kPositionsTab) {
    switch (index) {
      case kStopBtn: OpenStopOrderDialog(); break;
      case kCloseBtn: ClosePosition(-1); break;
      case kHalfBtn:
      case kThirdBtn:
        if (HasCell(kPositionGrid, m_nSelPosition, 1)) {
          // The part is taken from the lots shown in column 1: of 5 lots the half button closes 3
          // and the third button 2.
          const int total =
              static_cast<int>(std::wcstol(Text(kPositionGrid, m_nSelPosition, 1).GetString(), nullptr, 10));
          ClosePosition(PartLots(total, index == kHalfBtn));
        }
        break;
      default: break;
    }
  } else if (tab == kOrdersTab) {
    // On this tab the stop button cancels all orders and the close button the selected one, as
    // captioned by ApplyTabButtons.
    if (index == kStopBtn) CancelAllOrders();
    if (index == kCloseBtn) CancelSelectedOrder();
  }
  return 0;
}
