// The ZeroMQ front end: a ROUTER socket that the quote data centre's DEALER
// connects to. One network task owns the socket; the rest of the service
// sees two bounded queues: received requests (with the peer's routing
// identity) and replies to send back to the identity they carry.
// What it holds is bounded by the service's byte limits: it reads a request
// only while the requests have room, and refuses a reply to a peer for
// which ZeroMQ already holds too much (a peer that does not read; see
// ServiceLimits::Refuses), so that memory stays bounded however many peers
// connect.
// Init and UnInit are called once each from one thread; the queues may be
// used from any thread.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "indicator/utils/ByteBudget.h"

#include "indicator/utils/BufferPool.h"
#include "indicator/utils/Chan.h"

namespace zmq {
class context_t;
class socket_t;
}  // namespace zmq

namespace net {

struct NetData {
  std::string Addr;  // the peer's routing identity
  std::string Data;  // a serialised BaseMsg
};

class ZmqNet {
 public:
  static constexpr size_t kQueueCapacity = 512;
  static constexpr int kPollMs = 10;
  // A larger message makes ZeroMQ drop the peer's connection.
  static constexpr int64_t kMaxMessageSize = 16 << 20;
  // What a reply held by ZeroMQ costs besides its bytes (message, record, identity).
  static constexpr size_t kHeldOverhead = 256;

  ZmqNet();
  ~ZmqNet();
  ZmqNet(const ZmqNet&) = delete;
  ZmqNet& operator=(const ZmqNet&) = delete;

  // The limits to keep (they must outlive the front end); call before Init.
  // Without them nothing is limited but the queues' lengths.
  void UseLimits(utils::ServiceLimits* limits) { limits_ = limits; }

  // Binds "tcp://<host>:<port>" and starts the network task.
  std::optional<std::string> Init(const std::string& port, const std::string& host = "127.0.0.1");
  // Stops the task and releases the socket and the context; never fails.
  std::optional<std::string> UnInit();

  utils::Chan<NetData>& GetRecvChan() { return recvChan; }
  utils::Chan<NetData>& GetSendChan() { return sendChan; }
  // Where the replies' buffers come back once ZeroMQ has sent them.
  utils::BufferPool& ReplyBuffers() { return replyBuffers_; }
  // The endpoint actually bound (with the chosen port when the port was 0).
  const std::string& Endpoint() const { return endpoint_; }
  // The bytes of replies handed to ZeroMQ and not yet written, for the peer.
  size_t HeldFor(const std::string& peer) const;
  // Whether a reply to the peer would be refused now (ServiceLimits::Refuses).
  bool Refuses(const std::string& peer) const;

 private:
  struct Held;  // a reply handed to ZeroMQ

  void Run();
  void SendReply(NetData& reply);
  void ReceiveOne();
  // Whether a reply of `n` bytes may join what ZeroMQ holds for the peer;
  // counts it when it may.
  bool Admit(const std::string& peer, size_t n);
  // Called by ZeroMQ, on any thread, when it is done with a reply.
  static void Written(void* data, void* hint);

  struct PeerHeld {
    size_t bytes = 0;                             // of replies ZeroMQ holds for the peer
    std::chrono::steady_clock::time_point taken;  // when the last of them was written
  };

  // Before the context, whose end gives back the buffers still queued and
  // counts them out.
  utils::BufferPool replyBuffers_;
  utils::ServiceLimits ownLimits_;  // unlimited, when no others are given
  utils::ServiceLimits* limits_ = &ownLimits_;
  mutable std::mutex heldLock_;
  std::unordered_map<std::string, PeerHeld> held_;
  std::unique_ptr<zmq::context_t> ctx;
  std::unique_ptr<zmq::socket_t> skt;
  utils::Chan<NetData> recvChan{kQueueCapacity};
  utils::Chan<NetData> sendChan{kQueueCapacity};
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  std::thread task_;
  int wakeFd_ = -1;  // signalled when a reply is queued or the task must stop
  std::string endpoint_;
};

}  // namespace net
