#include "indicator/net/ZmqNet.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <zmq.hpp>

#include <algorithm>
#include <climits>

#include "indicator/utils/Log.h"

namespace net {
namespace {

void Signal(int eventFd) {
  if (eventFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(eventFd, &one, sizeof one);
}

}  // namespace

ZmqNet::ZmqNet() = default;

ZmqNet::~ZmqNet() {
  if (task_.joinable()) UnInit();
}

std::optional<std::string> ZmqNet::Init(const std::string& port, const std::string& host) {
  utils::LogInfo("ZmqNet::Init");
  try {
    ctx = std::make_unique<zmq::context_t>();
  } catch (const zmq::error_t& e) {
    return std::string(e.what());
  }
  try {
    skt = std::make_unique<zmq::socket_t>(*ctx, zmq::socket_type::router);
  } catch (const zmq::error_t& e) {
    ctx.reset();
    return std::string(e.what());
  }
  const std::string addr = "tcp://" + host + ":" + port;
  utils::LogInfo("listen addr:%s\n", addr.c_str());
  try {
    skt->set(zmq::sockopt::maxmsgsize, kMaxMessageSize);
    // ZeroMQ holds requests of a peer beyond what the task took only up to
    // about the requests' share, in messages of the largest size; beyond
    // that it stops reading the peer. Replies are not counted in messages
    // but bounded by their bytes, each with its overhead (Admit), so that a
    // burst of small replies is never dropped for its number.
    const size_t requestHwm = limits_->requests.Limit() / static_cast<size_t>(kMaxMessageSize);
    skt->set(zmq::sockopt::rcvhwm, static_cast<int>(std::clamp<size_t>(requestHwm, 2, 1000)));
    skt->set(zmq::sockopt::sndhwm, 0);
    // Replies still queued for a slow peer must not hold up the shutdown.
    skt->set(zmq::sockopt::linger, 0);
    skt->bind(addr);
    endpoint_ = skt->get(zmq::sockopt::last_endpoint);
    socketFd_ = skt->get(zmq::sockopt::fd);
  } catch (const zmq::error_t& e) {
    skt.reset();
    ctx.reset();
    return std::string(e.what());
  }
  utils::LogInfo("bound addr:%s", endpoint_.c_str());
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  watchFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0 || watchFd_ < 0) {
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (watchFd_ >= 0) ::close(watchFd_);
    wakeFd_ = watchFd_ = -1;
    skt.reset();
    ctx.reset();
    return std::string("eventfd failed");
  }
  sendChan.SetNotifyFd(wakeFd_);
  waitGroup.Add();
  task_ = std::thread([this] { Run(); });
  return std::nullopt;
}

std::optional<std::string> ZmqNet::UnInit() {
  utils::LogInfo("zmqnet:UnInit\n");
  closeChan.Close();
  Signal(wakeFd_);
  Signal(watchFd_);
  {
    std::unique_lock role(roleLock_);
    roleCv_.notify_all();
    roleCv_.wait(role, [this] { return takers_ == 0; });
  }
  waitGroup.Wait();
  if (task_.joinable()) task_.join();
  {
    std::lock_guard lock(socketLock_);
    skt.reset();
  }
  ctx.reset();
  if (wakeFd_ >= 0) {
    // A late caller of Take signals them under the same lock.
    std::lock_guard role(roleLock_);
    sendChan.SetNotifyFd(-1);
    ::close(wakeFd_);
    ::close(watchFd_);
    wakeFd_ = watchFd_ = -1;
  }
  utils::LogInfo("zmqnet:UnInit success\n");
  return std::nullopt;
}

struct ZmqNet::Held {
  ZmqNet* net;
  std::string peer;
  std::string data;
  // What it costs while ZeroMQ holds it: the bytes and the message's own.
  size_t Cost() const { return data.size() + kHeldOverhead; }
};

size_t ZmqNet::HeldFor(const std::string& peer) const {
  std::lock_guard lock(heldLock_);
  auto it = held_.find(peer);
  return it == held_.end() ? 0 : it->second.bytes;
}

bool ZmqNet::Refuses(const std::string& peer) const {
  std::lock_guard lock(heldLock_);
  auto it = held_.find(peer);
  return it != held_.end() && limits_->Refuses(it->second.bytes, std::chrono::steady_clock::now() - it->second.taken);
}

bool ZmqNet::Admit(const std::string& peer, size_t n) {
  std::lock_guard lock(heldLock_);
  const auto now = std::chrono::steady_clock::now();
  PeerHeld& held = held_[peer];
  if (held.bytes == 0) held.taken = now;
  if (limits_->Refuses(held.bytes, now - held.taken)) return false;
  limits_->sending.Add(n);
  held.bytes += n;
  return true;
}

void ZmqNet::Written(void*, void* hint) {
  std::unique_ptr<Held> held(static_cast<Held*>(hint));
  ZmqNet& net = *held->net;
  {
    std::lock_guard lock(net.heldLock_);
    auto it = net.held_.find(held->peer);
    if (it != net.held_.end()) {
      PeerHeld& peer = it->second;
      peer.bytes -= std::min(peer.bytes, held->Cost());
      peer.taken = std::chrono::steady_clock::now();
      if (peer.bytes == 0) net.held_.erase(it);
    }
  }
  net.limits_->sending.Release(held->Cost());
  net.replyBuffers_.Give(std::move(held->data));
}

bool ZmqNet::InputReady() {
  try {
    return (skt->get(zmq::sockopt::events) & ZMQ_POLLIN) != 0;
  } catch (const zmq::error_t&) {
    return false;
  }
}

void ZmqNet::Write(NetData& reply) {
  if (utils::LogEnabled(utils::LogLevel::Debug)) {
    utils::LogDebug("Send data to addr : %s\n", utils::FormatBytes(reply.Addr).c_str());
    utils::LogDebug("Send addr len:%zu", reply.Addr.size());
    utils::LogDebug("Send Data len:%zu", reply.Data.size());
  }
  // A peer that does not read must not hold the memory of every reply.
  if (!Admit(reply.Addr, reply.Data.size() + kHeldOverhead)) {
    utils::LogInfo("reply of %zu bytes to addr %s dropped: %zu bytes of replies wait in ZeroMQ for it",
                   reply.Data.size(), utils::FormatBytes(reply.Addr).c_str(), HeldFor(reply.Addr));
    replyBuffers_.Give(std::move(reply.Data));
    return;
  }
  // The reply's bytes go to ZeroMQ without a copy; they count as held until
  // it is done with them (sent or dropped), and their buffer then comes back
  // to the pool for a later reply.
  auto* held = new Held{this, reply.Addr, std::move(reply.Data)};
  zmq::message_t data(held->data.data(), held->data.size(), &ZmqNet::Written, held);
  try {
    // A peer that is gone or whose queue is full loses the reply.
    if (skt->send(zmq::buffer(reply.Addr), zmq::send_flags::sndmore | zmq::send_flags::dontwait)) {
      (void)skt->send(data, zmq::send_flags::dontwait);
    }
  } catch (const zmq::error_t&) {
  }
  // Sending may have taken in the socket's notice of a request that came
  // meanwhile, which the watcher then waits for in vain: it looks again.
  if (InputReady()) Signal(watchFd_);
}

void ZmqNet::Send(NetData&& reply) {
  std::lock_guard lock(socketLock_);
  if (!skt) {
    replyBuffers_.Give(std::move(reply.Data));
    return;
  }
  Write(reply);
}

std::optional<NetData> ZmqNet::TryReceive(bool room, bool& ready, bool* more) {
  std::lock_guard lock(socketLock_);
  ready = room && InputReady();
  if (!ready) return std::nullopt;
  std::optional<NetData> in = ReceiveOne();
  // Asking also arms the socket's descriptor for the next request.
  if (in && more != nullptr) *more = InputReady();
  return in;
}

std::optional<NetData> ZmqNet::ReceiveOne() {
  zmq::message_t identity, data;
  try {
    if (!skt->recv(identity, zmq::recv_flags::dontwait)) return std::nullopt;
    if (!identity.more()) return std::nullopt;
    (void)skt->recv(data, zmq::recv_flags::dontwait);
    if (data.more()) {
      // Requests are single frames: drop the rest of a longer message with it.
      while (data.more() && skt->recv(data, zmq::recv_flags::dontwait)) {
      }
      utils::LogDebug("drop a message of more than one frame from addr : %s",
                      utils::FormatBytes(identity.to_string()).c_str());
      return std::nullopt;
    }
  } catch (const zmq::error_t&) {
    return std::nullopt;
  }
  NetData in{identity.to_string(), data.to_string()};
  limits_->requests.Add(in.Data.size());
  if (utils::LogEnabled(utils::LogLevel::Debug)) {
    utils::LogDebug("recv data from addr : %s\n", utils::FormatBytes(in.Addr).c_str());
  }
  return in;
}

void ZmqNet::WaitReadable(bool socket, int eventFd, int otherEventFd, int timeoutMs) {
  // poll passes over negative descriptors.
  pollfd fds[3] = {{eventFd, POLLIN, 0}, {otherEventFd, POLLIN, 0}, {socket ? socketFd_ : -1, POLLIN, 0}};
  if (::poll(fds, 3, timeoutMs) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(fds[i].fd, &count, sizeof count);
    }
  }
}

void ZmqNet::TakerWake::Wake() {
  std::lock_guard role(net.roleLock_);
  net.roleCv_.notify_all();
  Signal(net.watchFd_);
}

bool ZmqNet::Take(NetData& out, const utils::StopSignal& stop, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  utils::StopSignal::Watch watch(stop, &takerWake_);
  std::unique_lock role(roleLock_);
  ++takers_;
  // The network task leaves the socket to the request tasks as soon as one waits.
  if (watcher_ == Watcher::kNetwork) Signal(watchFd_);
  bool got = false;
  bool more = true;  // whether a request may wait behind the one taken
  while (!stop.IsClosed() && !closeChan.IsClosed()) {
    // A request the network task read while every task was busy comes first.
    if (recvChan.TryPop(out)) {
      got = true;
      break;
    }
    if (watcher_ == Watcher::kNone) {
      watcher_ = Watcher::kTaker;
      vacant_.store(false, std::memory_order_relaxed);
      role.unlock();
      got = WatchFor(out, stop, deadline, more);
      role.lock();
      watcher_ = Watcher::kNone;
      break;
    }
    if (roleCv_.wait_until(role, deadline) == std::cv_status::timeout) break;
  }
  --takers_;
  // Whoever leaves an unwatched socket hands the watch on, to another
  // caller waiting here or else to the network task; but a request with
  // none behind it leaves the watch vacant: waking a thread for it costs a
  // lone request more than the caller's own return here (or a look at a
  // checkpoint, HandOffIfWaiting) costs one that comes meanwhile.
  if (watcher_ == Watcher::kNone) {
    if (got && !more) vacant_.store(true, std::memory_order_relaxed);
    else HandOn();
  }
  if (takers_ == 0) roleCv_.notify_all();  // UnInit waits for it
  return got;
}

// Called with the role lock held.
void ZmqNet::HandOn() {
  if (takers_ > 0) roleCv_.notify_one();
  else Signal(wakeFd_);
}

void ZmqNet::HandOffIfWaiting() {
  if (!vacant_.load(std::memory_order_relaxed)) return;
  // A look costs a system call: one every kLookInterval is enough.
  using Ticks = std::chrono::steady_clock::duration;
  const Ticks::rep now = std::chrono::steady_clock::now().time_since_epoch().count();
  Ticks::rep last = lastLook_.load(std::memory_order_relaxed);
  if (Ticks(now - last) < kLookInterval || !lastLook_.compare_exchange_strong(last, now, std::memory_order_relaxed)) {
    return;
  }
  // Readable once ZeroMQ has news for the socket, such as a request
  // arrived after the watch was left; the one woken finds out which.
  pollfd fd{socketFd_, POLLIN, 0};
  if (::poll(&fd, 1, 0) <= 0) return;
  std::lock_guard role(roleLock_);
  if (!vacant_.exchange(false, std::memory_order_relaxed) || watcher_ != Watcher::kNone) return;
  HandOn();
}

bool ZmqNet::WatchFor(NetData& out, const utils::StopSignal& stop, std::chrono::steady_clock::time_point deadline,
                      bool& more) {
  while (!stop.IsClosed() && !closeChan.IsClosed()) {
    // Beyond the requests' share ZeroMQ holds further requests until the
    // tasks give bytes back; the share is looked at again every poll interval.
    const bool room = limits_->requests.HasRoom();
    bool ready = false;
    std::optional<NetData> in = TryReceive(room, ready, &more);
    if (in) {
      out = std::move(*in);
      return true;
    }
    if (ready) continue;  // a message dropped: the next may wait already
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    const int64_t wait = room ? std::min<int64_t>(left, INT_MAX) : std::min<int64_t>(left, kPollMs);
    WaitReadable(room, watchFd_, -1, static_cast<int>(wait));
  }
  return false;
}

bool ZmqNet::ClaimForNetwork() {
  std::lock_guard role(roleLock_);
  if (watcher_ != Watcher::kNone || takers_ > 0) return false;
  watcher_ = Watcher::kNetwork;
  vacant_.store(false, std::memory_order_relaxed);
  return true;
}

void ZmqNet::Run() {
  utils::LogInfo("run net task...\n");
  utils::LogInfo("poller.Add...\n");
  while (!closeChan.IsClosed()) {
    NetData reply;
    if (sendChan.TryPop(reply)) {
      limits_->replies.Release(reply.Data.size());
      std::lock_guard lock(socketLock_);
      Write(reply);
      continue;
    }
    if (!ClaimForNetwork()) {
      // A request task watches the socket, or is about to: wait for a
      // queued reply, the task's turn or the end.
      WaitReadable(false, wakeFd_, -1, -1);
      continue;
    }
    // With the receive queue full (in items or bytes) the task only sends:
    // ZeroMQ holds further requests (up to its high-water mark) while the
    // request tasks catch up, and they can always put their replies.
    const bool room = !recvChan.Full() && limits_->requests.HasRoom();
    bool ready = false;
    std::optional<NetData> in = TryReceive(room, ready, nullptr);
    // The task is the queue's only producer and saw room before reading.
    if (in) recvChan.TryPush(std::move(*in));
    else if (!ready) WaitReadable(room, wakeFd_, watchFd_, kPollMs);
    std::lock_guard role(roleLock_);
    watcher_ = Watcher::kNone;
    if (takers_ > 0) roleCv_.notify_one();
  }
  utils::LogInfo("net task exit...");
  waitGroup.Done();
}

}  // namespace net
