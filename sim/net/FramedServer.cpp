/*
 * Accepts connections and moves bytes between their sockets and their peers. Input runs from recv
 * through the decoder to Peer::OnFrame; output collects in the connection until Commit puts it on
 * the server's dirty list, which TurnEnd flushes. A closed connection moves to a retired list and
 * is freed only at the end of the turn, since callers on the stack, the dirty list and pending
 * epoll events may still point to it.
 */
#include "sim/net/FramedServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim/Log.h"

namespace ztsim::net {
namespace {

// One read takes at most this much, so a fast sender cannot starve the others.
constexpr size_t kReadChunk = 64 * 1024;
// Together at most 16 * 64 KiB = 1 MiB per event. The rest stays in the socket, and
// level-triggered epoll reports it again next turn.
constexpr int kReadsPerEvent = 16;

std::string AddressText(const sockaddr_in& addr) {
  char host[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &addr.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(addr.sin_port));
}

}  // namespace

Connection::Connection(FramedServer& server, int fd, uint64_t id, std::string peerName)
    : server_(server), fd_(fd), id_(id), peerName_(std::move(peerName)), decoder_(server.limits_.maxFrameBody) {}

// Covers a connection that never went through Close, such as one whose Watch failed.
Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

void Connection::Commit() {
  if (Closed()) {
    out_.clear();
    outPos_ = 0;
    return;
  }
  // Over the limit, the kernel gets one chance to take data now. With a 16 MiB limit and 17 MiB
  // pending, sending 2 MiB keeps the connection open. The caller must expect it to be closed after
  // Commit.
  if (PendingOutput() > server_.limits_.maxPendingOutput) {
    Flush();
    if (!Closed() && PendingOutput() > server_.limits_.maxPendingOutput) {
      Close("slow reader: unsent output over the limit");
    }
    // No dirty mark is needed: what Flush could not send waits for EPOLLOUT.
    return;
  }
  if (!dirty_) {
    dirty_ = true;
    server_.MarkDirty(this);
  }
}

void Connection::Close(const char* reason) {
  if (Closed()) return;
  Log(LogLevel::kInfo, "%s: connection %llu from %s closed (%s)", server_.name_.c_str(),
      static_cast<unsigned long long>(id_), peerName_.c_str(), reason);
  // Unwatched while the descriptor is still open, as epoll_ctl needs a valid one.
  server_.loop_.Unwatch(fd_);
  ::close(fd_);
  // Set before OnClose, so the peer sees a closed connection and a nested Close returns at once.
  // That keeps OnClose to a single call.
  fd_ = -1;
  out_.clear();
  outPos_ = 0;
  // The peer is still null if the factory itself closes the connection.
  if (peer_) peer_->OnClose(*this);
  server_.Retire(this);
}

void Connection::OnEvents(uint32_t events) {
  if (Closed()) return;
  if (events & (EPOLLERR | EPOLLHUP)) {
    // Read what is left first: a peer may send its last frames and hang up.
    if (events & EPOLLIN) ReadAvailable();
    if (!Closed()) Close("socket error or hang-up");
    return;
  }
  if (events & EPOLLIN) ReadAvailable();
  if (!Closed() && (events & EPOLLOUT)) Flush();
}

void Connection::ReadAvailable() {
  char buf[kReadChunk];
  for (int i = 0; i < kReadsPerEvent && !Closed(); ++i) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n == 0) {
      Close("peer closed");
      return;
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
      Close(std::strerror(errno));
      return;
    }
    decoder_.Feed(buf, static_cast<size_t>(n));
    std::string body;
    for (;;) {
      const FrameDecoder::Result result = decoder_.Next(body);
      if (result == FrameDecoder::Result::kNeedMore) break;
      if (result == FrameDecoder::Result::kEmpty) {
        Close("frame header announced 0 bytes");
        return;
      }
      if (result == FrameDecoder::Result::kTooLong) {
        Close("frame header over the limit");
        return;
      }
      peer_->OnFrame(*this, body);
      // The peer may have closed the connection while handling the frame; frames decoded after
      // that are dropped.
      if (Closed()) return;
    }
    // A short read means the socket was drained, which saves a recv that would only report EAGAIN.
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
}

void Connection::Flush() {
  while (!Closed() && PendingOutput() > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    const ssize_t n = ::send(fd_, out_.data() + outPos_, PendingOutput(), MSG_NOSIGNAL);
    if (n > 0) {
      outPos_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!writeWatched_) {
        writeWatched_ = server_.loop_.Modify(fd_, EPOLLIN | EPOLLOUT, this);
      }
      // Drop the written prefix so the buffer holds only what is unsent.
      if (outPos_ > (size_t{1} << 20)) {
        // Erasing only past 1 MiB avoids moving the remaining bytes after each small partial send.
        out_.erase(0, outPos_);
        outPos_ = 0;
      }
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    Close(n < 0 ? std::strerror(errno) : "send accepted nothing");
    return;
  }
  if (Closed()) return;
  out_.clear();
  outPos_ = 0;
  // EPOLLOUT is watched only while output is stuck; an idle socket is nearly always writable and
  // would wake the loop on each turn.
  if (writeWatched_) {
    server_.loop_.Modify(fd_, EPOLLIN, this);
    writeWatched_ = false;
  }
}

FramedServer::FramedServer(EventLoop& loop, std::string name, PeerFactory factory, ServerLimits limits)
    : loop_(loop),
      name_(std::move(name)),
      factory_(std::move(factory)),
      limits_(limits),
      alive_(std::make_shared<bool>(true)) {
  std::weak_ptr<bool> alive = alive_;
  // The hook outlives the server because the loop keeps it, so it tests the weak pointer before
  // touching this.
  loop_.AddTurnEndHook([this, alive] {
    if (!alive.expired()) TurnEnd();
  });
}

FramedServer::~FramedServer() {
  // Closing moves the connections to retired_, which is emptied next, so peers are destroyed while
  // the server's members still exist.
  CloseAll();
  retired_.clear();
  if (listenFd_ >= 0) {
    loop_.Unwatch(listenFd_);
    ::close(listenFd_);
  }
  alive_.reset();
}

bool FramedServer::Listen(const std::string& host, uint16_t port, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // A null host with AI_PASSIVE gives the wildcard address. Only the first result is used.
  const int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0 || found == nullptr) {
    error = name_ + ": cannot resolve " + host + ": " + ::gai_strerror(rc);
    return false;
  }
  sockaddr_in addr{};
  std::memcpy(&addr, found->ai_addr, sizeof addr);
  ::freeaddrinfo(found);

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = name_ + ": socket: " + std::strerror(errno);
    return false;
  }
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
    error = name_ + ": cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  // Reads the bound address back, which yields the real port when 0 was asked for.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (!loop_.Watch(fd, EPOLLIN, this)) {
    error = name_ + ": epoll: " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  port_ = ntohs(addr.sin_port);
  return true;
}

void FramedServer::CloseAll() {
  while (!connections_.empty()) connections_.begin()->second->Close("server stopping");
  // The pointers would dangle once retired_ is cleared.
  dirty_.clear();
}

void FramedServer::OnEvents(uint32_t) {
  // Accepts until the queue is empty, so one event can bring in several connections.
  for (;;) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
        Log(LogLevel::kWarning, "%s: accept: %s", name_.c_str(), std::strerror(errno));
      }
      return;
    }
    // Output is already gathered per turn, so Nagle's delay would only add latency.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const uint64_t id = nextId_++;
    auto connection = std::make_unique<Connection>(*this, fd, id, AddressText(addr));
    Connection* raw = connection.get();
    if (!loop_.Watch(fd, EPOLLIN, raw)) {
      Log(LogLevel::kWarning, "%s: epoll: %s", name_.c_str(), std::strerror(errno));
      // Leaving the scope destroys the connection, and its destructor closes the descriptor.
      continue;
    }
    // Stored before the factory runs, so that a Close from inside it finds the entry to retire.
    connections_.emplace(id, std::move(connection));
    raw->peer_ = factory_(*raw);
    Log(LogLevel::kInfo, "%s: connection %llu from %s", name_.c_str(), static_cast<unsigned long long>(id),
        raw->peerName_.c_str());
  }
}

void FramedServer::MarkDirty(Connection* connection) { dirty_.push_back(connection); }

void FramedServer::Retire(Connection* connection) {
  auto it = connections_.find(connection->id_);
  if (it == connections_.end()) return;
  retired_.push_back(std::move(it->second));
  connections_.erase(it);
}

void FramedServer::TurnEnd() {
  std::vector<Connection*> dirty;
  // Swapped out first, so a Commit during the flushes queues for the next turn without disturbing
  // this loop.
  dirty.swap(dirty_);
  for (Connection* connection : dirty) {
    connection->dirty_ = false;
    connection->Flush();
  }
  // Must come after the loop, because a dirty entry may belong to a connection retired this turn;
  // Flush does nothing on it.
  retired_.clear();
}

}  // namespace ztsim::net
