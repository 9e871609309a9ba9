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

 private:
  std::unique_ptr<ztsim::Simulator> sim_;
  CDataCenter* dc_ = nullptr;
};

}  // namespace zt_chart_test
