#include "indicator/netsdk/tcp/DownNetTcp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "indicator/utils/Log.h"

namespace netsdk::tcp {
namespace {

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

}  // namespace

DownNet_TCP::connInfo::~connInfo() { ::close(Tcpconn); }

DownNet_TCP::DownNet_TCP() = default;

DownNet_TCP::~DownNet_TCP() {
  if (acceptTask_.joinable()) UnInit();
}

std::optional<std::string> DownNet_TCP::Init(const std::string& port, const std::string& host) {
  utils::LogInfo("DownNet_TCP Init, listen port:%s", port.c_str());
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const char* node = host.empty() || host == "*" ? nullptr : host.c_str();
  if (const int rc = getaddrinfo(node, port.empty() ? "0" : port.c_str(), &hints, &found); rc != 0) {
    const std::string err = gai_strerror(rc);
    utils::LogError("ResolveTCPAddr failed.%s", err.c_str());
    return err;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(found, &freeaddrinfo);
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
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
  listener = fd;
  listenport = port;
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &len);
  listenAddr_ = AddrText(bound);
  utils::LogInfo("listening on %s", listenAddr_.c_str());
  waitGroup.Add(2);
  acceptTask_ = std::thread([this] { netlisten(); });
  sendTask_ = std::thread([this] { sendprocess(); });
  utils::LogInfo("DownNet_TCP Init Done");
  return std::nullopt;
}

std::optional<std::string> DownNet_TCP::UnInit() {
  utils::LogInfo("DownNet_TCP UnInit");
  closeChan.Close();
  // Wakes the accept task's pending accept.
  if (listener >= 0) ::shutdown(listener, SHUT_RDWR);
  deleteconnectall();
  if (acceptTask_.joinable()) acceptTask_.join();
  if (sendTask_.joinable()) sendTask_.join();
  waitGroup.Wait();
  if (listener >= 0) {
    ::close(listener);
    listener = -1;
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

std::map<std::string, DownNet_TCP::ConnPtr> DownNet_TCP::copyconnects() {
  std::shared_lock lock(downconnlock);
  return downconnects;
}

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
  closed_ = true;
  while (!downconnects.empty()) Remove(downconnects.begin());
}

void DownNet_TCP::Drop(const ConnPtr& conn) {
  bool removed = false;
  {
    std::unique_lock lock(downconnlock);
    auto it = downconnects.find(conn->addr);
    if (it != downconnects.end() && it->second == conn) {
      Remove(it);
      removed = true;
    }
  }
  if (removed) utils::LogInfo("close del addr=%s", conn->addr.c_str());
}

// ---- reads and writes

std::optional<std::string> DownNet_TCP::recv(char* buffer, size_t size, const connInfo& conn) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::recv(conn.Tcpconn, buffer + got, size - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const std::string err = n == 0 ? "EOF" : std::strerror(errno);
    utils::LogError("recv error,%s,%s", err.c_str(), conn.addr.c_str());
    return err;
  }
  return std::nullopt;
}

std::optional<std::string> DownNet_TCP::send(const std::string& bytes, const connInfo& conn) {
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::send(conn.Tcpconn, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
    if (n >= 0) {
      put += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    const std::string err = std::strerror(errno);
    utils::LogError("Write error,%s,%s", err.c_str(), conn.addr.c_str());
    return err;
  }
  return std::nullopt;
}

// ---- tasks

void DownNet_TCP::netlisten() {
  utils::LogInfo("run netlisten...");
  while (!closeChan.IsClosed()) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    if (fd < 0) {
      if (closeChan.IsClosed()) break;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      utils::LogError("Accept() failed.%s", std::strerror(errno));
      closeChan.WaitFor(std::chrono::milliseconds(kAcceptBackoffMs));
      continue;
    }
    const std::string address = AddrText(sa);
    auto [conn, added] = addconnect(address, fd);
    if (!added) {
      // Stopping, or the address is still registered for an older connection.
      ::close(fd);
      if (!closeChan.IsClosed()) utils::LogError("address already served, connection closed : %s", address.c_str());
      continue;
    }
    utils::LogInfo("accept client : %s", address.c_str());
    waitGroup.Add(2);
    int started = 0;
    try {
      // Each task holds the only copy it has of the record (the thread's own
      // argument is moved into it), so it lets go before it signs off.
      std::thread(&DownNet_TCP::rundownnetrecv, this, conn).detach();
      ++started;
      std::thread(&DownNet_TCP::rundownnetsend, this, conn).detach();
      ++started;
    } catch (const std::system_error& e) {
      utils::LogError("cannot serve %s: %s", address.c_str(), e.what());
      Drop(conn);
      for (int i = started; i < 2; ++i) waitGroup.Done();
    }
  }
  utils::LogInfo("netlisten exit..");
  waitGroup.Done();
}

int32_t DownNet_TCP::FrameBodyLength(const unsigned char head[4]) {
  const auto length = static_cast<int32_t>(static_cast<uint32_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3]);
  return length > kMaxFrame || length < 1 ? -1 : length;
}

void DownNet_TCP::rundownnetrecv(ConnPtr conn) {
  utils::LogInfo("rundownnet recv %s", conn->addr.c_str());
  std::string body;
  while (!conn->closeChan.IsClosed()) {
    unsigned char head[4];
    bool failed = recv(reinterpret_cast<char*>(head), sizeof head, *conn).has_value();
    if (!failed) {
      const int32_t length = FrameBodyLength(head);
      if (length < 0) {
        utils::LogError("request size too long %s", conn->addr.c_str());
        failed = true;
      } else {
        body.resize(static_cast<size_t>(length));
        failed = recv(body.data(), body.size(), *conn).has_value();
      }
    }
    if (failed) {
      recvChan.Push(NetData{{conn->addr}, kNetClosed, {}}, closeChan);
      Drop(conn);
      break;
    }
    if (!recvChan.Push(NetData{{conn->addr}, kNetData, std::move(body)}, closeChan)) break;
    body.clear();
  }
  utils::LogInfo("downnetrecv exit %s", conn->addr.c_str());
  conn.reset();
  waitGroup.Done();
}

void DownNet_TCP::rundownnetsend(ConnPtr conn) {
  NetData item;
  while (conn->SendChan.Pop(item, conn->closeChan)) {
    if (item.NetFlag == kNetClose) {
      Drop(conn);
      break;
    }
    if (auto err = send(item.Data, *conn)) {
      utils::LogInfo("send resp fail:%s", err->c_str());
      Drop(conn);
      break;
    }
  }
  utils::LogInfo("downnetsend exit %s", conn->addr.c_str());
  conn.reset();
  waitGroup.Done();
}

void DownNet_TCP::sendprocess() {
  NetData item;
  while (sendChan.Pop(item, closeChan)) {
    const std::string frame = Frame(item.Data);
    const auto conns = copyconnects();
    for (const std::string& address : item.Addr) {
      auto it = conns.find(address);
      if (it == conns.end()) continue;
      const ConnPtr& conn = it->second;
      // Never wait for one client: one that falls this far behind is dropped.
      if (conn->SendChan.Size() >= kClientCapacity) {
        utils::LogInfo("send chan is full disconect %s", address.c_str());
        Drop(conn);
        continue;
      }
      conn->SendChan.TryPush(NetData{{address}, item.NetFlag, frame});
    }
  }
  utils::LogInfo("sendprocess exit..");
  waitGroup.Done();
}

}  // namespace netsdk::tcp
