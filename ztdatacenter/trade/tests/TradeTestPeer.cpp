/*
 * Runs a loopback TCP server that hands each accepted connection to a script on a thread of its
 * own. The accept loop records the descriptor and the worker under one mutex, and the destructor
 * uses both lists to wake and join the workers. Scripts exchange frames made of a four-byte
 * big-endian length and a body, which usually holds a serialized envelope.
 */
#include "ztdatacenter/trade/tests/TradeTestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace zt_test {

namespace {

// recv may deliver fewer bytes than asked for, so it loops. False means the peer closed or an
// error came first; out may then be partly filled.
bool ReadExact(int fd, char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

int ListenLoopback(int backlog, int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd, backlog);
  // The address was bound with port 0, so the kernel picked a free port, which has to be read
  // back.
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

TradeTestPeer::TradeTestPeer(Script script) : script_(std::move(script)) {
  listenFd_ = ListenLoopback(16, port_);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TradeTestPeer::~TradeTestPeer() {
  stop_ = true;
  // Wakes the blocked accept. Joining that thread first means the lists can't grow while the
  // workers are being stopped.
  shutdown(listenFd_, SHUT_RDWR);
  acceptThread_.join();
  close(listenFd_);
  {
    std::lock_guard lock(mutex_);
    for (int fd : fds_) shutdown(fd, SHUT_RDWR);
  }
  for (auto& t : workers_) t.join();
  // Closed only after the joins, so no descriptor number can be reused while a worker still reads
  // from it.
  for (int fd : fds_) close(fd);
}

void TradeTestPeer::AcceptLoop() {
  while (!stop_) {
    const int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) return;
    ++connections_;
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
    workers_.emplace_back([this, fd] {
      if (script_(fd)) {
        char c;
        // Discards further input until the client hangs up, which is what lets closed_ count
        // hang-ups.
        while (recv(fd, &c, 1, 0) > 0) {
        }
      } else {
        shutdown(fd, SHUT_RDWR);
      }
      ++closed_;
    });
  }
}

// Header bytes 00 00 00 05 announce five body bytes. A length of zero is a valid frame with an
// empty body.
bool TradeTestPeer::ReadFrame(int fd, std::string& body) {
  std::uint32_t wire = 0;
  if (!ReadExact(fd, reinterpret_cast<char*>(&wire), 4)) return false;
  body.assign(ntohl(wire), '\0');
  return body.empty() || ReadExact(fd, body.data(), body.size());
}

bool TradeTestPeer::ReadEnvelope(int fd, ztproto::BaseMsg& msg) {
  std::string body;
  return ReadFrame(fd, body) && msg.ParsePartialFromString(body);
}

std::string TradeTestPeer::Header(std::uint32_t length) {
  const std::uint32_t wire = htonl(length);
  return std::string(reinterpret_cast<const char*>(&wire), 4);
}

void TradeTestPeer::WriteRaw(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t w = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (w <= 0) return;
    sent += static_cast<std::size_t>(w);
  }
}

void TradeTestPeer::WriteFrame(int fd, const std::string& body) { WriteRaw(fd, Header(body.size()) + body); }

ztproto::BaseMsg TradeTestPeer::ReplyTo(const ztproto::BaseMsg& request) {
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_reqid(request.head().reqid());
  reply.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(request.head().msgid() + 1));
  return reply;
}

TradeTestPeer::Script TradeTestPeer::Silent() {
  return [](int fd) {
    std::string body;
    ReadFrame(fd, body);
    return true;
  };
}

TradeTestPeer::Script TradeTestPeer::Answer(std::function<ztproto::BaseMsg(const ztproto::BaseMsg&)> answer) {
  return [answer](int fd) {
    ztproto::BaseMsg request;
    if (!ReadEnvelope(fd, request)) return false;
    WriteFrame(fd, answer(request).SerializePartialAsString());
    return true;
  };
}

// Binds a port to learn a free number, then closes it so that connecting there is refused.
std::string RefusedPort() {
  int port = 0;
  const int fd = ListenLoopback(1, port);
  close(fd);
  return std::to_string(port);
}

}  // namespace zt_test
