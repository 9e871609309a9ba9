// Market reset: the quote server says, unasked, that the static data of some
// markets changed. The centre drops their cached static codes, asks for them
// again and, when they come, subscribes afresh to the snapshots, books and
// ticks of every contract of those markets, so that the caches, and through
// them the callers' own subscriptions, carry the new day's data. The
// subscriptions a market got at its previous reset are cancelled first.
#include "ztdatacenter/quote/DataCenter.h"

#include <string>
#include <vector>

#include "ztdatacenter/quote/Subscriptions.h"

bool CDataCenter::CheckMarketRetsetBS(std::shared_ptr<ztproto::BaseMsg>& msg) {
  if (!msg->head().has_msgid() || msg->head().msgid() != ztproto::Msg_MarketReset) {
    return false;
  }
  ztproto::MarketReset reset;
  if (!zt_quote::ParseInner(msg->body().msgdata(), reset) || reset.markets_size() == 0) {
    return false;
  }
  m_resetMarkets.ReplaceAll(reset.markets());
  m_hResetMarketEvent.SetEvent();
  return true;
}

unsigned CDataCenter::ReSetMarketThreadProc(CDataCenter* center) {
  while (center->m_nStop == 0) {
    center->m_hResetMarketEvent.Wait();
    if (center->m_nStop != 0) {
      break;
    }
    center->ResetMarketData();
  }
  return 0;
}

void CDataCenter::ResetMarketData() {
  std::vector<std::string> markets;
  m_resetMarkets.ReadCopy(markets);
  if (markets.empty()) {
    return;
  }
  // One static-code subscription of the centre's own at a time.
  const std::int32_t previous = m_nMarketResetReqID.exchange(0);
  if (previous != 0) {
    ReqCancel(previous, ztproto::ServiceStaticCode);
  }
  m_staticCodeCache.EraseKeys(markets);

  const ztproto::Request req = zt_quote::Subscription(ztproto::ServiceStaticCode, markets);
  const std::int32_t id = NewReqID();
  // Known before the request leaves: its answer may come at once.
  m_nMarketResetReqID = id;
  std::shared_ptr<ztproto::BaseMsg> reply;
  const QuoteReplyCallback callback = [this](int reqId, google::protobuf::Message* msg) { UpdateReset(reqId, msg); };
  if (SubmitBS(ReqKind_StaticCode, req, markets, true, callback, reply, id, EmAtOnce::Never) == -1) {
    m_nMarketResetReqID = 0;
    CloseReqBS(id);
  }
}

void CDataCenter::ReReqInstruments(std::shared_ptr<ztproto::BaseMsg>& msg) {
  if (!msg->head().has_msgid() || msg->head().msgid() != ztproto::Msg_Response) {
    return;
  }
  ztproto::Response rsp;
  if (!zt_quote::ParseInner(msg->body().msgdata(), rsp) || rsp.result() != ztproto::ErrServiceOK ||
      rsp.service() != ztproto::ServiceStaticCode || rsp.data_size() == 0) {
    return;
  }
  // Every market of the answer, each with its contract ids ("Au(T+D).SGE").
  std::vector<std::pair<std::string, std::vector<std::string>>> markets;
  std::vector<std::string> all;
  for (const ztproto::QuoteData& data : rsp.data()) {
    const ztproto::StaticCode& code = data.staticcodes();
    std::vector<std::string> contracts;
    for (const ztproto::InstrumentInfo& instrument : code.instruments()) {
      contracts.push_back(instrument.instrumentid() + "." + code.exchangeid());
    }
    all.insert(all.end(), contracts.begin(), contracts.end());
    markets.emplace_back(code.exchangeid(), std::move(contracts));
  }
  m_dynaCache.EraseKeys(all);
  m_mmpCache.EraseKeys(all);
  m_tickCache.EraseKeys(all);

  const QuoteReplyCallback callback = [this](int reqId, google::protobuf::Message* reply) {
    UpdateReset(reqId, reply);
  };
  for (const auto& [exchange, contracts] : markets) {
    std::vector<std::pair<std::int32_t, ztproto::ServiceType>> previous;
    {
      std::lock_guard<std::mutex> lock(m_resetSubsLock);
      auto it = m_resetSubs.find(exchange);
      if (it != m_resetSubs.end()) {
        previous = std::move(it->second);
        m_resetSubs.erase(it);
      }
    }
    for (const auto& [id, service] : previous) {
      ReqCancel(id, service);
    }
    if (contracts.empty()) {
      continue;
    }
    std::vector<std::pair<std::int32_t, ztproto::ServiceType>> made;
    for (ztproto::ServiceType service : {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick}) {
      const int id = ReqQuote(zt_quote::Subscription(service, contracts), callback);
      if (id != -1) made.emplace_back(id, service);
    }
    std::lock_guard<std::mutex> lock(m_resetSubsLock);
    m_resetSubs[exchange] = std::move(made);
  }
}
