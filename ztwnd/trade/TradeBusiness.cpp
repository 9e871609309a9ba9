/*
 * Hands replies from the trade, configuration and quote services over to the business object. Each
 * callback stores the reply in that service's map, raises its flag and dispatches a message id;
 * DispatchCallBack then clears the flag and calls the matching Req hook. The callbacks hold the
 * shared DataQueue weakly, so a reply that comes after the queue has gone is dropped. Observers
 * are a separate path, called directly by NotifyAll.
 */
#include "ztwnd/trade/TradeBusiness.h"

#include "protocol/base.pb.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"

namespace {

constexpr char kLogCategory[] = "TRADER";

void LogDebug(const char* utf8) {
  // The text goes in as an argument of "%s", so a percent sign in it is never read as a format.
  zt_log::CLog::GetInstance().OutputA(PRI_DEBUG, kLogCategory, "%s", zt::Utf8ToGbk(utf8).c_str());
}

// The steps of the trade and configuration callbacks, which differ only in
// their map, flag, log line and id.
TradeReplyCallback MakeServiceCallBack(std::weak_ptr<ITradeBusiness::DataQueue> weak,
                                       std::shared_ptr<CInitDataMap> ITradeBusiness::DataQueue::*map,
                                       CallBackFlag ITradeBusiness::DataQueue::*flag, const char* logLine, int id) {
  // Map and flag are pointers to members, which lets one body serve both services. The caller must
  // pass a pair that belongs together, with the id whose case in DispatchCallBack tests that same
  // pair.
  return [weak = std::move(weak), map, flag, logLine, id](std::shared_ptr<ztproto::BaseMsg> msg) {
    std::shared_ptr<ITradeBusiness::DataQueue> queue = weak.lock();
    if (!queue || !msg) return;
    ((*queue).*flag).Set();
    // Read before the push, because the push moves msg away.
    const auto reqId = static_cast<std::int64_t>(msg->head().reqid());
    ((*queue).*map)->Push(reqId, true, std::move(msg));
    LogDebug(logLine);
    CMsgDipatch::GetInstance()->Dispatch(id);
  };
}

}  // namespace

void CallBackFlag::Set() {
  std::lock_guard lock(m_mutex);
  m_bSet = true;
}

// Reads and clears under one lock: a Set falls either before, and is reported now, or after, and
// is kept for the next call. Several Sets in between count as one.
bool CallBackFlag::TestAndClear() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_bSet, false);
}

BEGIN_ZT_MSGMAP(ITradeBusiness, CZtCmdTarget)
  ON_ZT_MSG(ZTM_BUSINESS_TRADE_RSP, &ITradeBusiness::DispatchCallBack)
  ON_ZT_MSG(ZTM_BUSINESS_CFG_RSP, &ITradeBusiness::DispatchCallBack)
  ON_ZT_MSG(ZTM_BUSINESS_QUOTE_RSP, &ITradeBusiness::DispatchCallBack)
END_ZT_MSGMAP()

ITradeBusiness::ITradeBusiness()
    : m_spFlags{std::make_shared<CallBackFlag>(), std::make_shared<CallBackFlag>(), std::make_shared<CallBackFlag>()},
      m_spDataQueue(std::make_shared<DataQueue>()) {
  m_mapKeyed.max_load_factor(1.0f);
  // At least eight buckets at a load factor of 1 hold eight entries before the table has to grow.
  m_mapKeyed.rehash(8);
  m_status = RUN_STATUS_READY;
}

ITradeBusiness::~ITradeBusiness() = default;

// Adds to the list and replaces nothing; an observer given twice is called twice.
void ITradeBusiness::SetObserver(Observer observer) { m_vecObservers.push_back(std::move(observer)); }

// These bodies leave the stored replies where they are; their true becomes DispatchCallBack's
// result.
bool ITradeBusiness::ReqTradeCallBack() { return true; }
bool ITradeBusiness::ReqCfgCallBack() { return true; }
bool ITradeBusiness::ReqQuoteCallBack() { return true; }
void ITradeBusiness::ChildBusinessCallBack(TradeTaskInfo, Any) {}

void ITradeBusiness::NotifyAll(const TradeTaskInfo& info, Any any) {
  // By index: an observer may append another, which is called too.
  for (std::size_t i = 0; i < m_vecObservers.size(); ++i) {
    // A copy, because an append during the call may reallocate the vector and destroy the function
    // that is running.
    Observer observer = m_vecObservers[i];
    if (observer) observer(info, any);
  }
}

TradeReplyCallback ITradeBusiness::CreateTradeCallBack() {
  return MakeServiceCallBack(m_spDataQueue, &DataQueue::spTradeData, &DataQueue::tradeFlag,
                             "交易服务回调,发送;ztwnd_data::notify_proc_tradebusiness_trade_srv",
                             ZTM_BUSINESS_TRADE_RSP);
}

TradeReplyCallback ITradeBusiness::CreateCfgCallBack() {
  return MakeServiceCallBack(m_spDataQueue, &DataQueue::spCfgData, &DataQueue::cfgFlag,
                             "配置服务回调,发送;ztwnd_data::notify_proc_tradebusiness_cfg_srv", ZTM_BUSINESS_CFG_RSP);
}

ITradeBusiness::QuoteCallback ITradeBusiness::CreateQuoteCallBack() {
  return [weak = std::weak_ptr<DataQueue>(m_spDataQueue)](int reqId, google::protobuf::Message* msg) {
    std::shared_ptr<DataQueue> queue = weak.lock();
    // The data centre's replies are envelopes; nothing else can be kept.
    const auto* received = dynamic_cast<const ztproto::BaseMsg*>(msg);
    // A null message also ends here, as the cast of a null pointer gives null.
    if (!queue || received == nullptr) return;
    queue->quoteFlag.Set();
    // The data centre owns the message only for this call: keep a copy.
    queue->spQuoteData->Push(static_cast<std::int64_t>(reqId), true, std::make_shared<ztproto::BaseMsg>(*received));
    LogDebug("行情服务回调,发送;ztwnd_data::notify_proc_tradebusiness_quote_srv");
    CMsgDipatch::GetInstance()->Dispatch(ZTM_BUSINESS_QUOTE_RSP);
  };
}

ITradeBusiness::Observer ITradeBusiness::CreateChildBusinessCallBack() {
  return [weak = std::weak_ptr<DataQueue>(m_spDataQueue), self = this](TradeTaskInfo info, Any any) {
    // The queue's weak pointer is the sign of life: once it has expired, the raw self pointer is
    // not touched.
    if (weak.lock()) self->ChildBusinessCallBack(std::move(info), std::move(any));
  };
}

// Replies can share one hook call. If two are stored before the first id is handled, the hook runs
// once with both in the map, and the second id finds the flag cleared and returns false. A hook
// must therefore work through everything in its map, not just one reply.
bool ITradeBusiness::DispatchCallBack(int id) {
  DataQueue& queue = *m_spDataQueue;
  switch (id) {
    case ZTM_BUSINESS_TRADE_RSP:
      if (queue.tradeFlag.TestAndClear() && queue.spTradeData->Size() != 0) return ReqTradeCallBack();
      break;
    case ZTM_BUSINESS_CFG_RSP:
      if (queue.cfgFlag.TestAndClear() && queue.spCfgData->Size() != 0) return ReqCfgCallBack();
      break;
    case ZTM_BUSINESS_QUOTE_RSP:
      if (queue.quoteFlag.TestAndClear() && queue.spQuoteData->Size() != 0) return ReqQuoteCallBack();
      break;
    default: break;
  }
  return false;
}
