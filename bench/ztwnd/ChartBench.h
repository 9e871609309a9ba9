// What the K-line benches share: the shipped skin and the contract shown,
// and the bars they draw (600 daily candles on a wave of two periods, so
// every pane has highs, lows and crossings to draw).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "bench/ztwnd/IndicatorAnswers.h"
#include "protocol/quote.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chart/KLineWnd.h"
#include "ztwnd/chartdraw/ChartText.h"

namespace zt_bench {

constexpr int kChartBars = 600;

// The skin and layout of the program folder, and Au(T+D) as the contract
// shown; false (the bench skipped) without a layout.
inline bool LoadChartSkin(benchmark::State& state) {
  ZtCfg cfg;
  if (!cfg.LoadLayOutFile("layout.json")) {
    state.SkipWithError("no layout.json in the program folder");
    return false;
  }
  cfg.LoadOtherFile();
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurObjName, std::string("黄金延期"), false);
  return true;
}

inline std::shared_ptr<ztproto::QuoteKline> ChartBars() {
  auto k = std::make_shared<ztproto::QuoteKline>();
  double last = 880;
  for (int i = 0; i < kChartBars; ++i) {
    const double open = last;
    const double close = 880 + 20 * std::sin(i / 17.0) + 5 * std::sin(i / 3.0);
    k->add_id(i + 1);
    k->add_time(1704124800 + 86400LL * i);
    k->add_open(open);
    k->add_close(close);
    k->add_high(std::max(open, close) + 1.5);
    k->add_low(std::min(open, close) - 1.5);
    k->add_volume(10000 + (i * 7919) % 5000);
    last = close;
  }
  return k;
}

// The K-line window over the whole host with the bars, the VOL, MACD and
// KDJ panes and their indicator answers; its main context.
inline std::shared_ptr<DrawContext> OpenChart(CKLineWnd& chart, CWnd& host) {
  chart.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), &host, 100);
  chart.GetPanes().AddItem(std::make_shared<MultiItem>(DrawContext::kKlineKdj));
  std::shared_ptr<DrawContext> main = chart.GetContext(DrawContext::kKlineMain);
  main->SetKline(ChartBars());
  main->m_View.m_nPeriod = ztproto::Day;
  DrawContextMap contexts = chart.GetContexts();  // the window's own contexts
  StoreIndicatorReply(IndicatorAnswer({}, kChartBars), contexts);
  return main;
}

}  // namespace zt_bench
