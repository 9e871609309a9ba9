// What the service may hold, counted in bytes: requests received and not yet
// answered, replies computed and not yet handed to a connection, and replies
// handed to a connection and not yet written. A count only says what is
// held; producers ask for room before they take more and consumers give it
// back. Every member may be called from any thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>

#include "indicator/utils/Chan.h"

namespace utils {

class ByteBudget final : public Wakeable {
 public:
  static constexpr size_t kUnlimited = std::numeric_limits<size_t>::max();

  explicit ByteBudget(size_t limit = kUnlimited) : limit_(limit) {}
  ByteBudget(const ByteBudget&) = delete;
  ByteBudget& operator=(const ByteBudget&) = delete;

  // Set before the budget is shared.
  void SetLimit(size_t limit) { limit_ = limit; }
  size_t Limit() const { return limit_; }

  // Room means less than the limit is held: the item that crosses it is
  // taken whole, so no item waits for ever, and the most ever held is the
  // limit plus one item.
  bool HasRoom() const {
    std::lock_guard lock(mutex_);
    return used_ < limit_;
  }
  size_t Used() const {
    std::lock_guard lock(mutex_);
    return used_;
  }
  // The most held at once so far.
  size_t Peak() const {
    std::lock_guard lock(mutex_);
    return peak_;
  }

  // Takes `n` bytes whether or not there is room (for a producer that
  // checked HasRoom before it read the item).
  void Add(size_t n) {
    std::lock_guard lock(mutex_);
    Take(n);
  }
  // Waits for room, then takes `n`; false when `stop` closed first.
  bool Acquire(size_t n, const StopSignal& stop) {
    StopSignal::Watch watch(stop, this);
    std::unique_lock lock(mutex_);
    roomed_.wait(lock, [&] { return stop.IsClosed() || used_ < limit_; });
    if (stop.IsClosed()) return false;
    Take(n);
    return true;
  }
  void Release(size_t n) {
    {
      std::lock_guard lock(mutex_);
      used_ -= std::min(n, used_);
    }
    roomed_.notify_all();
  }

  void Wake() override {
    std::lock_guard lock(mutex_);
    roomed_.notify_all();
  }

  // Gives `n` bytes back when it goes out of scope.
  class Hold {
   public:
    Hold(ByteBudget& budget, size_t n) : budget_(budget), n_(n) {}
    ~Hold() { budget_.Release(n_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    ByteBudget& budget_;
    size_t n_;
  };

 private:
  void Take(size_t n) {
    used_ += n;
    peak_ = std::max(peak_, used_);
  }

  size_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable roomed_;
  size_t used_ = 0;
  size_t peak_ = 0;
};

// The byte limits of the whole service, shared by its front ends and tasks.
// Default-constructed, nothing is limited (a front end run on its own).
struct ServiceLimits {
  ByteBudget requests;  // received, waiting for a task or being computed
  ByteBudget replies;   // computed, waiting for a front end to take them
  ByteBudget sending;   // taken by a front end, not yet written to a connection
  // Of `sending`, what one peer may have waiting while it does not read,
  // and four times that however fast it reads.
  size_t perPeer = ByteBudget::kUnlimited;
  // A peer none of whose waiting replies was written for this long does not read.
  std::chrono::milliseconds stall{1000};

  // Whether a peer with `waiting` bytes of replies waiting, the last of its
  // replies written `idle` ago, is to get no further one: refused (ZeroMQ)
  // or dropped as a slow client (TCP). A peer with nothing waiting is
  // always served.
  bool Refuses(size_t waiting, std::chrono::steady_clock::duration idle) const {
    if (waiting == 0) return false;
    if (waiting / 4 >= perPeer) return true;
    if (waiting >= perPeer && idle >= stall) return true;
    return !sending.HasRoom();  // all peers together hold too much
  }
};

}  // namespace utils
