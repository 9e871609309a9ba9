/*
 * Plays the quote server on a loopback socket, one accepted connection at a time, and supplies
 * helpers that build, feed and record messages. Incoming bytes become a frame by way of a 4-byte
 * length, and the frame body is then parsed as an envelope; writing takes the reverse path. Reads
 * are bounded by a timeout and report failure by returning false, so a test can also assert that
 * nothing arrives. The recorder is filled through its listener and read under the same mutex.
 */
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"

namespace zt_test {

namespace {

// A hang-up or socket error also counts as readable, since poll reports those unasked; the recv
// that follows tells them from data.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0;
}

}  // namespace

ScriptedPeer::ScriptedPeer(bool listen, int backlog) : backlog_(backlog) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back. The port is thus known
  // and held even before Listen, while connection attempts are still refused.
  addr.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  if (listen) {
    Listen();
  }
}

ScriptedPeer::~ScriptedPeer() {
  CloseConnection();
  CloseListener();
}

std::string ScriptedPeer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void ScriptedPeer::Publish() const { ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrTcp, Address(), false); }

void ScriptedPeer::Listen() { ::listen(listener_, backlog_); }

bool ScriptedPeer::Accept(int timeoutMs) {
  // The previous connection goes first, even if no new one arrives in time.
  CloseConnection();
  if (!WaitReadable(listener_, timeoutMs)) {
    return false;
  }
  conn_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_ >= 0;
}

void ScriptedPeer::CloseConnection() {
  if (conn_ >= 0) {
    close(conn_);
    // The -1 makes a repeated close harmless, as when the destructor follows an explicit one.
    conn_ = -1;
  }
}

void ScriptedPeer::CloseListener() {
  if (listener_ >= 0) {
    close(listener_);
    listener_ = -1;
  }
}

bool ScriptedPeer::ReadBytes(std::string& out, size_t n, int timeoutMs) {
  out.clear();
  // One deadline covers the whole read, however many pieces the bytes arrive in.
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[65536];
  while (out.size() < n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !WaitReadable(conn_, static_cast<int>(left))) return false;
    // Capped at what is still missing, so that bytes of the next frame stay in the socket for the
    // next read.
    ssize_t rc = recv(conn_, buf, std::min(sizeof buf, n - out.size()), 0);
    if (rc <= 0) return false;
    out.append(buf, static_cast<size_t>(rc));
  }
  return true;
}

bool ScriptedPeer::ReadFrame(std::string& body, int timeoutMs) {
  std::string header;
  if (!ReadBytes(header, 4, timeoutMs)) return false;
  std::uint32_t word;
  std::memcpy(&word, header.data(), 4);
  // The body gets the full timeout again, so a frame may take up to twice timeoutMs. Header bytes
  // 00 00 00 05 ask for a body of 5 bytes.
  return ReadBytes(body, ntohl(word), timeoutMs);
}

bool ScriptedPeer::ReadEnvelope(ztproto::BaseMsg& msg, int timeoutMs) {
  std::string body;
  return ReadFrame(body, timeoutMs) && msg.ParseFromString(body);
}

// Envelopes with other ids are read and discarded until the wanted one comes; all of them share
// one deadline.
bool ScriptedPeer::ReadEnvelopeWithMsgId(ztproto::BaseMsg& msg, ztproto::EnumMsgID msgId, int timeoutMs) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < limit) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
    // A remainder below one millisecond rounds down to 0, which ReadBytes would take as expired,
    // hence the minimum of 1.
    if (!ReadEnvelope(msg, static_cast<int>(std::max<long>(left, 1)))) return false;
    if (msg.head().msgid() == msgId) return true;
  }
  return false;
}

bool ScriptedPeer::SeesEndOfStream(int timeoutMs) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
    if (left <= 0 || !WaitReadable(conn_, static_cast<int>(left))) return false;
    ssize_t rc = recv(conn_, buf, sizeof buf, 0);
    // Data still pending is thrown away; an orderly close (0) and a reset (-1) both count as the
    // end.
    if (rc <= 0) return true;
  }
}

bool ScriptedPeer::Write(const std::string& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // by default end the test process. A send may take part of the bytes, so the loop goes on from
    // put.
    ssize_t rc = send(conn_, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
    if (rc <= 0) return false;
    put += static_cast<size_t>(rc);
  }
  return true;
}

bool ScriptedPeer::WriteEnvelope(const ztproto::BaseMsg& msg) { return WriteFrame(msg.SerializeAsString()); }

std::string ScriptedPeer::Header(std::uint32_t length) {
  std::uint32_t word = htonl(length);
  return std::string(reinterpret_cast<const char*>(&word), 4);
}

std::string ScriptedPeer::Frame(const std::string& body) {
  return Header(static_cast<std::uint32_t>(body.size())) + body;
}

CQuoteTcpLink::ReadExact ReadFrom(std::string bytes) {
  // The position is shared, so copies of the returned reader continue from the same place.
  auto source = std::make_shared<std::pair<std::string, size_t>>(std::move(bytes), 0);
  return [source](char* buffer, int n) {
    auto& [data, at] = *source;
    // A read is all or nothing: with 6 bytes, a first read of 4 returns 4, a second returns 0 and
    // leaves the last 2 unread.
    if (n < 0 || data.size() - at < static_cast<size_t>(n)) return 0;
    std::memcpy(buffer, data.data() + at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    return n;
  };
}

ztproto::BaseMsg MakeEnvelope(std::uint64_t reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(msgId);
  body.SerializeToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// The callback keeps a plain pointer to this recorder, which must therefore outlive whoever may
// still call it.
LinkUpdateCallback LinkRecorder::Listener() {
  return [this](std::int32_t status, std::shared_ptr<ztproto::BaseMsg> msg) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back({status, std::move(msg)});
    }
    // Notified after the lock is released, so that a woken waiter need not block on the mutex
    // again.
    changed_.notify_all();
  };
}

bool LinkRecorder::WaitFor(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Events recorded before the call count too, so one that arrives early is not missed.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return events_.size() >= n; });
}

std::vector<LinkRecorder::Event> LinkRecorder::Events() {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

size_t LinkRecorder::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_.size();
}

}  // namespace zt_test
