// The bars the K-line benches draw: 600 daily candles on a wave of two
// periods, so every pane has highs, lows and crossings to draw.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "protocol/quote.pb.h"

namespace zt_bench {

constexpr int kChartBars = 600;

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

}  // namespace zt_bench
