// The market's clock: a start time that runs on with the wall clock at a
// chosen speed (1: real time), or stands still (speed 0) and moves only when
// told. Either way Advance moves it on at once. Not thread-safe: the loop
// thread owns it.
#pragma once

#include <chrono>

#include "sim/SimExport.h"
#include "sim/market/Calendar.h"

namespace ztsim::market {

class ZTSIM_API MarketClock {
 public:
  MarketClock(Seconds start, double speed) : start_(start), speed_(speed), origin_(std::chrono::steady_clock::now()) {}

  Seconds Now() const {
    if (speed_ <= 0) return start_ + offset_;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    return start_ + offset_ + static_cast<Seconds>(elapsed * speed_);
  }
  void Advance(Seconds seconds) { offset_ += seconds; }
  bool Manual() const { return speed_ <= 0; }

 private:
  Seconds start_;
  double speed_;
  std::chrono::steady_clock::time_point origin_;
  Seconds offset_ = 0;
};

}  // namespace ztsim::market
