// One thread's epoll loop: watched descriptors with their handlers, tasks
// posted from any thread, one periodic ticker and hooks run at the end of
// every turn (where connections flush their output). Post, RunSync, Stop and
// IsLoopThread may be called from any thread; everything else on the loop
// thread, or before Run starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/SimExport.h"

namespace ztsim::net {

class ZTSIM_API EventLoop {
 public:
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void OnEvents(uint32_t events) = 0;
  };

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  bool Valid() const { return epoll_ >= 0 && wake_ >= 0; }

  // Runs turns until Stop; the calling thread becomes the loop thread.
  void Run();
  void Stop();
  bool IsLoopThread() const;

  void Post(std::function<void()> task);
  // Runs the task on the loop thread and waits for it; runs it at once when
  // called on the loop thread or while the loop is not running.
  void RunSync(const std::function<void()>& task);

  bool Watch(int fd, uint32_t events, Handler* handler);
  bool Modify(int fd, uint32_t events, Handler* handler);
  void Unwatch(int fd);

  // A period of zero stops the ticker.
  void SetTicker(std::chrono::milliseconds period, std::function<void()> tick);
  void AddTurnEndHook(std::function<void()> hook);

 private:
  void RunPosted();
  int TimeoutMs() const;

  int epoll_ = -1;
  int wake_ = -1;
  bool stop_ = false;
  std::thread::id loopThread_;
  bool running_ = false;
  std::mutex mutex_;  // guards posted_, stop_ requests and running_
  std::vector<std::function<void()>> posted_;
  std::chrono::milliseconds period_{0};
  std::chrono::steady_clock::time_point nextTick_;
  std::function<void()> tick_;
  std::vector<std::function<void()>> turnEnd_;
};

}  // namespace ztsim::net
