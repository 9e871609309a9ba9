// The actions of the trade list area: closing a position, cancelling
// orders, the stop-loss popup, the cancellation of stop orders left without
// a position, and what their answers show.
#include <cwchar>

#include "ZTControls/msgbox/ZTMessageBox.h"
#include "platform/win/PostedPayload.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/framework/tables/TradeTables.h"
#include "ztwnd/trade/SurplusLossWnd.h"
#include "ztwnd/trade/TabListArea.h"
#include "ztwnd/trade/TradeHelpers.h"
#include "ztwnd/trade/TradeListFormat.h"
#include "ztwnd/trade/TradeQuery.h"
#include "ztwnd/trade/TradeSysHandle.h"
#include "ztwnd/trade/TradeSysWnd.h"

namespace {

// The caption shared by the message boxes of the actions below.
constexpr const wchar_t kCaption[] = L"提示";

// Asks the configuration anew at each call, so a switch changed in the settings counts from the
// next action on.
TDealInfo DealSwitches() {
  TDealInfo info;
  ZtCfg().GetDealInfo(info);
  return info;
}

CString NameOf(const ztwnd_data::Contract& contract) { return CString(zt::Utf8ToWide(contract.strName)); }

// The code of an instrument id: the text before its last "." ("Au99.99.SGE").
std::string CodeOf(const std::string& instrumentId) {
  // Only the last point splits: "Au99.99.SGE" gives "Au99.99", where the first point would give
  // "Au99". An id without a point comes back whole.
  const size_t point = instrumentId.rfind('.');
  return point == std::string::npos ? instrumentId : instrumentId.substr(0, point);
}

// The closable lots of every position of the code on that side.
int ClosableLots(const std::string& code, bool isLong) {
  int lots = 0;
  // The capacity bounds the loop as well as the count, so a count that is too large cannot lead
  // past the entries.
  for (int i = 0; i < PositionTable.count && i < TPositionTable::kCapacity; ++i) {
    const TPositionInfo& p = PositionTable.entries[i];
    // A side other than "long" counts as short. Two long rows of one code with 3 and 2 closable
    // lots give 5, the number ClosePosition compares its order with.
    if (p.ProdCode == code && (p.LongOrShort == "long") == isLong) lots += p.CanUse;
  }
  return lots;
}

// The caption of the list's stop-loss button, the popup's title.
const wchar_t* StopButtonCaption() {
  for (const auto& entry : ztwnd_tables::TabListControls) {
    if (entry.id == CTabListArea::kStopBtn) return entry.caption;
  }
  return L"";
}

}  // namespace

// ---- Closing ------------------------------------------------------------------------

void CTabListArea::ClosePosition(int lots) {
  // Row 0 of the grid is the header, so row r shows entries[r - 1] and valid rows run from 1 to
  // count. A selection of -1 or 0, or one left beyond a shortened list, ends here.
  const int r = m_nSelPosition;
  if (GetCurrentTab() != kPositionsTab || r < 1 || r > PositionTable.count) return;
  // A copy, so that the order keeps these values even if the table is refilled while the question
  // box is open.
  const TPositionInfo p = PositionTable.entries[r - 1];
  const bool isLong = p.LongOrShort == "long";
  OrderPick request;
  request.code = p.ProdCode;
  // Closing goes against the position: a long one is sold, the other kind is bought back.
  request.closeSide = isLong ? "s" : "b";
  request.offsetFlag = "1";
  // -1 stands for all closable lots of the row; another number is used as given.
  request.lots = lots == -1 ? p.CanUse : lots;
  const ztwnd_data::Contract* contract = trade_list::FindContract(p.ProdCode);
  if (contract == nullptr) return;
  // Nothing to close: no order of 0 lots goes out.
  if (request.lots < 1) return;
  const ztwnd_data::ContractMmp book = contract->GetMmp();
  // The order meets the other side of the book at its first level: a buy takes the first sell
  // price, a sell the first buy price.
  const double price = request.closeSide == "b" ? book.dSellPrice[0] : book.dBuyPrice[0];
  // An empty counter side has no price to close at.
  if (price <= 0) {
    CZTMessageBox(m_hWnd, L"当前无对手价，无法平仓", kCaption, MB_OK);
    return;
  }
  request.price = price;
  // SendCloseOrder reads the pick back from this member for the answer's context, so it has to be
  // stored before that call.
  m_lastClose = request;

  CString format;
  // Builds the format before the price: with 2 decimals the doubled percent sign leaves "%0.2f",
  // which prints 480.5 as 480.50.
  format.Format(L"%%0.%df", contract->nPriceDecimals);
  CString priceText;
  priceText.Format(format, price);
  CString tail;
  tail.Format(L", %ls平,  %d手", request.closeSide == "s" ? L"卖" : L"买", request.lots);
  const CString question = NameOf(*contract) + L" , " + priceText + tail;
  bool send = true;
  // With the switch off the order goes out without a question.
  if (DealSwitches().QukUnWind) send = CZTMessageBox(m_hWnd, question.GetString(), kCaption, MB_OKCANCEL) == IDOK;
  if (send) {
    // The stops may go only if this order covers all closable lots of the code on this side. With
    // rows of 3 and 2 lots, closing the row of 3 keeps them (3 < 5); a single row of 3 closed
    // whole removes them.
    SendCloseOrder(request.code, request.closeSide, "1", price, request.lots,
                   request.lots >= ClosableLots(request.code, isLong));
  }
  // Reached after a declined question too, so the lists are refreshed either way.
  QueryAllLists();
}

// The answer returns through OnTradeReply to OnActionAnswer, which needs the pick and clearsStops.
// Both travel in the callback's own context, so a later close cannot change them.
void CTabListArea::SendCloseOrder(const std::string& code, const std::string& side, const std::string& offsetFlag,
                                  double price, int lots, bool clearsStops) {
  CTradeApi* api = AfxGetTradeApi();
  if (api == nullptr) return;
  CloseContext close;
  close.pick = m_lastClose;
  // The stored stop orders go only with the whole position.
  close.clearsStops = clearsStops;
  // The id is kept so that OnDestroy can withdraw the callback.
  AddTradeRequest(api->Order(code, side, offsetFlag, price, lots, ActionCallback(ztproto::Msg_ReqOrder, close)));
}

// ---- Cancelling ---------------------------------------------------------------------

void CTabListArea::CancelSelectedOrder() {
  const int r = m_nSelOrder;
  // Row 0 is the header. FillOrderGrid sets the first selection to 0, so nothing can be cancelled
  // until an order row has been clicked.
  if (GetCurrentTab() != kOrdersTab || m_nOrderCount <= 0 || r < 1 || r > m_nOrderCount) return;
  // A copy, because OnListData refills m_orders in place and may do so while the question is open.
  const TOrderInfo order = m_orders[r - 1];
  CTradeApi* api = TradeApi();
  if (api == nullptr) return;
  if (DealSwitches().CancelOrder) {
    const int c = GetCancelableAmount(order);
    if (const ztwnd_data::Contract* contract = trade_list::FindContract(order.ProdCode)) {
      CString question = L"没有可撤单，无法撤单";
      if (c != 0) {
        question.Format(L", 可撤单有 %d手, 是否撤销", c);
        question = NameOf(*contract) + question;
      }
      const int answer = CZTMessageBox(m_hWnd, question.GetString(), kCaption, c != 0 ? MB_OKCANCEL : MB_OK);
      // With nothing to cancel the box is a mere notice with an OK button, so its IDOK must not
      // lead on to the request.
      if (answer != IDOK || c == 0) return;
    }
  }
  // The action id makes OnTradeReply end a failed cancel with a box; list queries carry 0 instead.
  AddTradeRequest(api->CancelOrder(order.ProdCode, order.OrderNo, ActionCallback(ztproto::Msg_ReqCancelOrder)));
  QueryAllLists();
}

void CTabListArea::CancelAllOrders() {
  int lots = 0;
  // The sum serves only the question's text; which orders are cancelled is decided by their status
  // below.
  for (int i = 0; i < m_nOrderCount; ++i) lots += GetCancelableAmount(m_orders[i]);
  if (DealSwitches().AllCancelOrder) {
    CString question = L"现在无任何可撤单！";
    if (m_nOrderCount > 0 && lots > 0) {
      question.Format(L"可撤单共有%d手, ", lots);
      question += L"是否要全部撤单！";
    }
    if (CZTMessageBox(m_hWnd, question.GetString(), kCaption, MB_OKCANCEL) != IDOK) return;
  }
  CTradeApi* api = AfxGetTradeApi();
  if (api == nullptr) return;
  for (int i = 0; i < m_nOrderCount; ++i) {
    const TOrderInfo& order = m_orders[i];
    // These texts are the ones OrderOf took from OrderStatusText, so a change of wording there
    // must be repeated here. Orders in other states are passed over.
    if (order.EntrStat == "已报入" || order.EntrStat == "部分成交" || order.EntrStat == "正在申报") {
      AddTradeRequest(api->CancelOrder(order.ProdCode, order.OrderNo, ActionCallback(ztproto::Msg_ReqCancelOrder)));
    }
  }
}

// ---- Stop orders ----------------------------------------------------------------------

void CTabListArea::OpenStopOrderDialog() {
  CSurplusLossWnd popup(this);
  const int r = m_nSelPosition;
  // The header row is no position.
  if (r < 1 || !HasCell(kPositionGrid, r, 0) || !HasCell(kPositionGrid, r, 1) || !HasCell(kPositionGrid, r, 2)) {
    return;
  }
  // The cells are read by fixed place: contract, lots and direction are expected in columns 0, 1
  // and 2.
  const CString contract = Text(kPositionGrid, r, 0);
  const CString lots = Text(kPositionGrid, r, 1);
  const CString direction = Text(kPositionGrid, r, 2);
  // The key is the code followed by the side that closes the position: a long "Au99.99" is looked
  // up as "Au99.99s". CancelOrphanStopOrders uses the same keys.
  const std::string key = UnicodeToAnsi(contract) + (direction == L"多" ? "s" : "b");
  StopOrderGroups stored;
  // Without an entry the popup starts with empty groups.
  if (auto it = StopOrderMap.find(key); it != StopOrderMap.end()) stored = it->second;
  popup.SetPosition(contract, direction, static_cast<int>(std::wcstol(lots.GetString(), nullptr, 10)), stored);
  popup.SetTitleText(StopButtonCaption());
  popup.DoModal();
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr && popup.GetResult() == 0) {
    parent->PostMessage(WM_TRADE_BRACKET_CHANGED, 0, 0);
  }
}

// Run by OnListData after the position table has been refilled. For each active contract without a
// position row it gathers one cancel row per stored stop record, for both sides, and sends them in
// a single request.
void CTabListArea::CancelOrphanStopOrders() {
  CTradeCfgApi::BracketOrderRows rows;
  for (const std::string& id : CDataStorage::GetInstance()->GetActiveContractsVec()) {
    const std::string code = CodeOf(id);
    bool held = false;
    for (int i = 0; i < PositionTable.count && i < TPositionTable::kCapacity && !held; ++i) {
      const std::string& prod = PositionTable.entries[i].ProdCode;
      // The row's code is made into a full id again before comparing, as "Au99.99" and "SGE" into
      // "Au99.99.SGE". The side is not looked at: a position either way keeps the stops of both.
      held = prod + "." + GetExchangeId(prod) == id;
    }
    if (held) continue;
    for (const char* side : {"s", "b"}) {
      auto it = StopOrderMap.find(code + side);
      if (it == StopOrderMap.end()) continue;
      // The records are grouped by idNum, and each row carries the number of its group.
      for (const auto& [idNum, records] : it->second) {
        for (const StopOrderRecord& record : records) {
          ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet row;
          row.set_contractcode(code);
          row.set_orderid("-1");
          // The stored values are repeated unchanged; the cancel action and the cleared active
          // mark further down make the row a cancellation.
          row.set_oneventprice(record.OnEventPrice);
          row.set_bracketsetenum(static_cast<ztproto::BracketSetEnum>(record.BracketSet));
          row.set_countnumber(record.CountNumber);
          row.set_bracketflagsetenum(static_cast<ztproto::BracketFlagSetEnum>(record.BracketFlag));
          row.set_orderprice(record.OrderPrice);
          row.set_idnum(idNum);
          row.set_bracketactionsetenum(ztproto::BRACKETACTION_CANCEL);
          row.set_isactive(false);
          rows.push_back(std::move(row));
        }
      }
    }
  }
  CTradeCfgApi* cfg = CTradeCfgApi::GetInstance();
  if (cfg == nullptr) return;
  const std::uint64_t id = cfg->TradeReqBracketsOrderSet(
      UnicodeToAnsi(CTradeSysWnd::m_cstrAccount), UnicodeToAnsi(CTradeSysWnd::m_cstrToken), rows, ReplyCallback());
  // Kept apart from the trade ids, because OnDestroy withdraws these from CTradeCfgApi and the
  // others from CTradeApi.
  if (id != CTradeRequestIds::kNotSent) m_vecCfgIds.push_back(id);
}

// ---- Answers ----------------------------------------------------------------------------

LRESULT CTabListArea::OnActionAnswer(WPARAM, LPARAM lParam) {
  // The posted pointer is taken over here, so the answer is freed on each way out.
  std::unique_ptr<ActionAnswer> answer = zt::win::TakeOwned<ActionAnswer>(lParam);
  if (!answer) return 0;
  // A filled box is a finished text for an order or cancel that failed before a proper reply;
  // msgId is not set then, so this test comes first.
  if (!answer->box.empty()) {
    CZTMessageBox(m_hWnd, answer->box.c_str(), kCaption, MB_OK);
    return 0;
  }
  const HWND trade = pTradeSysWnd.load();
  switch (answer->msgId) {
    case ztproto::Msg_RspOrder: {
      CString text;
      if (answer->code == 0) {
        text = L"委托下单成功!";
        QueryAllLists();
        if (trade != nullptr) {
          ::PostMessage(trade, WM_TRADE_REFRESH_MONEY, 0, 0);
          // The stops are cleared only once the closing order was accepted. The trade window
          // receives its own copy of the pick.
          if (answer->close.clearsStops) {
            zt::win::PostOwned(trade, WM_TRADE_CLOSE_CLEAR_STOP_ORDER, 0,
                               std::make_unique<OrderPick>(answer->close.pick));
          }
        }
      } else {
        text = CString(L"委托下单失败，") + zt::Utf8ToWide(answer->message).c_str();
      }
      CZTMessageBox(m_hWnd, text.GetString(), kCaption, MB_OK);
      break;
    }
    case ztproto::Msg_RspCancelOrder: {
      // Acceptance and refusal both show the server's text, so the code is not examined here.
      CZTMessageBox(m_hWnd, zt::Utf8ToWide(answer->message).c_str(), kCaption, MB_OK);
      if (CTradeApi* api = AfxGetTradeApi()) AddTradeRequest(api->OrderQuery(100, 1, ReplyCallback()));
      if (trade != nullptr) ::PostMessage(trade, WM_TRADE_REFRESH_MONEY, 0, 0);
      break;
    }
    case ztproto::Config_RspTradeRspBracketsOrderSet:
      if (answer->code != 0) {
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_TRADE_BRACKET_CHANGED, 0, 0);
      }
      break;
    default: break;
  }
  return 0;
}
