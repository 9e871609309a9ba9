// SimHold: keeps the simulator's loop busy while it lives, so nothing it
// serves is answered until then; requests wait in their connections (a
// client that gives up on one meanwhile closes it, and the simulator still
// reads and serves it once released, as a slow server does). Test code.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "sim/Simulator.h"

namespace zt_trade_test {

class SimHold {
 public:
  explicit SimHold(ztsim::Simulator& sim)
      : thread_([this, &sim] {
          sim.WithMarket([this](auto&) {
            std::unique_lock lock(mutex_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
          });
        }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  ~SimHold() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  SimHold(const SimHold&) = delete;
  SimHold& operator=(const SimHold&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  std::thread thread_;
};

}  // namespace zt_trade_test
