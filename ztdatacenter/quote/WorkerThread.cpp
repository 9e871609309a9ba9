/*
 * Runs a given body on one thread and holds Start back until that thread has stored its kernel id.
 */
#include "ztdatacenter/quote/WorkerThread.h"

#include <unistd.h>

#include <latch>
#include <system_error>

namespace zt_quote {

bool CWorkerThread::Start(std::function<void()> body) {
  // Assigning to a std::thread that is still joinable would terminate the process.
  Join();
  std::latch started(1);
  try {
    thread_ = std::thread([this, &started, body = std::move(body)] {
      handle_ = static_cast<int>(gettid());
      started.count_down();
      body();
    });
  } catch (const std::system_error&) {
    return false;
  }
  started.wait();
  return true;
}

void CWorkerThread::Join() {
  if (thread_.joinable()) {
    thread_.join();
    handle_ = -1;
  }
}

}  // namespace zt_quote
