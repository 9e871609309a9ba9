// K-lines for the indicator tests: owned columns with a KLine view, and
// seeded markets of a few kinds.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "indicator/indicate/Indicators.h"

namespace indicate_test {

struct Columns {
  std::vector<int64_t> Time;
  std::vector<double> High, Open, Low, Close;
  std::vector<int64_t> Volume;

  indicate::KLine View() const { return {Time, High, Open, Low, Close, Volume}; }
};

enum class Market {
  Walk,  // a price in ticks of 0.01 with flat stretches and repeated K-lines
  Wild,  // magnitudes from 1e-6 to 1e6, signs mixed
  Flat,  // one price throughout
  Zero,  // every price and volume 0
};

// n K-lines one minute apart; the same seed gives the same market.
inline Columns MakeMarket(Market kind, size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng() >> 11) / 9007199254740992.0);
  };
  auto ticks = [&](int lo, int hi) {
    return static_cast<int>(lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1)));
  };
  Columns c;
  double last = 395.27;
  for (size_t i = 0; i < n; ++i) {
    c.Time.push_back(1700000000000 + 60000 * static_cast<int64_t>(i));
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
    switch (kind) {
      case Market::Walk:
        if (i > 0 && rng() % 8 == 0) {  // the K-line before, once more
          open = c.Open.back(), high = c.High.back(), low = c.Low.back(), close = c.Close.back();
        } else if (rng() % 10 == 0) {  // no trade: one price
          open = high = low = close = last;
        } else {
          open = std::round((last + 0.01 * ticks(-3, 3)) * 100) / 100;
          close = std::round((open + 0.01 * ticks(-40, 40)) * 100) / 100;
          high = std::round((std::max(open, close) + 0.01 * ticks(0, 15)) * 100) / 100;
          low = std::round((std::min(open, close) - 0.01 * ticks(0, 15)) * 100) / 100;
        }
        volume = static_cast<int64_t>(rng() % 10000000);
        break;
      case Market::Wild: {
        auto value = [&] { return (rng() % 5 == 0 ? -1.0 : 1.0) * std::pow(10.0, uniform(-6, 6)); };
        open = value(), close = value();
        high = std::max(open, close) + std::fabs(value());
        low = std::min(open, close) - std::fabs(value());
        volume = static_cast<int64_t>(rng() % 1000000000000);
        break;
      }
      case Market::Flat:
        open = high = low = close = 395.27;
        volume = 1200;
        break;
      case Market::Zero: break;
    }
    last = close;
    c.Open.push_back(open);
    c.High.push_back(high);
    c.Low.push_back(low);
    c.Close.push_back(close);
    c.Volume.push_back(volume);
  }
  return c;
}

}  // namespace indicate_test
