// The hand-over pieces between the service's tasks: a stop signal that is
// closed once, a bounded queue whose waits end when a stop signal closes,
// and a counter of running tasks. Every member may be called from any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace utils {

// Something a closing stop signal must wake.
class Wakeable {
 public:
  virtual void Wake() = 0;

 protected:
  ~Wakeable() = default;
};

class StopSignal {
 public:
  StopSignal() = default;
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // Closes the signal (later calls do nothing) and wakes every wait on it.
  void Close() {
    std::vector<Wakeable*> watchers;
    {
      std::lock_guard lock(mutex_);
      if (closed_.exchange(true)) return;
      watchers = watchers_;
    }
    cv_.notify_all();
    for (Wakeable* w : watchers) w->Wake();
  }
  bool IsClosed() const { return closed_.load(std::memory_order_acquire); }

  // Waits up to `timeout` for the close; true when closed.
  bool WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return IsClosed(); });
  }

  // Keeps `w` among the things woken by Close while the object lives.
  class Watch {
   public:
    Watch(const StopSignal& stop, Wakeable* w) : stop_(stop), w_(w) {
      std::lock_guard lock(stop_.mutex_);
      stop_.watchers_.push_back(w_);
    }
    ~Watch() {
      std::lock_guard lock(stop_.mutex_);
      auto& v = stop_.watchers_;
      v.erase(std::find(v.begin(), v.end(), w_));
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    const StopSignal& stop_;
    Wakeable* w_;
  };

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::atomic<bool> closed_{false};
  mutable std::vector<Wakeable*> watchers_;
};

// A queue of at most `capacity` items. Push waits for room and Pop for an
// item, both until the stop signal they are given closes; a closed signal
// wins over a ready queue. An optional event descriptor is signalled on
// every push, so that a poll loop can wake for new items.
template <class T>
class Chan final : public Wakeable {
 public:
  explicit Chan(size_t capacity) : capacity_(capacity) {}
  Chan(const Chan&) = delete;
  Chan& operator=(const Chan&) = delete;

  // False (and `v` untouched) when `stop` closed before there was room.
  bool Push(T&& v, const StopSignal& stop) {
    StopSignal::Watch watch(stop, this);
    {
      std::unique_lock lock(mutex_);
      notFull_.wait(lock, [&] { return stop.IsClosed() || items_.size() < capacity_; });
      if (stop.IsClosed()) return false;
      items_.push_back(std::move(v));
    }
    Pushed();
    return true;
  }
  // False (and `v` untouched) when the queue is full.
  bool TryPush(T&& v) {
    {
      std::lock_guard lock(mutex_);
      if (items_.size() >= capacity_) return false;
      items_.push_back(std::move(v));
    }
    Pushed();
    return true;
  }

  // Puts the item even into a full queue: for the few small notices that
  // must neither wait nor be lost.
  void PushOver(T&& v) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(v));
    }
    Pushed();
  }

  // False when `stop` closed before an item came.
  bool Pop(T& out, const StopSignal& stop) {
    StopSignal::Watch watch(stop, this);
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [&] { return stop.IsClosed() || !items_.empty(); });
    if (stop.IsClosed()) return false;
    TakeFront(out);
    return true;
  }
  // As Pop, waiting at most `timeout`; false when `stop` closed or the time
  // passed (the signal tells which).
  bool PopFor(T& out, const StopSignal& stop, std::chrono::milliseconds timeout) {
    StopSignal::Watch watch(stop, this);
    std::unique_lock lock(mutex_);
    if (!notEmpty_.wait_for(lock, timeout, [&] { return stop.IsClosed() || !items_.empty(); })) return false;
    if (stop.IsClosed()) return false;
    TakeFront(out);
    return true;
  }
  bool TryPop(T& out) {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return false;
    TakeFront(out);
    return true;
  }

  size_t Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  bool Full() const { return Size() >= capacity_; }
  size_t Capacity() const { return capacity_; }

  // The descriptor (an eventfd) written on every push; -1 for none. Set it
  // before the queue is shared.
  void SetNotifyFd(int fd) { notifyFd_ = fd; }

  void Wake() override {
    std::lock_guard lock(mutex_);
    notFull_.notify_all();
    notEmpty_.notify_all();
  }

 private:
  void TakeFront(T& out) {
    out = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
  }
  void Pushed() {
    notEmpty_.notify_one();
    if (notifyFd_ >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] ssize_t n = ::write(notifyFd_, &one, sizeof one);
    }
  }

  const size_t capacity_;
  int notifyFd_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<T> items_;
};

// Counts running tasks; Wait returns once the count is back at zero.
class WaitGroup {
 public:
  void Add(int n = 1) {
    std::lock_guard lock(mutex_);
    count_ += n;
  }
  void Done() {
    std::lock_guard lock(mutex_);
    if (--count_ == 0) cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
};

}  // namespace utils
