// The indicator request a chart window starts with: all fifteen indicators
// with their usual parameter sets, over the K-lines given, and a seeded
// random-walk market to ask it over. Shared by the service's tests and
// benchmarks; pure functions.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include "protocol/indicator.pb.h"

namespace ds_test {

inline ztproto::IndiReq ChartIndicatorRequest(const ztproto::QuoteKline& klines) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = klines;
  for (int t = ztproto::IndiType_MIN; t <= ztproto::IndiType_MAX; ++t) req.add_types(static_cast<ztproto::IndiType>(t));
  for (int n : {5, 10, 20}) req.add_ma()->set_n(n);
  auto* boll = req.add_boll();
  boll->set_n(20);
  boll->set_p(2);
  auto* macd = req.add_macd();
  macd->set_short_(12);
  macd->set_middle(9);
  macd->set_long_(26);
  auto* kdj = req.add_kdj();
  kdj->set_n(9);
  kdj->set_m1(3);
  kdj->set_m2(3);
  auto* rsi = req.add_rsi();
  rsi->set_n1(6);
  rsi->set_n2(12);
  rsi->set_n3(24);
  auto* cr = req.add_cr();
  cr->set_n(26);
  cr->set_m1(10);
  cr->set_m2(20);
  cr->set_m3(40);
  cr->set_m4(62);
  auto* psy = req.add_psy();
  psy->set_n(12);
  psy->set_m(6);
  auto* wr = req.add_wr();
  wr->set_n1(10);
  wr->set_n2(6);
  auto* dma = req.add_dma();
  dma->set_n1(10);
  dma->set_n2(50);
  dma->set_m(10);
  auto* trix = req.add_trix();
  trix->set_n(12);
  trix->set_m(20);
  auto* bias = req.add_bias();
  bias->set_n1(6);
  bias->set_n2(12);
  bias->set_n3(24);
  req.add_brar()->set_n(26);
  req.add_cci()->set_n(14);
  auto* dmi = req.add_dmi();
  dmi->set_m1(14);
  dmi->set_m2(6);
  auto* vol = req.add_vol();
  vol->set_m1(5);
  vol->set_m2(10);
  vol->set_m3(20);
  return req;
}

// n minute K-lines of a random walk around 395 in steps of 0.01, the same
// for the same seed on every machine.
inline ztproto::QuoteKline RandomWalkKLines(int n, uint64_t seed = 42) {
  std::mt19937_64 rng(seed);
  ztproto::QuoteKline k;
  double last = 395.27;
  for (int i = 0; i < n; ++i) {
    auto tick = [&](int spread) { return 0.01 * (static_cast<int>(rng() % (2 * spread + 1)) - spread); };
    const double open = std::round((last + tick(3)) * 100) / 100;
    const double close = std::round((open + tick(40)) * 100) / 100;
    k.add_time(1700000000000 + 60000LL * i);
    k.add_open(open);
    k.add_close(close);
    k.add_high(std::max(open, close) + std::fabs(tick(15)));
    k.add_low(std::min(open, close) - std::fabs(tick(15)));
    k.add_volume(static_cast<int64_t>(rng() % 10000000));
    last = close;
  }
  return k;
}

}  // namespace ds_test
