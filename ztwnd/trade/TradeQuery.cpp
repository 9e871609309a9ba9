/*
 * Ties trading requests to the window that asked for them. Callbacks bind the window handle
 * instead of the page object, and a reply's head error is routed to the trade window. A page's
 * request ids stay testable with Holds until DropAll withdraws their callbacks.
 */
#include "ztwnd/trade/TradeQuery.h"

#include <algorithm>

#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/framework/WndHelpers.h"
#include "ztwnd/trade/TradeSkin.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace trade_query {

TradeReplyCallback ReplyCallback(HWND view, ReplyHandler handler) {
  return [view, handler](std::shared_ptr<ztproto::BaseMsg> reply) {
    if (reply) handler(view, *reply);
  };
}

std::unique_ptr<CGridCtrlEx> MakeListGrid(CWnd* parent, UINT id) {
  auto grid = std::make_unique<CGridCtrlEx>();
  grid->Create(CRect(0, 0, 0, 0), parent, id, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  grid->SetFixedRowCount(1);
  grid->SetIndex(static_cast<int>(id));
  grid->SetTextBkColor1(RGB(255, 255, 255));
  grid->SetTextBkColor2(RGB(255, 255, 255));
  grid->SetSelectColor(ZtCfg().GetLightColor("bg3"));
  grid->SetGridLineColor(TradeSkin.GridLineColor);
  grid->EnableHover(TRUE);
  grid->SetHoverColor(0xFFF6F2);
  grid->SetGridLines();
  grid->SetGridLinesCustom(TRUE);
  return grid;
}

// Code 0 means no error. On true the error is already posted, so the caller stops there, as
// PostAnswer does.
bool NotifyError(const ztproto::BaseMsg& reply) {
  const ztproto::BaseError& error = reply.head().error();
  if (error.code() == 0) return false;
  PostTradeNotifyError(static_cast<int>(error.code()), error.message());
  return true;
}

}  // namespace trade_query

void CTradeRequestIds::Add(std::uint64_t id) {
  if (id != kNotSent) m_ids.push_back(id);
}

void CTradeRequestIds::DropAll() {
  // Without ids the client is not even looked up, which makes a repeated DropAll a no-op.
  if (!m_ids.empty()) {
    CTradeApi* api = AfxGetTradeApi();
    for (std::uint64_t id : m_ids) api->DelCallback(id);
  }
  m_ids.clear();
}

bool CTradeRequestIds::Holds(std::uint64_t id) const {
  return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}
