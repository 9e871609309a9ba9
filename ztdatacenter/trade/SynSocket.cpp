/*
 * Runs one request as a chain of asynchronous steps on a private io_context served by one thread.
 * The name is resolved on the caller's thread; connect, write, header and body then follow, each
 * completion taking the mutex, checking its error and starting the next step. Two CHeartBear
 * timers bound the connect and the wait for the reply. The handlers capture the bare object, so
 * Close must stop the service and join the thread before any member they use is released.
 */
#include "ztdatacenter/trade/SynSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/locale/encoding.hpp>

#include <chrono>

namespace asio = boost::asio;
using boost::system::error_code;
using namespace zt_trade_link;

std::string GbkToUtf8(const std::string& gbk) {
  try {
    // Bytes outside GBK are skipped, but a failing conversion, such as a charset the backend does
    // not know, throws and ends as an empty string.
    return boost::locale::conv::between(gbk, "UTF-8", "GBK", boost::locale::conv::skip);
  } catch (const std::exception&) {
    return {};
  }
}

// ---- CHeartBear -------------------------------------------------------------

CHeartBear::CHeartBear(asio::io_context& io, std::function<void(const std::string&)> onExpire, int delayMs)
    : timer_(std::make_shared<asio::steady_timer>(io)), onExpire_(std::move(onExpire)), delayMs_(delayMs) {}

void CHeartBear::Start() {
  timer_->expires_after(std::chrono::milliseconds(delayMs_));
  // The handler holds a bare pointer, so the timer object must outlive every handler the service
  // may still run.
  timer_->async_wait([this](const error_code& ec) { OnExpire(ec); });
}

void CHeartBear::Cancel() { timer_->cancel(); }

void CHeartBear::OnExpire(const error_code& ec) {
  // A cancelled wait still completes, with an error code set; that is what keeps Cancel from
  // reporting a time-out.
  if (ec || !onExpire_) return;
  onExpire_(kTimeout);
}

// ---- CSynSocket -------------------------------------------------------------

CSynSocket::CSynSocket() = default;

CSynSocket::~CSynSocket() {
  {
    Lock lock(mutex_);
    // Dropped before Close, so that a failing shutdown there finds no callback to report to.
    onFrame_ = nullptr;
    onError_ = nullptr;
  }
  Close();
  // The timers hold handlers on the service: release them before it.
  heartBear_.reset();
  connectTimer_.reset();
  resolver_.reset();
  socket_.reset();
  work_.reset();
  io_.reset();
}

// The frame is stored before Start because the I/O thread reads it in DoWrite. If resolving fails,
// the error callback has already run on the caller's thread, and Start returns without creating a
// thread because resolved_ is still false.
void CSynSocket::Request(int timeoutMs, std::uint64_t reqId, std::shared_ptr<zt_pb_msg> frame, const std::string& host,
                         const std::string& port, FrameCallback onFrame, LinkErrorCallback onError) {
  {
    Lock lock(mutex_);
    reqId_ = reqId;
    requestFrame_ = std::move(frame);
  }
  Resolve(host, port, timeoutMs, std::move(onFrame), std::move(onError));
  Start();
}

void CSynSocket::ReportError(const std::string& text) {
  if (onError_) onError_(reqId_, text);
}

// Copies the text, callback and id while the lock is held, then releases it for good: the caller
// must not touch guarded members afterwards.
void CSynSocket::ReportFailure(Lock& lock) {
  const std::string text = lastError_;
  auto onError = onError_;
  const auto id = reqId_;
  lock.unlock();
  if (onError) onError(id, text);
}

// The caller must hold mutex_.
void CSynSocket::MarkFailed(const char* text) {
  error_ = true;
  idle_ = true;
  connected_ = false;
  lastError_ = text;
}

void CSynSocket::Resolve(const std::string& host, const std::string& port, int timeoutMs, FrameCallback onFrame,
                         LinkErrorCallback onError) {
  Lock lock(mutex_);
  // A second call keeps the first callbacks, service and endpoints.
  if (resolved_) return;
  onFrame_ = std::move(onFrame);
  onError_ = std::move(onError);
  timeoutMs_ = timeoutMs;
  replyFrame_ = std::make_shared<zt_pb_msg>();
  io_ = std::make_shared<asio::io_context>(1);
  socket_ = std::make_shared<tcp::socket>(*io_);
  resolver_ = std::make_shared<tcp::resolver>(*io_);
  error_code ec;
  // Blocks the calling thread with the mutex held; timeoutMs does not bound it.
  endpoints_ = resolver_->resolve(host, port, ec);
  if (!ec && !endpoints_.empty()) {
    resolved_ = true;
    return;
  }
  error_ = true;
  lastError_ = kAddressInvalid;
  ReportError(lastError_);
}

void CSynSocket::Start() {
  Lock lock(mutex_);
  if (!resolved_ || !idle_) return;
  idle_ = false;
  // Keeps run() from returning while no operation is pending; Close releases it.
  work_ = std::make_shared<asio::executor_work_guard<asio::io_context::executor_type>>(io_->get_executor());
  asio::async_connect(*socket_, endpoints_, [this](const error_code& ec, const tcp::endpoint&) { OnConnect(ec); });
  // The operating system may take minutes to give up on a silent host.
  connectTimer_ = std::make_shared<CHeartBear>(
      *io_, [this](const std::string&) { OnConnectExpired(); }, timeoutMs_);
  connectTimer_->Start();
  ioThread_ = std::thread([this] { Run(); });
  // The lock is still held here, so a connect that completes at once waits in OnConnect and
  // PostWrite then finds the flag set.
  threadStarted_ = true;
}

void CSynSocket::Run() {
  try {
    io_->run();
  } catch (const std::exception&) {
    Lock lock(mutex_);
    MarkFailed(kStartFailed);
    ReportError(lastError_);
  }
}

void CSynSocket::OnConnectExpired() {
  // An expiry already queued when OnConnect cancels the timer still runs; the connected_ test
  // keeps it from closing a good connection.
  Lock lock(mutex_);
  // Closing aborts the connect, which then reports the failure.
  if (!connected_) {
    error_code ignored;
    socket_->close(ignored);
  }
}

void CSynSocket::OnConnect(const error_code& ec) {
  Lock lock(mutex_);
  if (connectTimer_) connectTimer_->Cancel();
  if (ec) {
    MarkFailed(kStartFailed);
    ReportFailure(lock);
    return;
  }
  idle_ = false;
  connected_ = true;
  // The mutex is not recursive and PostWrite takes it again.
  lock.unlock();
  PostWrite();
}

void CSynSocket::PostWrite() {
  Lock lock(mutex_);
  if (threadStarted_) asio::post(*io_, [this] { DoWrite(); });
}

void CSynSocket::DoWrite() {
  Lock lock(mutex_);
  if (!connected_) {
    MarkFailed(kStartFailed);
    ReportError(lastError_);
    return;
  }
  // The buffer is not copied: requestFrame_ must keep the frame alive until OnWrite.
  asio::async_write(*socket_, asio::buffer(requestFrame_->Data(), requestFrame_->Length()),
                    [this](const error_code& ec, std::size_t) { OnWrite(ec); });
  // The time-out starts afresh with the write. With 5000 ms, the connect and the exchange may take
  // 5 seconds each, 10 in all. Expiry only reports; it closes nothing.
  heartBear_ = std::make_shared<CHeartBear>(
      *io_, [this](const std::string& text) { ReportError(text); }, timeoutMs_);
  heartBear_->Start();
}

void CSynSocket::OnWrite(const error_code& ec) {
  Lock lock(mutex_);
  if (ec) {
    MarkFailed(kStartFailed);
    ReportFailure(lock);
    return;
  }
  if (connected_ && threadStarted_) {
    asio::post(*io_, [this] { ReadHeader(); });
    return;
  }
  lastError_ = kStartFailed;
  error_ = true;
}

void CSynSocket::ReadHeader() {
  Lock lock(mutex_);
  if (!connected_) {
    MarkFailed(kStartFailed);
    ReportError(lastError_);
    return;
  }
  asio::async_read(*socket_, asio::buffer(replyFrame_->Data(), zt_pb_msg::kHeaderLength),
                   [this](const error_code& ec, std::size_t) { OnHeader(ec); });
}

void CSynSocket::OnHeader(const error_code& ec) {
  Lock lock(mutex_);
  // The header is decoded only after a complete read, and the body length is used only after
  // decoding succeeded.
  if (ec || !replyFrame_->DecodeHeader()) {
    MarkFailed(kReadFailed);
    if (!ec) {
      // An oversized length: nothing more is read from this peer.
      error_code ignored;
      socket_->close(ignored);
    }
    ReportFailure(lock);
    return;
  }
  lock.unlock();
  ReadBody();
}

void CSynSocket::ReadBody() {
  Lock lock(mutex_);
  if (!connected_) {
    MarkFailed(kStartFailed);
    ReportError(lastError_);
    return;
  }
  asio::async_read(*socket_, asio::buffer(replyFrame_->Body(), replyFrame_->BodyLength()),
                   [this](const error_code& ec, std::size_t) { OnBody(ec); });
}

void CSynSocket::OnBody(const error_code& ec) {
  Lock lock(mutex_);
  if (ec) {
    MarkFailed(kReadFailed);
    ReportFailure(lock);
    return;
  }
  if (onFrame_) {
    // The callback runs under the lock and shares ownership of the frame, so it may keep the frame
    // after the socket is gone.
    onFrame_(replyFrame_);
    return;
  }
  error_ = true;
  lastError_ = kNoFrameCallback;
  ReportError(lastError_);
}

void CSynSocket::Close() {
  Lock lock(mutex_);
  lastError_.clear();
  if (connected_) {
    bool failed = false;
    error_code ec;
    socket_->shutdown(tcp::socket::shutdown_both, ec);
    // A peer that already hung up leaves nothing to shut down.
    if (ec && ec != asio::error::not_connected) failed = true;
    socket_->close(ec);
    if (ec) failed = true;
    idle_ = true;
    connected_ = false;
    if (failed) {
      error_ = true;
      ReportError(kCloseFailed);
    }
  }
  // Nothing was started, or an earlier Close already finished, so there is no thread to wait for.
  if (!threadStarted_) return;
  if (heartBear_) heartBear_->Cancel();
  if (connectTimer_) connectTimer_->Cancel();
  work_.reset();
  io_->stop();
  // A handler in progress may be waiting for the mutex; joining with it held would deadlock.
  lock.unlock();
  if (ioThread_.joinable()) ioThread_.join();
  lock.lock();
  threadStarted_ = false;
}
