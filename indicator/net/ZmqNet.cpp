#include "indicator/net/ZmqNet.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <zmq.hpp>

#include "indicator/utils/Log.h"

namespace net {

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
    // Replies still queued for a slow peer must not hold up the shutdown.
    skt->set(zmq::sockopt::linger, 0);
    skt->bind(addr);
    endpoint_ = skt->get(zmq::sockopt::last_endpoint);
  } catch (const zmq::error_t& e) {
    skt.reset();
    ctx.reset();
    return std::string(e.what());
  }
  utils::LogInfo("bound addr:%s", endpoint_.c_str());
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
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
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
  waitGroup.Wait();
  if (task_.joinable()) task_.join();
  skt.reset();
  ctx.reset();
  if (wakeFd_ >= 0) {
    sendChan.SetNotifyFd(-1);
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
  utils::LogInfo("zmqnet:UnInit success\n");
  return std::nullopt;
}

void ZmqNet::SendReply(NetData& reply) {
  if (utils::LogEnabled(utils::LogLevel::Debug)) {
    utils::LogDebug("Send data to addr : %s\n", utils::FormatBytes(reply.Addr).c_str());
    utils::LogDebug("Send addr len:%zu", reply.Addr.size());
    utils::LogDebug("Send Data len:%zu", reply.Data.size());
  }
  // The reply's bytes go to ZeroMQ without a copy; once sent, their buffer
  // comes back to the pool for a later reply.
  struct Sent {
    utils::BufferPool* pool;
    std::string bytes;
  };
  auto* sent = new Sent{&replyBuffers_, std::move(reply.Data)};
  zmq::message_t data(
      sent->bytes.data(), sent->bytes.size(),
      [](void*, void* hint) {
        auto* s = static_cast<Sent*>(hint);
        s->pool->Give(std::move(s->bytes));
        delete s;
      },
      sent);
  try {
    // A peer that is gone or whose queue is full loses the reply.
    if (skt->send(zmq::buffer(reply.Addr), zmq::send_flags::sndmore | zmq::send_flags::dontwait)) {
      (void)skt->send(data, zmq::send_flags::dontwait);
    }
  } catch (const zmq::error_t&) {
  }
}

void ZmqNet::ReceiveOne() {
  zmq::message_t identity, data;
  try {
    if (!skt->recv(identity, zmq::recv_flags::dontwait)) return;
    if (!identity.more()) return;
    (void)skt->recv(data, zmq::recv_flags::dontwait);
    if (data.more()) {
      // Requests are single frames: drop the rest of a longer message with it.
      while (data.more() && skt->recv(data, zmq::recv_flags::dontwait)) {
      }
      utils::LogDebug("drop a message of more than one frame from addr : %s",
                      utils::FormatBytes(identity.to_string()).c_str());
      return;
    }
  } catch (const zmq::error_t&) {
    return;
  }
  NetData in{identity.to_string(), data.to_string()};
  if (utils::LogEnabled(utils::LogLevel::Debug)) {
    utils::LogDebug("recv data from addr : %s\n", utils::FormatBytes(in.Addr).c_str());
  }
  // The task is the queue's only producer and saw room before polling.
  recvChan.TryPush(std::move(in));
}

void ZmqNet::Run() {
  utils::LogInfo("run net task...\n");
  zmq_pollitem_t items[2] = {{skt->handle(), 0, ZMQ_POLLIN, 0}, {nullptr, wakeFd_, ZMQ_POLLIN, 0}};
  utils::LogInfo("poller.Add...\n");
  while (!closeChan.IsClosed()) {
    NetData reply;
    if (sendChan.TryPop(reply)) {
      SendReply(reply);
      continue;
    }
    // With the receive queue full the task only sends: ZeroMQ holds further
    // requests (up to its high-water mark) while the request tasks catch up,
    // and they can always put their replies.
    const bool room = !recvChan.Full();
    items[0].events = room ? ZMQ_POLLIN : 0;
    items[0].revents = items[1].revents = 0;
    try {
      zmq::poll(items, 2, std::chrono::milliseconds(kPollMs));
    } catch (const zmq::error_t&) {
      continue;
    }
    if (items[1].revents & ZMQ_POLLIN) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }
    if (room && (items[0].revents & ZMQ_POLLIN)) ReceiveOne();
  }
  utils::LogInfo("net task exit...");
  waitGroup.Done();
}

}  // namespace net
