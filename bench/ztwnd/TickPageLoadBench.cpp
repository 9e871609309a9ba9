// The tick page at 1920x1080 and its first tick reply: the whole simulated trading day of
// Au(T+D).SGE (Start 0, Count -1), as the in-process simulator serves it
// through the data centre, applied by the page's drain (every tick
// kept, the rows of the newest page formatted into the four grids) and the
// page painted once. Each round starts from an emptied grid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/FrameFloor.h"
#include "platform/headless/Headless.h"
#include "sim/Simulator.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztwnd/quote/QuoteTickMainWnd.h"

namespace {

const bool kEnvironment = [] {
  setenv("ZT_BACKEND", "headless", 0);
  setenv("ZT_PROGRAM_DIR", ZT_BIN_DIR "/", 0);
  return true;
}();

// Pumps the UI thread until the page's queue holds a reply; false after 10 s.
bool WaitForReply(CQuoteTickMainWnd& page) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (page.GetReplyQueue().lock()->Empty()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    zt::headless::RunUntil([] { return false; }, 5);
  }
  return true;
}

void BM_TickPageLoad(benchmark::State& state) {
  (void)kEnvironment;
  ZtCfg cfg;
  cfg.LoadLayOutFile("layout.json");
  cfg.LoadOtherFile();
  ztsim::SimOptions options = ztsim::InProcessOptions(ZT_SOURCE_DIR);
  options.seed = 7;
  ztsim::ParseMarketTime("2026-03-03 14:00:00", 8, options.start);
  auto sim = std::make_unique<ztsim::Simulator>(options);
  std::string error;
  if (!sim->Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim->QuotePort()), false);
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"), false);
  CDataCenter::getInstance();
  {
    CWnd host;
    host.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 1920, 1080), nullptr, 0);
    CQuoteTickMainWnd page;
    page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), &host, 100);
    // The static reply asks for the ticks; their first reply is the day.
    page.GetMsgFromCenter("tickmainWnd", "");
    if (!WaitForReply(page)) {
      state.SkipWithError("no static reply");
      return;
    }
    page.UpdateData();
    if (!WaitForReply(page)) {
      state.SkipWithError("no tick reply");
      return;
    }
    const MsgQueue::MsgList day = page.GetReplyQueue().lock()->TakeAll();
    CQuoteTickWnd::tagGVStatic contract;
    contract.strCode = "Au(T+D)";
    contract.strExchange = "SGE";
    CQuoteTickWnd& grids = *page.GetTickWnd();
    for (auto _ : state) {
      state.PauseTiming();
      grids.SetStatic(contract);
      for (const MsgQueue::MsgPtr& msg : day) page.GetReplyQueue().lock()->Push(msg);
      state.ResumeTiming();
      page.UpdateData();
      page.Invalidate();
      page.UpdateWindow();
      for (int g = 0; g < grids.GetGridCount(); ++g) grids.GetGrid(g)->UpdateWindow();
    }
    state.counters["ticks"] = static_cast<double>(grids.GetRowCount());
    page.DestroyWindow();
    host.DestroyWindow();
  }
  CDataCenter::DestroyDataCenter();
  sim.reset();
}
BENCHMARK(BM_TickPageLoad)->Unit(benchmark::kMillisecond);

// The floor of a frame, in the same run.
BENCHMARK(zt_bench::BM_FrameFloor)->Unit(benchmark::kMillisecond);

}  // namespace
