// CWorkerThread: one long-lived thread of the data centre or a link. Its
// handle value, the kernel thread id, is known when Start returns, so the
// start and join log lines can name it. Start and Join belong to the
// owner's thread; Handle may be read by any thread.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace zt_quote {

class CWorkerThread {
 public:
  CWorkerThread() = default;
  ~CWorkerThread() { Join(); }
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // False when the system cannot start another thread.
  bool Start(std::function<void()> body);
  // Waits for the thread to end; nothing when none was started.
  void Join();
  bool Joinable() const { return thread_.joinable(); }
  // The kernel thread id of the running thread; -1 (none) when not started.
  int Handle() const { return handle_.load(); }

 private:
  std::thread thread_;
  std::atomic<int> handle_{-1};
};

}  // namespace zt_quote
