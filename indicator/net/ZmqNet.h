// The ZeroMQ front end: a ROUTER socket that the quote data centre's DEALER
// connects to. One network task owns the socket; the rest of the service
// sees two bounded queues: received requests (with the peer's routing
// identity) and replies to send back to the identity they carry.
// Init and UnInit are called once each from one thread; the queues may be
// used from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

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

  ZmqNet();
  ~ZmqNet();
  ZmqNet(const ZmqNet&) = delete;
  ZmqNet& operator=(const ZmqNet&) = delete;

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

 private:
  void Run();
  void SendReply(NetData& reply);
  void ReceiveOne();

  // Before the context, whose end gives back the buffers still queued.
  utils::BufferPool replyBuffers_;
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
