#include "ztwnd/trade/TradeQuery.h"

#include <algorithm>

#include "ztdatacenter/trade/TradeApi.h"
#include "ztwnd/trade/TradeSysHandle.h"

namespace trade_query {

TradeReplyCallback ReplyCallback(HWND view, ReplyHandler handler) {
  return [view, handler](std::shared_ptr<ztproto::BaseMsg> reply) {
    if (reply) handler(view, *reply);
  };
}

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
  if (!m_ids.empty()) {
    CTradeApi* api = AfxGetTradeApi();
    for (std::uint64_t id : m_ids) api->DelCallback(id);
  }
  m_ids.clear();
}

bool CTradeRequestIds::Holds(std::uint64_t id) const {
  return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}
