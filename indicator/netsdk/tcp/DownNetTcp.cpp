/*
 * One thread runs an epoll loop that accepts clients, cuts what they send into requests and writes
 * their replies; a second copies each reply from the send queue into the queues of the clients it
 * names. The second thread leaves writing to the loop: it lists a client in ready_ and wakes the
 * loop through an eventfd. Clients are kept in downconnects, locked for use from several threads,
 * and in served_, which belongs to the loop. Dropping a client removes it from the first and shuts
 * its socket down; finishing it removes it from the second and gives its bytes back.
 */
#include "indicator/netsdk/tcp/DownNetTcp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "indicator/utils/Log.h"

namespace netsdk::tcp {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one client at a time, so that one fast sender does not
// keep the others waiting.
constexpr size_t kReadChunk = 64 * 1024;

// What a client is polled for: reading (and its end), writing.
constexpr uint32_t kReading = EPOLLIN | EPOLLRDHUP;
constexpr uint32_t kWriting = EPOLLOUT;

std::string AddrText(const sockaddr_storage& sa) {
  char host[INET6_ADDRSTRLEN] = "";
  if (sa.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&sa);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&sa);
  inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
  return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6->sin6_port));
}

// Shifting fixes the byte order whatever the host's: a body of 300 bytes (0x12C) gets the header
// 00 00 01 2C. An empty body still gives four bytes, so a close request counts as 4 in the byte
// totals until WriteTo takes it.
std::string Frame(const std::string& body) {
  const auto n = static_cast<uint32_t>(body.size());
  std::string frame;
  frame.reserve(4 + body.size());
  frame += static_cast<char>(n >> 24);
  frame += static_cast<char>(n >> 16);
  frame += static_cast<char>(n >> 8);
  frame += static_cast<char>(n);
  frame += body;
  return frame;
}

// Rounded up, because a deadline 0.4 ms away would otherwise become 0 and make epoll_wait return
// at once, again and again. A deadline already past gives 0; one beyond a minute gives 60000,
// after which the loop simply computes it anew.
int MsUntil(Clock::time_point now, Clock::time_point then) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
  return static_cast<int>(std::clamp<int64_t>(ms, 0, 60000));
}

}  // namespace

// Closing only here keeps the descriptor number from being given to a new connection while another
// thread still holds this record and may shut it down.
DownNet_TCP::connInfo::~connInfo() { ::close(Tcpconn); }

DownNet_TCP::DownNet_TCP() = default;

DownNet_TCP::~DownNet_TCP() {
  // Not joinable means that Init never succeeded or UnInit has already run. Destroying a thread
  // that is still joinable would end the process.
  if (ioTask_.joinable()) UnInit();
}

// Both threads read these fields without a lock, so they must be settled before Init starts them.
// A null `limits` selects ownLimits_.
void DownNet_TCP::UseLimits(utils::ServiceLimits* limits, size_t maxClients, std::chrono::milliseconds frameTimeout) {
  limits_ = limits != nullptr ? limits : &ownLimits_;
  maxClients_ = maxClients;
  frameTimeout_ = frameTimeout;
}

// Returns nothing on success and the error text otherwise. The first address found is the one
// tried. The members for the listener and its address are set only once nothing can fail any more,
// and the threads start last.
std::optional<std::string> DownNet_TCP::Init(const std::string& port, const std::string& host) {
  utils::LogInfo("DownNet_TCP Init, listen port:%s", port.c_str());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  // A null node together with AI_PASSIVE means the wildcard address, so an empty host or "*"
  // listens on every interface.
  const char* node = host.empty() || host == "*" ? nullptr : host.c_str();
  if (const int rc = getaddrinfo(node, port.empty() ? "0" : port.c_str(), &hints, &found); rc != 0) {
    const std::string err = gai_strerror(rc);
    utils::LogError("ResolveTCPAddr failed.%s", err.c_str());
    return err;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(found, &freeaddrinfo);
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
  std::string err;
  if (fd < 0) {
    err = std::strerror(errno);
  } else {
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (found->ai_family == AF_INET6) {
      const int off = 0;
      ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      err = std::strerror(errno);
      ::close(fd);
    }
  }
  if (!err.empty()) {
    utils::LogError("ListenTCP failed.%s", err.c_str());
    return err;
  }
  poller_ = ::epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The tag of an event is a pointer: the address of one of these two members, or else a connInfo.
  // netio tells them apart by comparing addresses.
  epoll_event listen{EPOLLIN, {.ptr = &listener}}, wake{EPOLLIN, {.ptr = &wakeFd_}};
  if (poller_ < 0 || wakeFd_ < 0 || ::epoll_ctl(poller_, EPOLL_CTL_ADD, fd, &listen) != 0 ||
      ::epoll_ctl(poller_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
    err = std::strerror(errno);
    // Either descriptor may have been opened before the failure. Resetting both to -1 keeps a
    // later UnInit from closing them again.
    for (int* own : {&poller_, &wakeFd_}) {
      if (*own >= 0) ::close(*own);
      *own = -1;
    }
    ::close(fd);
    utils::LogError("ListenTCP failed.%s", err.c_str());
    return err;
  }
  listener = fd;
  listenport = port;
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len);
  listenAddr_ = AddrText(bound);
  utils::LogInfo("listening on %s", listenAddr_.c_str());
  waitGroup.Add(2);
  ioTask_ = std::thread([this] { netio(); });
  sendTask_ = std::thread([this] { sendprocess(); });
  utils::LogInfo("DownNet_TCP Init Done");
  return std::nullopt;
}

std::optional<std::string> DownNet_TCP::UnInit() {
  utils::LogInfo("DownNet_TCP UnInit");
  // The order matters: the stop signal is set before the wake-up, so the loop sees it as soon as
  // epoll_wait returns. The descriptors are closed only after both joins, since the threads use
  // them until they end.
  closeChan.Close();
  Wake();
  if (ioTask_.joinable()) ioTask_.join();
  if (sendTask_.joinable()) sendTask_.join();
  deleteconnectall();
  waitGroup.Wait();
  for (int* own : {&listener, &poller_, &wakeFd_}) {
    if (*own >= 0) ::close(*own);
    *own = -1;
  }
  utils::LogInfo("DownNet_TCP UnInit Done");
  return std::nullopt;
}

// ---- client map

std::pair<DownNet_TCP::ConnPtr, bool> DownNet_TCP::addconnect(const std::string& address, int conn) {
  std::unique_lock lock(downconnlock);
  if (closed_) return {nullptr, false};
  auto it = downconnects.find(address);
  if (it != downconnects.end()) return {it->second, false};
  // From here the record owns the descriptor. On the two returns above it stays with the caller,
  // which is why Accept closes it when nothing was added.
  auto info = std::make_shared<connInfo>(address, conn);
  downconnects.emplace(address, info);
  return {info, true};
}

std::pair<DownNet_TCP::ConnPtr, bool> DownNet_TCP::findconnect(const std::string& address) {
  std::shared_lock lock(downconnlock);
  auto it = downconnects.find(address);
  if (it == downconnects.end()) return {nullptr, false};
  return {it->second, true};
}

// The copy shares the records, so its reader needs no lock and they stay alive; a client in it may
// still be dropped at any moment.
std::map<std::string, DownNet_TCP::ConnPtr> DownNet_TCP::copyconnects() {
  std::shared_lock lock(downconnlock);
  return downconnects;
}

// The caller holds downconnlock exclusively. The shutdown makes epoll report a hang-up for a
// polled client, and closeChan tells of the drop where no event can. The descriptor itself stays
// open until the record goes.
void DownNet_TCP::Remove(std::map<std::string, ConnPtr>::iterator it) {
  ::shutdown(it->second->Tcpconn, SHUT_RDWR);
  it->second->closeChan.Close();
  downconnects.erase(it);
}

bool DownNet_TCP::deleteoneconnect(const std::string& address) {
  std::unique_lock lock(downconnlock);
  auto it = downconnects.find(address);
  if (it == downconnects.end()) return false;
  Remove(it);
  return true;
}

void DownNet_TCP::deleteconnect(const std::vector<std::string>& addresses) {
  for (const std::string& a : addresses) {
    if (deleteoneconnect(a)) utils::LogInfo("close del addr=%s", a.c_str());
  }
}

void DownNet_TCP::deleteconnectall() {
  std::unique_lock lock(downconnlock);
  // Set under the same lock that empties the map, so no addconnect can slip a client in
  // afterwards.
  closed_ = true;
  while (!downconnects.empty()) Remove(downconnects.begin());
}

// May be called from both threads and more than once; only the call that finds the record removes
// it. The caller needs its own hold on the record, because the address is still read after the map
// has let go.
void DownNet_TCP::Drop(connInfo& conn) {
  bool removed = false;
  {
    std::unique_lock lock(downconnlock);
    auto it = downconnects.find(conn.addr);
    if (it != downconnects.end() && it->second.get() == &conn) {
      Remove(it);
      removed = true;
    }
  }
  if (removed) utils::LogInfo("close del addr=%s", conn.addr.c_str());
}

void DownNet_TCP::Drop(const ConnPtr& conn) { Drop(*conn); }

// ---- the I/O task

void DownNet_TCP::Wake() {
  if (wakeFd_ < 0) return;
  // Wake-ups add up in the eventfd's counter, so several before the next read cost one round. The
  // result can be ignored: a write fails for a full counter only when the descriptor is readable
  // anyway.
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// Room is asked for before a request is added, so the last one may cross the byte limit: with a
// limit of 1000 and bodies of 300, the fourth is still taken and 1200 are held.
bool DownNet_TCP::RequestsHaveRoom() const { return !recvChan.Full() && limits_->requests.HasRoom(); }

void DownNet_TCP::Poll(connInfo& conn, uint32_t events) {
  // polled and events mirror what epoll has registered, which saves a system call when nothing
  // changes.
  if (conn.io.polled && conn.io.events == events) return;
  epoll_event ev{events, {.ptr = &conn}};
  if (events == 0) {
    // Hang-ups are reported even to a descriptor that asks for nothing.
    if (conn.io.polled) ::epoll_ctl(poller_, EPOLL_CTL_DEL, conn.Tcpconn, nullptr);
    conn.io.polled = false;
  } else {
    ::epoll_ctl(poller_, conn.io.polled ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, conn.Tcpconn, &ev);
    conn.io.polled = true;
  }
  conn.io.events = events;
}

void DownNet_TCP::netio() {
  utils::LogInfo("run netlisten...");
  epoll_event events[64];
  while (!closeChan.IsClosed()) {
    const int n = ::epoll_wait(poller_, events, 64, NextTimeout(Clock::now()));
    if (closeChan.IsClosed()) break;
    for (int i = 0; i < n; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &listener) {
        Accept();
      } else if (tag == &wakeFd_) {
        // Reading resets the counter; without it the descriptor would stay readable and the loop
        // would spin.
        uint64_t count;
        [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
      } else {
        auto it = served_.find(static_cast<connInfo*>(tag));
        if (it == served_.end()) continue;  // finished earlier in this round
        const ConnPtr conn = it->second;    // alive while it is handled
        const uint32_t got = events[i].events;
        // Writing can finish the client, hence the check before anything is read from it.
        if (got & EPOLLOUT) WriteTo(*conn);
        if (conn->io.finished) continue;
        if (conn->io.parked) {
          // Not read for now; a connection that is gone goes now.
          if (got & (EPOLLHUP | EPOLLERR)) Fail(*conn);
        } else if (got & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
          ReadFrom(*conn);
        }
      }
    }
    std::vector<ConnPtr> ready;
    {
      std::lock_guard lock(readyLock_);
      // The list is taken after the eventfd was read. A client listed in between is written to now
      // and costs one spare round; in the opposite order its wake-up could be swallowed and its
      // reply left waiting. Swapping also keeps the lock free while sending.
      ready.swap(ready_);
    }
    for (const ConnPtr& conn : ready) {
      if (!conn->io.finished && served_.count(conn.get())) WriteTo(*conn);
    }
    const auto now = Clock::now();
    CheckDeadlines(now);
    if (acceptAgain_ && now >= *acceptAgain_) {
      acceptAgain_.reset();
      epoll_event listen{EPOLLIN, {.ptr = &listener}};
      ::epoll_ctl(poller_, EPOLL_CTL_ADD, listener, &listen);
    }
  }
  // Stopping: every client goes, without notices (nobody takes them now).
  while (!served_.empty()) {
    connInfo& conn = *served_.begin()->first;
    Drop(conn);
    // Finish erases the entry from served_, which is what ends this loop.
    Finish(conn, false);
  }
  utils::LogInfo("netlisten exit..");
  waitGroup.Done();
}

void DownNet_TCP::Accept() {
  // Takes all waiting connections until accept4 has no more, and looks at the stop signal each
  // time so that a steady stream of clients cannot delay UnInit.
  while (!closeChan.IsClosed()) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      utils::LogError("Accept() failed.%s", std::strerror(errno));
      // A lasting failure would be reported again at once: leave the
      // listener unpolled for a while.
      ::epoll_ctl(poller_, EPOLL_CTL_DEL, listener, nullptr);
      acceptAgain_ = Clock::now() + std::chrono::milliseconds(kAcceptBackoffMs);
      return;
    }
    const std::string address = AddrText(sa);
    // served_ is what counts, so a client already dropped but not yet finished still takes up a
    // place.
    if (served_.size() >= maxClients_) {
      ::close(fd);
      utils::LogError("too many clients (%zu), connection refused : %s", served_.size(), address.c_str());
      continue;
    }
    auto [conn, added] = addconnect(address, fd);
    if (!added) {
      // Stopping, or the address is still registered for an older connection.
      ::close(fd);
      if (!closeChan.IsClosed()) utils::LogError("address already served, connection closed : %s", address.c_str());
      continue;
    }
    utils::LogInfo("accept client : %s", address.c_str());
    Serve(conn);
  }
}

void DownNet_TCP::Serve(const ConnPtr& conn) {
  utils::LogInfo("rundownnet recv %s", conn->addr.c_str());
  // The entry comes before the polling because it keeps alive the record whose address becomes the
  // epoll tag. Finish undoes the two in reverse order.
  served_.emplace(conn.get(), conn);
  Poll(*conn, kReading);
}

void DownNet_TCP::ReadFrom(connInfo& conn) {
  connInfo::Io& io = conn.io;
  if (conn.closeChan.IsClosed()) {
    // Dropped elsewhere (a full queue, a close request): its stream is over.
    Fail(conn);
    return;
  }
  // Frames already read come first; what is left is at most part of one.
  if (!TakeFrames(conn)) return;
  // Not reading while parked bounds `in`: at most 65538 bytes of an incomplete frame plus one
  // chunk of 65536.
  if (io.parked) return;
  char buf[kReadChunk];
  // One read for each event is enough: epoll is level-triggered here and reports the remaining
  // bytes again in the next round.
  const ssize_t n = ::recv(conn.Tcpconn, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    utils::LogError("recv error,%s,%s", n == 0 ? "EOF" : std::strerror(errno), conn.addr.c_str());
    Fail(conn);
    return;
  }
  // An empty buffer means these bytes begin a frame. Later pieces leave the start time alone, so a
  // client that trickles bytes does not extend its time-out.
  if (io.inAt == io.in.size()) io.frameStart = Clock::now();
  io.in.append(buf, static_cast<size_t>(n));
  TakeFrames(conn);
}

// inAt steps over the frames taken and the buffer is shifted once at the end: three frames with
// one-byte bodies move it 0, 5, 10, 15, and then 15 bytes are erased. On false the record may
// already be freed, so the caller must not touch it.
bool DownNet_TCP::TakeFrames(connInfo& conn) {
  connInfo::Io& io = conn.io;
  while (io.in.size() - io.inAt >= 4) {
    const int32_t length = FrameBodyLength(reinterpret_cast<const unsigned char*>(io.in.data() + io.inAt));
    if (length < 0) {
      utils::LogError("request size too long %s", conn.addr.c_str());
      Fail(conn);
      return false;
    }
    if (io.in.size() - io.inAt < 4 + static_cast<size_t>(length)) break;
    if (!RequestsHaveRoom()) {
      // Read no more of this client until the tasks have caught up.
      io.parked = true;
      // With no write under way the client is not polled at all; CheckDeadlines then calls this
      // method again every 10 ms or so. inAt stays where it is, so the waiting frame is found
      // again.
      Poll(conn, io.writing ? kWriting : 0);
      return true;
    }
    // Counted before the push, because a consumer may take the request and release its bytes at
    // once.
    limits_->requests.Add(static_cast<size_t>(length));
    // The I/O task is the queue's only producer and saw room.
    recvChan.TryPush(NetData{{conn.addr}, kNetData, io.in.substr(io.inAt + 4, static_cast<size_t>(length))});
    io.inAt += 4 + static_cast<size_t>(length);
    // The next frame's time starts now, so the time its bytes spent waiting behind this one is not
    // held against it.
    io.frameStart = Clock::now();
  }
  io.in.erase(0, io.inAt);
  io.inAt = 0;
  if (io.parked) {
    io.parked = false;
    Poll(conn, kReading | (io.writing ? kWriting : 0));
  }
  return true;
}

// A frame partly written stays in io.out between calls. If send takes 40000 of 70000 bytes, outAt
// becomes 40000 and the next send continues there; the bytes are released only once the whole
// frame is out.
void DownNet_TCP::WriteTo(connInfo& conn) {
  connInfo::Io& io = conn.io;
  for (;;) {
    if (!io.writing) {
      if (!conn.SendChan.TryPop(io.out)) break;
      if (io.out.NetFlag == kNetClose) {
        conn.queued -= io.out.Data.size();
        limits_->sending.Release(io.out.Data.size());
        Drop(conn);
        Finish(conn, true);
        return;
      }
      io.outAt = 0;
      io.writing = true;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a SIGPIPE,
    // which by default ends the process.
    const ssize_t n = ::send(conn.Tcpconn, io.out.Data.data() + io.outAt, io.out.Data.size() - io.outAt, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Poll(conn, (io.parked ? 0 : kReading) | kWriting);
      return;
    }
    if (n < 0) {
      const std::string err = std::strerror(errno);
      utils::LogError("Write error,%s,%s", err.c_str(), conn.addr.c_str());
      utils::LogInfo("send resp fail:%s", err.c_str());
      Drop(conn);
      Finish(conn, true);
      return;
    }
    io.outAt += static_cast<size_t>(n);
    // Shows sendprocess that the client is still taking bytes, even when the frame is not
    // finished.
    conn.taken = Clock::now().time_since_epoch().count();
    if (io.outAt == io.out.Data.size()) {
      const size_t size = io.out.Data.size();
      conn.queued -= size;
      limits_->sending.Release(size);
      io.writing = false;
      io.out = NetData{};
    }
  }
  // Writability is no longer asked for once the queue is empty; an idle socket is nearly always
  // writable and would wake the loop without end.
  Poll(conn, io.parked ? 0 : kReading);
}

void DownNet_TCP::Fail(connInfo& conn) {
  Drop(conn);
  Finish(conn, true);
}

// Drop must come first. With closeChan closed before the queue is emptied, a frame that
// sendprocess pushes too late is noticed and given back there. The finished flag limits a client
// to one notice, and the record may be freed on return.
void DownNet_TCP::Finish(connInfo& conn, bool notice) {
  connInfo::Io& io = conn.io;
  if (io.finished) return;
  io.finished = true;
  Poll(conn, 0);
  // The receive side ends with the notice of the closed connection.
  if (notice) recvChan.PushOver(NetData{{conn.addr}, kNetClosed, {}});
  utils::LogInfo("downnetrecv exit %s", conn.addr.c_str());
  if (io.writing) {
    conn.queued -= io.out.Data.size();
    limits_->sending.Release(io.out.Data.size());
    io.writing = false;
  }
  Reclaim(conn);
  utils::LogInfo("downnetsend exit %s", conn.addr.c_str());
  // The last holder of the record closes the connection.
  served_.erase(&conn);
}

// Both threads may be here for the same client: each frame is popped by one of them, so its bytes
// are given back once.
void DownNet_TCP::Reclaim(connInfo& conn) {
  size_t bytes = 0;
  NetData item;
  while (conn.SendChan.TryPop(item)) bytes += item.Data.size();
  conn.queued -= bytes;
  limits_->sending.Release(bytes);
}

// Picks the earliest deadline: with one frame begun 9.2 s ago under a 10 s time-out and one parked
// client, 800 ms and 10 ms give 10. Idle clients add none, and with no deadline at all -1 lets
// epoll_wait sleep until an event.
int DownNet_TCP::NextTimeout(Clock::time_point now) const {
  std::optional<Clock::time_point> next = acceptAgain_;
  for (const auto& [conn, ptr] : served_) {
    const connInfo::Io& io = conn->io;
    std::optional<Clock::time_point> due;
    if (io.parked) due = now + std::chrono::milliseconds(kRetryMs);
    else if (io.in.size() > io.inAt) due = io.frameStart + frameTimeout_;
    if (due && (!next || *due < *next)) next = due;
  }
  return next ? MsUntil(now, *next) : -1;
}

void DownNet_TCP::CheckDeadlines(Clock::time_point now) {
  // Collected first and handled afterwards, because Fail erases from served_ and would invalidate
  // the iterator. Parked clients are exempt from the frame time-out, since it is the service that
  // keeps them waiting.
  std::vector<connInfo*> late, parked;
  for (const auto& [conn, ptr] : served_) {
    const connInfo::Io& io = conn->io;
    if (io.parked) parked.push_back(conn);
    else if (io.in.size() > io.inAt && now - io.frameStart >= frameTimeout_) late.push_back(conn);
  }
  for (connInfo* conn : late) {
    utils::LogError("frame of %s not complete after %lld ms, client dropped", conn->addr.c_str(),
                    static_cast<long long>(frameTimeout_.count()));
    Fail(*conn);
  }
  // A parked client waits for room; one dropped meanwhile goes now.
  for (connInfo* conn : parked) {
    if (conn->closeChan.IsClosed()) Fail(*conn);
    else TakeFrames(*conn);
  }
}

int32_t DownNet_TCP::FrameBodyLength(const unsigned char head[4]) {
  // The bytes 00 00 01 2C give 300, while 00 01 00 00 gives 65536 and is refused. A first byte of
  // 0x80 or more makes the number negative, which the test for less than 1 catches along with
  // zero.
  const auto length =
      static_cast<int32_t>(static_cast<uint32_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3]);
  return length > kMaxFrame || length < 1 ? -1 : length;
}

// ---- the distribution task

void DownNet_TCP::sendprocess() {
  NetData item;
  while (sendChan.Pop(item, closeChan)) {
    // The reply leaves the count of waiting replies here; below, its frame is counted under
    // `sending` once for each client that gets it.
    limits_->replies.Release(item.Data.size());
    const std::string frame = Frame(item.Data);
    const auto conns = copyconnects();
    bool woken = false;
    for (const std::string& address : item.Addr) {
      auto it = conns.find(address);
      if (it == conns.end()) continue;
      const ConnPtr& conn = it->second;
      // Never wait for one client: one that falls this far behind is
      // dropped (ServiceLimits::Refuses).
      const size_t queued = conn->queued;
      const auto now = Clock::now();
      // With nothing waiting the idle time starts now; otherwise a client that had been quiet for
      // an hour would look stalled from its first reply on.
      if (queued == 0) conn->taken = now.time_since_epoch().count();
      const Clock::duration idle = now - Clock::time_point(Clock::duration(conn->taken.load()));
      // The bytes tested are those already waiting, without this frame, so a client with an empty
      // queue gets even a reply larger than its share.
      if (conn->SendChan.Size() >= kClientCapacity || limits_->Refuses(queued, idle)) {
        utils::LogInfo("send chan is full disconect %s", address.c_str());
        Drop(conn);
        continue;
      }
      // Added before the push: the I/O thread may write the frame and subtract its size at once,
      // and the unsigned count would wrap below zero.
      conn->queued += frame.size();
      limits_->sending.Add(frame.size());
      conn->SendChan.TryPush(NetData{{address}, item.NetFlag, frame});
      // Dropped since the copy of the map was taken: the I/O task may have
      // given back its queue already, so this frame is given back here.
      if (conn->closeChan.IsClosed()) {
        Reclaim(*conn);
        continue;
      }
      {
        std::lock_guard lock(readyLock_);
        ready_.push_back(conn);
      }
      woken = true;
    }
    // One wake-up serves all receivers of the reply, and it comes after they are listed so that
    // the loop finds them.
    if (woken) Wake();
  }
  utils::LogInfo("sendprocess exit..");
  waitGroup.Done();
}

}  // namespace netsdk::tcp
