// What the data-centre tests share: a log of the deliveries a callback
// received, the replies a scripted quote server writes, and a small market
// for the simulated one. Any thread may call a ReplyLog's callback; the rest
// belongs to the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/base.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace zt_test {

class ReplyLog {
 public:
  struct Entry {
    int id;
    ztproto::BaseMsg msg;
    std::thread::id thread;
  };

  // The callback shares the log's records, so a delivery that comes after
  // the test let go of its log (the centre goes only after the test body)
  // writes into live memory.
  QuoteReplyCallback Callback() {
    return [state = state_](int id, google::protobuf::Message* msg) {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->entries.push_back({id, *static_cast<ztproto::BaseMsg*>(msg), std::this_thread::get_id()});
      state->changed.notify_all();
    };
  }
  size_t Count() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->entries.size();
  }
  Entry At(size_t i) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->entries.at(i);
  }
  std::vector<Entry> Entries() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->entries;
  }
  // Waits until at least n deliveries came; false after the time-out.
  bool WaitFor(size_t n, int timeoutMs = 5000) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return state_->entries.size() >= n; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

inline ztproto::Request MakeRequest(ztproto::ServiceType service, ztproto::SubType sub,
                                    std::initializer_list<std::string> objs) {
  ztproto::Request req;
  req.set_service(service);
  req.set_sub(sub);
  for (const std::string& obj : objs) req.add_objs(obj);
  return req;
}

inline ztproto::StaticCode StaticCodeOf(const std::string& exchange, std::initializer_list<std::string> instruments) {
  ztproto::StaticCode code;
  code.set_exchangeid(exchange);
  code.set_exchangename(exchange + " exchange");
  code.set_tradingday("20260303");
  code.mutable_tradetime()->set_timezone(8);
  for (const std::string& id : instruments) {
    ztproto::InstrumentInfo* info = code.add_instruments();
    info->set_instrumentid(id);
    info->set_instrumentname(id);
  }
  return code;
}

// A static-code record (the Obj names the exchange).
inline ztproto::QuoteData StaticCodeData(const std::string& obj, std::initializer_list<std::string> instruments) {
  ztproto::QuoteData data;
  data.set_obj(obj);
  *data.mutable_staticcodes() = StaticCodeOf(obj, instruments);
  return data;
}

// A snapshot record whose last price tells one reply from the other.
inline ztproto::QuoteData DynaData(const std::string& obj, double last) {
  ztproto::QuoteData data;
  data.set_obj(obj);
  data.mutable_dynas()->add_lastprice(last);
  return data;
}

inline ztproto::BaseMsg ResponseEnvelope(std::uint64_t reqId, ztproto::ServiceType service,
                                         std::vector<ztproto::QuoteData> data,
                                         ztproto::ServiceError result = ztproto::ErrServiceOK) {
  ztproto::Response rsp;
  rsp.set_result(result);
  rsp.set_service(service);
  for (ztproto::QuoteData& d : data) *rsp.add_data() = std::move(d);
  return MakeEnvelope(reqId, ztproto::Msg_Response, rsp);
}

inline ztproto::Response ResponseOf(const ztproto::BaseMsg& msg) {
  ztproto::Response rsp;
  EXPECT_EQ(msg.head().msgid(), ztproto::Msg_Response);
  EXPECT_TRUE(rsp.ParseFromString(msg.body().msgdata()));
  return rsp;
}

inline ztproto::Request RequestOf(const ztproto::BaseMsg& msg) {
  ztproto::Request req;
  EXPECT_EQ(msg.head().msgid(), ztproto::Msg_Request);
  EXPECT_TRUE(req.ParseFromString(msg.body().msgdata()));
  return req;
}

inline std::vector<std::string> ObjsOf(const ztproto::Request& req) { return {req.objs().begin(), req.objs().end()}; }

inline std::vector<std::string> ObjsOf(const ztproto::Response& rsp) {
  std::vector<std::string> objs;
  for (const ztproto::QuoteData& d : rsp.data()) objs.push_back(d.obj());
  return objs;
}

inline std::vector<std::string> InstrumentsOf(const ztproto::StaticCode& code) {
  std::vector<std::string> ids;
  for (const ztproto::InstrumentInfo& i : code.instruments()) ids.push_back(i.instrumentid());
  return ids;
}

// Two SGE contracts and one SHFE contract with little history, so that even a
// sanitizer build of the simulator answers K-line requests quickly.
inline constexpr const char* kSmallMarket = R"json({
  "timezone": 8, "referenceDate": "2026-01-05", "historyDays": 20, "intradayDays": 1, "maxBars": 100,
  "exchanges": [
    {"ExchangeID": "SGE", "ExchangeName": "SGE", "Duration": [-2000, 230, 900, 1130, 1330, 1530],
     "Instruments": [
       {"InstrumentID": "Au(T+D)", "InstrumentName": "Au", "price": 880.0, "tradeRate": 0.6,
        "Sgeinfo": {"TradingVariety": "Au", "PriceMoneyType": 1, "WeightType": 1, "TradingUnit": 1000,
                    "MinPriceChange": 0.01, "PriceDecimalBitNum": 2}},
       {"InstrumentID": "Ag(T+D)", "InstrumentName": "Ag", "price": 10500, "tradeRate": 0.5,
        "Sgeinfo": {"TradingVariety": "Ag", "PriceMoneyType": 1, "WeightType": 3, "TradingUnit": 1,
                    "MinPriceChange": 1, "PriceDecimalBitNum": 0}}]},
    {"ExchangeID": "SHFE", "ExchangeName": "SHFE", "Duration": [-2100, 230, 900, 1015, 1030, 1130, 1330, 1500],
     "Instruments": [
       {"InstrumentID": "au2702", "InstrumentName": "au", "price": 882.0, "tradeRate": 0.6,
        "ctpinfo": {"TradingVariety": "au", "PriceMoneyType": 1, "WeightType": 1, "TradingUnit": 1000,
                    "MinPriceChange": 0.02, "DeliveryMonth": "202702", "PriceDecimalBitNum": 2}}]}
  ]
})json";

}  // namespace zt_test
