/*
 * Owns one socket, one receive thread and the traffic in both directions. Connect opens the
 * socket, publishes it in socket_ and starts ThreadProc, which loops over ReceiveFrame; SendData
 * writes on its caller's thread. Failures from these three paths go through ReportError to the
 * listener. stateLock_ serialises Connect and Close, sendLock_ keeps a write apart from the
 * release of the descriptor, and where both are held stateLock_ is taken first. running_ tells the
 * reader whether the end of its stream was asked for.
 */
#include "ztdatacenter/balance/BalanceTcpLink.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Winsock.h"
#include "protocol/base.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/TcpSocket.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";
// Named so that a look at the process shows how many run.
constexpr const char* kReceiveThreadName = "zt-lb-recv";

void SayFailure(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
  zt_log::CLog::GetInstance().OutputA(PRI_ERROR, kLogCategory, "%s\n", text);
}

}  // namespace

CBalanceTcpLink::CBalanceTcpLink(LinkUpdateCallback listener)
    : socket_(zt_quote::kInvalidSocket), listener_(std::move(listener)), running_(true), status_(0) {}

CBalanceTcpLink::~CBalanceTcpLink() { Close(); }

int CBalanceTcpLink::Connect() {
  ZtCfg cfg;
  const std::string host = cfg.GetBLIP();
  const int port = cfg.GetBLPort();
  std::int32_t failure = 0;
  {
    std::lock_guard<std::mutex> lock(stateLock_);
    CloseLocked();
    // CloseLocked has just cleared this flag. It must be set again before the thread starts, or
    // ThreadProc would leave its loop without reading a frame.
    running_ = true;
    if (host == "127.0.0.1" || host.empty() || port == 0) {
      return -1;  // no balance-load server
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      zt_quote::SetLastSocketError(zt::ErrnoToWinsock(errno));
      SayFailure("socket failed!");
      failure = zt_quote::LastSocketError();
    } else {
      sockaddr_in peer{};
      peer.sin_family = AF_INET;
      peer.sin_port = htons(static_cast<std::uint16_t>(port));
      int rcvbuf = 0x8000;
      // Set before connecting, because TCP settles its window scale from the receive buffer during
      // the handshake.
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
      int step = 0;
      if (!zt_quote::ResolveIPv4(host, peer.sin_addr) ||
          !zt_quote::ConnectBounded(fd, peer, GetQuoteTimings().connectTimeoutMs)) {
        failure = zt_quote::LastSocketError();
      } else if (!zt_quote::SetQuoteKeepAlive(fd, step)) {
        failure = zt_quote::LastSocketError();
        SayFailure(step == 1 ? "keepalive open failed!" : "keepalive set failed!");
      } else {
        {
          std::lock_guard<std::mutex> send(sendLock_);
          // Published before the thread starts, so a listener called for the very first envelope
          // can already answer through SendData.
          socket_ = fd;
        }
        if (m_hThreadRecv.Start([this, fd] { ThreadProc(fd); })) {
          zt_log::CLog::GetInstance().OutputA(
              PRI_INFO, kLogCategory,
              "m_hThreadRecv = CreateThread(NULL, 0, ThreadProc, this, 0, NULL) m_hThreadRecv = %d\n",
              m_hThreadRecv.Handle());
          return 0;
        }
        // Withdrawn under sendLock_: a write in progress finishes first and later ones find no
        // socket, so the close below cannot pull the descriptor from under a sender.
        std::lock_guard<std::mutex> send(sendLock_);
        socket_ = zt_quote::kInvalidSocket;
        failure = WSAENOBUFS;
      }
      close(fd);
    }
  }
  // Told outside the lock: the listener may send at once.
  ReportError(failure != 0 ? failure : WSAECONNREFUSED);
  return -1;
}

void CBalanceTcpLink::Close() {
  std::lock_guard<std::mutex> lock(stateLock_);
  CloseLocked();
}

void CBalanceTcpLink::CloseLocked() {
  // Cleared before the shutdown wakes the reader; otherwise ReceiveFrame would report this closure
  // as a failure and the owner would start reconnecting.
  running_ = false;
  const int fd = socket_.load();
  // Shut down, join, then close: the descriptor number must not be reused
  // while the receive thread may still read it.
  if (fd != zt_quote::kInvalidSocket) {
    shutdown(fd, SHUT_RDWR);
  }
  if (m_hThreadRecv.Joinable()) {
    const int handle = m_hThreadRecv.Handle();
    m_hThreadRecv.Join();
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory,
                                        "WaitForSingleObject(m_hThreadRecv, INFINITE); m_hThreadRecv = %d\n", handle);
  }
  if (fd != zt_quote::kInvalidSocket) {
    // Waits for a write still in progress. Once the lock is free again, SendData finds
    // kInvalidSocket and fails with WSAENOTSOCK rather than writing to a reused descriptor number.
    std::lock_guard<std::mutex> send(sendLock_);
    close(fd);
    socket_ = zt_quote::kInvalidSocket;
  }
}

int CBalanceTcpLink::SendData(const char* data, std::int32_t length) {
  if (data == nullptr || length < 0) {
    return -1;
  }
  // Header and body go out as one buffer in one SendExact call under sendLock_, so frames of
  // different threads cannot mix. A body of 5 bytes makes a frame of 9, starting 00 00 00 05.
  std::string frame(4 + static_cast<size_t>(length), '\0');
  const std::uint32_t header = htonl(static_cast<std::uint32_t>(length));
  std::memcpy(frame.data(), &header, 4);
  std::memcpy(frame.data() + 4, data, static_cast<size_t>(length));
  std::int32_t failure = 0;
  {
    std::lock_guard<std::mutex> lock(sendLock_);
    const int fd = socket_.load();
    const int n = static_cast<int>(frame.size());
    if (fd == zt_quote::kInvalidSocket) {
      failure = WSAENOTSOCK;
    } else if (zt_quote::SendExact(fd, frame.data(), n, GetQuoteTimings().stallMs) != n) {
      failure = zt_quote::LastSocketError();
    }
  }
  // Reported only after sendLock_ is released: the listener may call SendData itself, and
  // std::mutex cannot be locked twice by one thread.
  if (failure != 0) {
    ReportError(failure);
    return -1;
  }
  return length;
}

void CBalanceTcpLink::ReportError(std::int32_t status) {
  // Stored first, so that a listener which asks GetStatus sees the status it is being told.
  status_ = status;
  listener_(status, std::make_shared<ztproto::BaseMsg>());
}

void CBalanceTcpLink::ThreadProc(int fd) {
  pthread_setname_np(pthread_self(), kReceiveThreadName);
  const CQuoteTcpLink::ReadExact read = [fd](char* buffer, int n) {
    return zt_quote::RecvExact(fd, buffer, n, GetQuoteTimings().stallMs, true);
  };
  // After the first failure the thread ends: the owner reconnects on the
  // report, and a dead or out-of-step stream has nothing more to give.
  while (running_ && ReceiveFrame(read)) {
  }
}

bool CBalanceTcpLink::ReceiveFrame(const CQuoteTcpLink::ReadExact& read) {
  std::uint32_t word = 0;
  // An end of stream here, between frames, is an ordinary closure; one inside the body below is
  // reported as WSAECONNRESET, because a frame was cut short.
  int got = read(reinterpret_cast<char*>(&word), 4);
  std::int32_t failure = 0;
  if (got == 0) {
    failure = STATUS_LINK_CLOSED;
  } else if (got < 0) {
    failure = zt_quote::LastSocketError();
  } else {
    const std::uint32_t length = ntohl(word);
    if (length == 0) {
      return true;  // carries nothing, and the stream is still in step
    }
    // Checked before the buffer grows, so a corrupt header cannot force a huge allocation. The
    // body stays unread, which leaves the stream out of step, so this ends the connection.
    if (length >= CQuoteTcpLink::kMaxRecvFrame) {
      failure = STATUS_FRAME_TOO_LONG;
    } else {
      body_.resize(length);
      got = read(body_.data(), static_cast<int>(length));
      if (got != static_cast<int>(length)) {
        failure = got == 0 ? WSAECONNRESET : zt_quote::LastSocketError();
      }
    }
    if (failure == 0) {
      auto msg = std::make_shared<ztproto::BaseMsg>();
      // The whole body has been consumed by now, so an envelope that does not parse costs only
      // itself and the next read starts at a header.
      if (!msg->ParseFromArray(body_.data(), static_cast<int>(length))) {
        zt_log::CLog::GetInstance().OutputA(
            PRI_WARN, kLogCategory, "balance link: dropped an envelope of %u bytes that does not parse\n", length);
        return true;
      }
      listener_(0, std::move(msg));
      return true;
    }
  }
  // A closure asked for by Close is not a failure.
  if (running_) {
    ReportError(failure);
  }
  return false;
}
