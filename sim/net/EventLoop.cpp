/*
 * Each turn of Run waits in epoll, calls the handlers of ready descriptors, runs posted tasks,
 * then the ticker if due, and last the turn-end hooks, so output produced anywhere in a turn can
 * be flushed in the same turn. Other threads reach the loop through the mutex-guarded queue and
 * stop flag, and write to an eventfd to end the wait.
 */
#include "sim/net/EventLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>

namespace ztsim::net {

// A failed descriptor stays negative, which Valid reports; check that before Run.
EventLoop::EventLoop() {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_ >= 0 && wake_ >= 0) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = nullptr;  // the wake descriptor has no handler
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  }
}

EventLoop::~EventLoop() {
  if (wake_ >= 0) ::close(wake_);
  if (epoll_ >= 0) ::close(epoll_);
}

bool EventLoop::IsLoopThread() const { return std::this_thread::get_id() == loopThread_; }

void EventLoop::Run() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    loopThread_ = std::this_thread::get_id();
    running_ = true;
  }
  epoll_event events[64];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A Stop that came before Run is honoured here: no turn runs, but the closing pass below
      // still does.
      if (stop_) break;
    }
    const int n = ::epoll_wait(epoll_, events, 64, TimeoutMs());
    for (int i = 0; i < n; ++i) {
      if (events[i].data.ptr == nullptr) {
        uint64_t count;
        // Resets the eventfd counter. Left unread, it would stay readable and epoll_wait would
        // return at once on each turn.
        while (::read(wake_, &count, sizeof count) > 0) {
        }
        continue;
      }
      static_cast<Handler*>(events[i].data.ptr)->OnEvents(events[i].events);
    }
    RunPosted();
    if (tick_ && period_.count() > 0 && std::chrono::steady_clock::now() >= nextTick_) {
      // A late turn does not make the ticker catch up with a burst.
      const auto now = std::chrono::steady_clock::now();
      // With a period of 100 ms and a tick due at 1000, a turn at 1030 sets the next one to 1100
      // and keeps the rhythm; a turn at 1250 finds 1100 already past and sets 1350.
      nextTick_ += period_;
      if (nextTick_ <= now) nextTick_ = now + period_;
      tick_();
    }
    for (auto& hook : turnEnd_) hook();
  }
  // Tasks queued before the stop run first, so the hooks still see what they produced.
  RunPosted();
  for (auto& hook : turnEnd_) hook();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    // Cleared so that Run can be called again.
    stop_ = false;
    loopThread_ = std::thread::id();
  }
  // A task posted while the loop was ending still runs, so no RunSync waits for ever.
  RunPosted();
}

void EventLoop::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(wake_, &one, sizeof one);
}

void EventLoop::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(task));
  }
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(wake_, &one, sizeof one);
}

void EventLoop::RunSync(const std::function<void()>& task) {
  bool direct;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    direct = !running_ || std::this_thread::get_id() == loopThread_;
  }
  if (direct) {
    task();
    return;
  }
  // The posted lambda holds references to this frame, which stay valid because the wait below
  // lasts until the task has run.
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  Post([&task, &done] {
    task();
    done.set_value();
  });
  finished.wait();
}

// The handler is borrowed and must outlive its watch. It must not be null, which marks the wake
// descriptor.
bool EventLoop::Watch(int fd, uint32_t events, Handler* handler) {
  epoll_event ev{};
  ev.events = events;
  ev.data.ptr = handler;
  return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
}

bool EventLoop::Modify(int fd, uint32_t events, Handler* handler) {
  epoll_event ev{};
  ev.events = events;
  ev.data.ptr = handler;
  return ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void EventLoop::Unwatch(int fd) { ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }

void EventLoop::SetTicker(std::chrono::milliseconds period, std::function<void()> tick) {
  period_ = period;
  tick_ = std::move(tick);
  nextTick_ = std::chrono::steady_clock::now() + period_;
}

// Hooks cannot be removed, so an owner that may die before the loop has to guard its own hook.
void EventLoop::AddTurnEndHook(std::function<void()> hook) { turnEnd_.push_back(std::move(hook)); }

void EventLoop::RunPosted() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tasks run without the lock, so they may call Post themselves; what they add waits for the
    // next call.
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

int EventLoop::TimeoutMs() const {
  if (!tick_ || period_.count() <= 0) return -1;
  // Rounded up, so that the wait does not end just before the tick is due.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTick_ - std::chrono::steady_clock::now());
  // 2.3 ms left gives 3, and an overdue tick gives 0, which polls without blocking.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace ztsim::net
