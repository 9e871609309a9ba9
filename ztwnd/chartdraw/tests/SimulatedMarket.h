// The market of the chart picture tests: the in-process simulator on a
// fixed seed and time, with the data centre connected to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"

namespace zt_chart_test {

// Starts the simulator and connects the data centre; the data centre is
// destroyed before the simulator stops.
class SimulatedMarket {
 public:
  void Start() {
    TQuoteTimings timings;
    timings.reconnectPauseMs = 100;
    SetQuoteTimings(timings);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    options.seed = 7;
    ztsim::ParseMarketTime("2026-03-03 14:00:00", 8, options.start);
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim_->QuotePort()), false);
    dc_ = CDataCenter::getInstance();
    ASSERT_TRUE(zt_test::WaitUntil([&] { return dc_->GetConStatus() == 0; }));
  }
  void Stop() {
    CDataCenter::DestroyDataCenter();
    dc_ = nullptr;
    sim_.reset();
  }
  CDataCenter* DataCenter() const { return dc_; }
  ztsim::Simulator& Sim() const { return *sim_; }

  // One request of Au(T+D).SGE without subscription: the first data of its
  // reply (empty without a reply). Kline asks for the last `count` bars of
  // the period, Tick for the last `count` ticks.
  ztproto::QuoteData Ask(ztproto::ServiceType service, int count = 1, ztproto::PeriodType period = ztproto::Day) {
    zt_test::ReplyLog replies;
    ztproto::Request req;
    req.set_service(service);
    req.set_sub(ztproto::SubNone);
    if (service == ztproto::ServiceKline || service == ztproto::ServiceTick) {
      if (service == ztproto::ServiceKline) req.set_period(period);
      req.set_start(-1);
      req.set_count(count);
    }
    req.add_objs("Au(T+D).SGE");
    EXPECT_GT(dc_->ReqQuote(req, replies.Callback()), 0);
    if (!replies.WaitFor(1)) return {};
    const ztproto::Response response = zt_test::ResponseOf(replies.At(0).msg);
    return response.data_size() > 0 ? response.data(0) : ztproto::QuoteData();
  }

 private:
  std::unique_ptr<ztsim::Simulator> sim_;
  CDataCenter* dc_ = nullptr;
};

}  // namespace zt_chart_test
