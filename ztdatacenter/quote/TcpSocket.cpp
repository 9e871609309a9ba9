/*
 * Turns "host:port" text into an IPv4 address, connects a socket to it and moves exact byte
 * counts, with time limits on the way. Descriptors stay the caller's: nothing here closes one, and
 * a stalled transfer only shuts it down. Socket and lookup failures show in the return value and,
 * as a Winsock number, in a per-thread variable, so LastSocketError must be called on the thread
 * that made the failing call.
 */
#include "ztdatacenter/quote/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/base/Winsock.h"

namespace zt_quote {

namespace {

thread_local int t_lastError = 0;

using Clock = std::chrono::steady_clock;

bool Stalled(Clock::time_point start, int stallMs) { return Clock::now() - start > std::chrono::milliseconds(stallMs); }

// Linux lets a connection to a free local port of the ephemeral range pick
// that very port as its own and connect to itself: it then reads back what
// it writes and never hears a server. Nobody listens there, so it is a
// refusal, as Windows reports it.
bool ConnectedToItself(int fd) {
  sockaddr_in self{}, peer{};
  socklen_t selfLen = sizeof self, peerLen = sizeof peer;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&self), &selfLen) == 0 &&
         getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 && self.sin_port == peer.sin_port &&
         self.sin_addr.s_addr == peer.sin_addr.s_addr;
}

}  // namespace

int LastSocketError() { return t_lastError; }
void SetLastSocketError(int winsockError) { t_lastError = winsockError; }

// Writes `out` only on success. Without a colon the whole text is the host and the port is 0;
// "a:1:2" gives host "a" and port 12.
bool ParseTcpAddress(const std::string& text, TcpAddress& out) {
  if (text.size() > 99) {
    return false;
  }
  size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  std::string port;
  if (colon != std::string::npos) {
    for (size_t i = colon + 1; i < text.size(); ++i) {
      if (text[i] != ':') port += text[i];
    }
  }
  if (host.size() > 89 || port.size() > 8) {
    return false;
  }
  int value = 0;
  // At most eight characters get here, so the value stays below 100000000 and cannot overflow.
  // "80x1" stops at the x and gives 80.
  for (char c : port) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  out.host = host;
  out.port = value;
  return true;
}

bool ResolveIPv4(const std::string& host, in_addr& out) {
  if (inet_pton(AF_INET, host.c_str(), &out) == 1) {
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    t_lastError = rc != 0 ? zt::ResolverErrorToWinsock(rc) : WSAHOST_NOT_FOUND;
    return false;
  }
  // Copied out before the list that holds it is freed; the AF_INET hint is what makes the cast
  // valid.
  out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Makes the socket non-blocking so that connect returns at once, waits for the outcome with poll,
// then puts the old flags back. Through all these steps an err of 0 means success so far.
bool ConnectBounded(int fd, const sockaddr_in& addr, int timeoutMs) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    t_lastError = zt::ErrnoToWinsock(errno);
    return false;
  }
  int err = 0;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
      int rc;
      do {
        // Recomputed on each turn, so signals that interrupt poll cannot stretch the limit: of
        // 3000 ms with 1000 used, the next poll gets at most 2000.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        rc = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
      } while (rc < 0 && errno == EINTR);
      if (rc == 0) {
        err = ETIMEDOUT;
      } else if (rc < 0) {
        err = errno;
      } else {
        socklen_t len = sizeof err;
        // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      }
    }
  }
  if (err == 0 && ConnectedToItself(fd)) {
    err = ECONNREFUSED;
  }
  if (err == 0 && fcntl(fd, F_SETFL, flags) < 0) {
    err = errno;
  }
  t_lastError = zt::ErrnoToWinsock(err);
  return err == 0;
}

bool SetQuoteKeepAlive(int fd, int& step) {
  int on = 1;
  step = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
    t_lastError = zt::ErrnoToWinsock(errno);
    return false;
  }
  // Windows' values: 5000 ms before the first probe, 1000 ms between
  // probes, and its fixed ten probes.
  int idle = 5, interval = 1, count = 10;
  step = 2;
  // With these values a peer that vanishes from an idle link is noticed after about 5 + 10 * 1 =
  // 15 s.
  if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) != 0) {
    t_lastError = zt::ErrnoToWinsock(errno);
    return false;
  }
  return true;
}

int WaitReadable(int fd, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int rc = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    // An end of stream or a socket error also counts as readable; the recv that follows reports
    // it.
    if (rc > 0) return 1;
    if (rc == 0) return 0;
    if (errno != EINTR) {
      t_lastError = zt::ErrnoToWinsock(errno);
      return -1;
    }
  }
}

int RecvExact(int fd, char* buf, int n, int stallMs, bool firstWaits) {
  auto start = Clock::now();
  // Shut down rather than close: the descriptor is released by the link's
  // Close once every thread using it has ended.
  auto stall = [fd] {
    shutdown(fd, SHUT_RDWR);
    t_lastError = WSAETIMEDOUT;
    return -1;
  };
  int got = 0;
  while (got < n) {
    // With firstWaits the first recv blocks without a limit; after that each wait gets only what
    // is left of stallMs. Of 300 ms, a piece arriving at 200 leaves 100 for the rest.
    if (got > 0 || !firstWaits) {
      const auto left = std::chrono::milliseconds(stallMs) - (Clock::now() - start);
      const int ready = WaitReadable(fd, static_cast<int>(std::max<std::int64_t>(
                                             0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count())));
      if (ready == 0) return stall();
      if (ready < 0) return -1;
    }
    ssize_t rc = recv(fd, buf + got, static_cast<size_t>(n - got), 0);
    if (rc == 0) {
      return 0;
    }
    if (rc < 0) {
      if (errno == EINTR) continue;
      t_lastError = zt::ErrnoToWinsock(errno);
      return -1;
    }
    // The unbounded wait for the first byte must not count against stallMs, so the clock restarts
    // here, while got is still 0.
    if (got == 0 && firstWaits) start = Clock::now();
    got += static_cast<int>(rc);
    // Catches a peer that keeps trickling bytes; a read that is complete never counts as stalled,
    // however late.
    if (got < n && Stalled(start, stallMs)) return stall();
  }
  return n;
}

int SendExact(int fd, const char* data, int n, int stallMs) {
  auto start = Clock::now();
  int put = 0;
  while (put < n) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which by default ends the process.
    ssize_t rc = send(fd, data + put, static_cast<size_t>(n - put), MSG_NOSIGNAL);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) {
      t_lastError = rc < 0 ? zt::ErrnoToWinsock(errno) : WSAECONNRESET;
      return -1;
    }
    put += static_cast<int>(rc);
    if (put < n && Stalled(start, stallMs)) {
      shutdown(fd, SHUT_RDWR);
      t_lastError = WSAETIMEDOUT;
      return -1;
    }
  }
  return n;
}

}  // namespace zt_quote
