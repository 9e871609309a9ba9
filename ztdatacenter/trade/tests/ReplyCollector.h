// Collects the replies handed to a TradeReplyCallback, for the trade and
// trade-configuration tests. The callback may run on any thread; the
// collector must outlive every request that holds its callback.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "protocol/base.pb.h"
#include "ztdatacenter/trade/ZtTradeClient.h"

namespace zt_test {

class ReplyCollector {
 public:
  TradeReplyCallback Callback() {
    return [this](std::shared_ptr<ztproto::BaseMsg> m) {
      std::lock_guard lock(mutex_);
      got_.push_back(std::move(m));
      cv_.notify_all();
    };
  }

  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return got_.size();
  }

  // Throws when there is no reply i, which the test reports as a failure.
  std::shared_ptr<ztproto::BaseMsg> At(std::size_t i) {
    std::lock_guard lock(mutex_);
    return got_.at(i);
  }

  std::vector<std::shared_ptr<ztproto::BaseMsg>> All() {
    std::lock_guard lock(mutex_);
    return got_;
  }

  bool WaitFor(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return got_.size() >= n; });
  }

  // The first reply, without an error, parsed as the reply body; fails the
  // test when none comes within 5 s.
  template <typename Rsp>
  Rsp Body() {
    Rsp rsp;
    EXPECT_TRUE(WaitFor(1));
    std::lock_guard lock(mutex_);
    if (!got_.empty()) {
      EXPECT_FALSE(got_[0]->head().has_error()) << got_[0]->head().error().message();
      EXPECT_TRUE(rsp.ParseFromString(got_[0]->body().msgdata()));
    }
    return rsp;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<ztproto::BaseMsg>> got_;
};

}  // namespace zt_test
