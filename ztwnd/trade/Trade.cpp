/*
 * Builds the page from three child windows and passes every event between them, so the children
 * never call one another. The objects exist from the constructor on, their windows only between
 * OnCreate and OnDestroy, which is why handlers test the pointer, the window handle or both before
 * they forward anything. Quote replies are dropped here; the store's update messages lead to
 * RefreshOrderBook, which reads the current contract from the order entry and copies its figures
 * into the book. Request ids are kept so that OnDestroy can end the subscriptions.
 */
#include "ztwnd/trade/Trade.h"

#include <cstdlib>

#include "ZTControls/ControlMessages.h"
#include "ZTControls/drawing/MemDC.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/cmd/UrlParameter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/Subscriptions.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"

IMPLEMENT_DYNCREATE(CTrade, CTradeView)

BEGIN_MESSAGE_MAP(CTrade, CTradeView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_ZTBUTTON_DOWN, &CTrade::OnListButtonDown)
  ON_MESSAGE(WM_TRADE_POSITION_PICK, &CTrade::OnPositionPick)
  ON_MESSAGE(WM_TRADE_BRACKET_CHANGED, &CTrade::OnBracketChanged)
  ON_MESSAGE(WM_TRADE_SUBSCRIBE_CONTRACT, &CTrade::OnSubscribeContract)
  ON_MESSAGE(WM_TRADE_REFRESH_LISTS, &CTrade::OnRefreshLists)
  ON_MESSAGE(WM_TRADE_FUNDS_UPDATED, &CTrade::OnFundsUpdated)
END_MESSAGE_MAP()

BEGIN_ZT_MSGMAP(CTrade, CTradeView)
  ON_ZT_MSG(ZTM_DYNA_UPDATED, &CTrade::RefreshOrderBook)
  ON_ZT_MSG(ZTM_CONTRACTS_LOADED, &CTrade::RefreshOrderBook)
  ON_ZT_MSG(ZTM_MMP_UPDATED, &CTrade::RefreshOrderBook)
END_ZT_MSGMAP()

CTrade::CTrade()
    : m_pListArea(std::make_unique<CTabListArea>()),
      m_pVeneerBar(std::make_unique<CTabVeneerBar>()),
      m_pMmpWnd(std::make_unique<CTradeMmpWnd>()),
      m_pDataCenter(CDataCenter::getInstance()) {
  // The name is taken before any window exists; OnTradeCommand turns commands away until the order
  // entry has one. The result is kept because only a page that got the name may give it back.
  m_bRegistered = CCmdCenter::getInstance()->Register(
      kBusTarget, [this](std::string target, std::string params) { return OnTradeCommand(target, params); });
  // The callback holds a bare this; the page owns the book window that stores it.
  m_pMmpWnd->SetClickCallback([this](CTradeMmpWnd::tagCClckInfo info) { OnOrderBookClick(info); });
}

CTrade::~CTrade() {
  // A page that never had a window still holds its name on the bus.
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
}

int CTrade::OnCreate(LPCREATESTRUCT cs) {
  // -1 makes the window's creation fail, so no child is created under a half-built page.
  if (CTradeView::OnCreate(cs) == -1) return -1;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  // The children start with empty rectangles and get their places in OnSize. Their ids follow the
  // order of these calls: 1000 for the book, 1001 for the order entry, 1002 for the lists.
  m_pMmpWnd->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pVeneerBar->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  m_pListArea->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, static_cast<UINT>(m_nNextId++));
  SubscribeStaticCodes();
  return 0;
}

void CTrade::OnSize(UINT type, int cx, int cy) {
  CTradeView::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  // The two left columns have fixed widths and the lists take the rest, with one-pixel gaps that
  // show the page's background. A client width of 1000 gives 0 to 220, 221 to 384 and 385 to 1000.
  // At a width of 300 the max keeps the lists' right edge at 385, so their width is 0 and not
  // negative.
  m_rcVeneerBar = CRect(rc.left, rc.top, rc.left + kEntryWidth, rc.bottom);
  m_rcMmpWnd = CRect(m_rcVeneerBar.right + 1, rc.top, m_rcVeneerBar.right + 1 + kBookWidth, rc.bottom);
  m_rcListArea = CRect(m_rcMmpWnd.right + 1, rc.top, std::max(rc.right, m_rcMmpWnd.right + 1), rc.bottom);
  // A size message that comes while a child has no window moves nothing.
  auto place = [](CWnd* wnd, const CRect& r) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->MoveWindow(&r, TRUE);
  };
  place(m_pVeneerBar.get(), m_rcVeneerBar);
  place(m_pMmpWnd.get(), m_rcMmpWnd);
  place(m_pListArea.get(), m_rcListArea);
}

void CTrade::OnPaint() {
  CPaintDC dc(this);
  // Declared after dc, so it is destroyed first, while the paint DC it draws for still exists.
  XXXMS_MEMDC mem(&dc);
  CRect rc;
  GetClientRect(&rc);
  mem.FillSolidRect(rc, ZtCfg().GetLightColor("L1"));
}

// TRUE tells Windows that the background is done; OnPaint fills the whole client area itself, and
// a separate erase would flicker.
BOOL CTrade::OnEraseBkgnd(CDC*) { return TRUE; }

// The subscriptions are cancelled first, then the children go. WM_DESTROY reaches a parent before
// its children, so their windows still exist here. Each is destroyed explicitly before its object
// is deleted: left to the CWnd destructor, the window would go when the derived class's handlers
// can no longer run. The reset pointers then stop any later handler.
void CTrade::OnDestroy() {
  if (m_pDataCenter != nullptr) {
    // The server keeps a subscription until it is told to end it.
    for (const auto& [id, service] : m_mapQuoteIds) m_pDataCenter->ReqCancel(id, service);
    // -1 means that no static request is open.
    if (m_nStaticReqId != -1) m_pDataCenter->ReqCancel(static_cast<int>(m_nStaticReqId), ztproto::ServiceStaticCode);
  }
  m_mapQuoteIds.clear();
  m_nStaticReqId = -1;
  CTradeView::OnDestroy();
  if (m_pVeneerBar && m_pVeneerBar->GetSafeHwnd() != nullptr) m_pVeneerBar->DestroyWindow();
  m_pVeneerBar.reset();
  if (m_pListArea && m_pListArea->GetSafeHwnd() != nullptr) m_pListArea->DestroyWindow();
  m_pListArea.reset();
  if (m_pMmpWnd && m_pMmpWnd->GetSafeHwnd() != nullptr) m_pMmpWnd->DestroyWindow();
  m_pMmpWnd.reset();
  if (m_bRegistered) CCmdCenter::getInstance()->UnRegister(kBusTarget);
  // Keeps the destructor from giving the name back a second time.
  m_bRegistered = false;
}

void CTrade::RefreshView() {
  if (m_pVeneerBar && m_pVeneerBar->GetSafeHwnd() != nullptr && m_pVeneerBar->GetCombo() != nullptr) {
    // Posted, not sent: the lists below are asked first, and the order entry handles its own
    // current selection as a change once the message loop gets to it.
    m_pVeneerBar->PostMessage(WM_COMBOBOXEX_SELCHANGE, static_cast<WPARAM>(m_pVeneerBar->GetCombo()->GetCurSel()), 0);
  }
  if (m_pListArea && m_pListArea->GetSafeHwnd() != nullptr) m_pListArea->QueryAllLists();
}

// ---- Quotes --------------------------------------------------------------------------

void CTrade::OnQuoteReply(int, const ztproto::BaseMsg*) {}

// One request covers all markets that the settings show. A second call would overwrite the stored
// id and leave the first request without a cancel, so call it once per window.
void CTrade::SubscribeStaticCodes() {
  ztproto::Request req = zt_quote::Subscription(ztproto::ServiceStaticCode);
  std::vector<TMarketsInfo> markets;
  ZtCfg().GetShowMarkets(markets);
  for (const TMarketsInfo& market : markets) {
    if (market.bShow) req.add_objs(market.id);
  }
  if (m_pDataCenter == nullptr) return;
  m_nStaticReqId = m_pDataCenter->ReqQuote(req, [](int id, google::protobuf::Message* msg) {
    OnQuoteReply(id, dynamic_cast<const ztproto::BaseMsg*>(msg));
  });
}

// Takes the key of the contracts map, as OnSubscribeContract passes it. Each contract adds up to
// two ids to m_mapQuoteIds, one per service, so three contracts leave at most six to cancel.
void CTrade::SubscribeContract(const std::string& instrumentId) {
  if (m_pDataCenter == nullptr || m_setContracts.count(instrumentId) != 0) return;
  for (ztproto::ServiceType service : {ztproto::ServiceDyna, ztproto::ServiceMmp}) {
    const int id = m_pDataCenter->ReqQuote(zt_quote::Subscription(service, instrumentId),
                                           [](int reqId, google::protobuf::Message* msg) {
                                             OnQuoteReply(reqId, dynamic_cast<const ztproto::BaseMsg*>(msg));
                                           });
    // An id of -1 stands for no request, so there is nothing to cancel later.
    if (id != -1) m_mapQuoteIds[id] = service;
  }
  m_setContracts.insert(instrumentId);
}

LRESULT CTrade::OnSubscribeContract(WPARAM, LPARAM) {
  if (!m_pVeneerBar) return 0;
  const std::string id = m_pVeneerBar->GetCurrentContractId();
  for (const auto& [key, contract] : CDataStorage::GetInstance()->GetContractsMap()) {
    // The map's key is not assumed to equal strInstrumentID, hence the scan; the first match is
    // subscribed under its key.
    if (contract->strInstrumentID != id) continue;
    SubscribeContract(key);
    RefreshOrderBook(0);
    break;
  }
  return 0;
}

// Handles three store messages and direct calls alike; the argument is not used. The result is
// false on every path and does not tell whether the book changed. The order entry is refreshed
// first, even when the book has no window, and a contract the store does not hold leaves the
// book's last data in place.
bool CTrade::RefreshOrderBook(int) {
  std::string id;
  if (m_pVeneerBar && m_pVeneerBar->GetSafeHwnd() != nullptr) {
    m_pVeneerBar->RefreshQuote();
    id = m_pVeneerBar->GetCurrentContractId();
  }
  if (!m_pMmpWnd || m_pMmpWnd->GetSafeHwnd() == nullptr) return false;
  const auto& contracts = CDataStorage::GetInstance()->GetContractsMap();
  auto it = contracts.find(id);
  if (it == contracts.end()) return false;
  const ztwnd_data::Contract& c = *it->second;
  OrderBookData data;
  data.Obj = id;
  data.InstrumentID = c.strInstrumentID;
  data.InstrumentName = c.strName;
  data.PreSettlementPrice = c.dPreSettlementPrice;
  data.PreClosePrice = c.dPreClosePrice;
  data.UpperLimitPrice = c.dUpperLimitPrice;
  data.LowerLimitPrice = c.dLowerLimitPrice;
  data.LastPrice = c.GetDyna().dLastPrice;
  // Taken as a local copy, so all five levels come from one read of the store.
  const ztwnd_data::ContractMmp book = c.GetMmp();
  for (int i = 0; i < 5; ++i) {
    data.BuyPrice[i] = book.dBuyPrice[i];
    data.BuyVolume[i] = book.nBuyVolume[i];
    data.SellPrice[i] = book.dSellPrice[i];
    data.SellVolume[i] = book.nSellVolume[i];
  }
  m_pMmpWnd->SetData(data);
  return false;
}

// ---- Routing into the order entry ------------------------------------------------------

void CTrade::OnOrderBookClick(CTradeMmpWnd::tagCClckInfo info) {
  if (m_pVeneerBar) m_pVeneerBar->SetPrice(info.value);
}

LRESULT CTrade::OnListButtonDown(WPARAM, LPARAM) {
  if (!m_pListArea || !m_pVeneerBar) return 0;
  CString first, second;
  m_pListArea->GetSelectedRowTexts(first, second);
  // Without a text in the first column the order entry keeps its contract.
  if (!first.IsEmpty()) m_pVeneerBar->SelectContract(first, second);
  return 0;
}

// The pick belongs to the sender and is copied within this call, so the message must be sent, not
// posted, unless the pick outlives it.
LRESULT CTrade::OnPositionPick(WPARAM, LPARAM lParam) {
  const auto* pick = reinterpret_cast<const OrderPick*>(lParam);
  if (pick != nullptr && m_pVeneerBar) m_pVeneerBar->SetOrderPick(OrderPick(*pick));
  return 0;
}

LRESULT CTrade::OnBracketChanged(WPARAM, LPARAM) {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_QUERY_STOP_ORDER, 0, 0);
  return 0;
}

LRESULT CTrade::OnFundsUpdated(WPARAM, LPARAM) {
  // "CurrCanUse" already holds the reply's usable funds.
  if (m_pVeneerBar && m_pVeneerBar->GetSafeHwnd() != nullptr) m_pVeneerBar->UpdateMaxLots();
  return 0;
}

LRESULT CTrade::OnRefreshLists(WPARAM, LPARAM) {
  // Posted, so the sender gets control back before the lists start their queries.
  if (m_pListArea && m_pListArea->GetSafeHwnd() != nullptr) m_pListArea->PostMessage(WM_TRADE_REFRESH_LISTS, 0, 0);
  return 0;
}

bool CTrade::OnTradeCommand(std::string target, std::string parameters) {
  if (target != kBusTarget) return false;
  // Senders write instrument ids as they are: a "+" in "Au(T+D)" is no blank.
  CUrlParameter params(parameters, false, false);
  std::string obj, event;
  if (!params.GetString("Obj", obj) || obj.empty()) return false;
  // The event is compared letter by letter, so senders must use exactly this spelling.
  if (!params.GetString("Event", event) || event != "tradeUpdtaeQutoItem") return false;
  if (!m_pVeneerBar || m_pVeneerBar->GetSafeHwnd() == nullptr) return false;
  const auto& active = CDataStorage::GetInstance()->GetActiveContractsMap();
  if (active.find(obj) == active.end()) return false;
  OrderPick pick;
  // Splits at the last point: "Au(T+D).X" gives the code "Au(T+D)" and the exchange "X". The
  // lookup above needs the full text, exchange included.
  const size_t point = obj.rfind('.');
  pick.code = point == std::string::npos ? obj : obj.substr(0, point);
  pick.exchange = point == std::string::npos ? std::string() : obj.substr(point + 1);
  pick.lots = 1;
  std::string price;
  if (params.GetString("tradeCurrPrice", price)) {
    pick.price = std::strtod(price.c_str(), nullptr);
    // Set before the pick is applied, so the price is already protected if applying it leads to a
    // RefreshQuote. Text that is no number gives a price of 0.
    m_pVeneerBar->SetPriceFromCommand();
  }
  m_pVeneerBar->SetOrderPick(pick);
  return false;
}
