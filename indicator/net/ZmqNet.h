// The ZeroMQ front end: a ROUTER socket that the quote data centre's DEALER
// connects to. Requests and replies go either through two bounded queues
// (received requests with the peer's routing identity; replies to send back
// to the identity they carry) or straight between the socket and the
// request tasks: a task waiting in Take receives its request itself and
// Send writes its reply from the task, so that a request and its reply
// cross no thread but ZeroMQ's own.
// One thread at a time watches the socket for requests: one of those
// waiting in Take, the others waiting for their turn; the network task only
// while none waits (every task is busy), queueing what it reads for them.
// A request with none behind it leaves the watch vacant rather than wake
// another thread: its taker takes the watch up again in its next Take, or
// hands it on sooner when it looks (HandOffIfWaiting) and a request came.
// It also sends the replies of the send queue. Whoever uses the socket
// holds its lock.
// What it holds is bounded by the service's byte limits: it reads a request
// only while the requests have room, and refuses a reply to a peer for
// which ZeroMQ already holds too much (a peer that does not read; see
// ServiceLimits::Refuses), so that memory stays bounded however many peers
// connect.
// Init and UnInit are called once each from one thread; the rest may be
// called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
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
  // How often a busy caller looks whether a request came (HandOffIfWaiting):
  // each look is a system call, and a request that waits this long more
  // still costs less than waking a thread for every lone one.
  static constexpr std::chrono::microseconds kLookInterval{100};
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
  // Stops the task, waits for the callers of Take to leave and releases the
  // socket and the context; never fails.
  std::optional<std::string> UnInit();

  utils::Chan<NetData>& GetRecvChan() { return recvChan; }
  utils::Chan<NetData>& GetSendChan() { return sendChan; }

  // The next request: one the network task queued, or else one the caller
  // receives itself once it is its turn to watch the socket. False when
  // `stop` or the front end closed or `timeout` passed first.
  bool Take(NetData& out, const utils::StopSignal& stop, std::chrono::milliseconds timeout);
  // Called by a caller of Take busy with its request, now and then: when
  // the watch was left vacant (nothing waited behind that request) and the
  // socket has news, it hands the watch to another caller of Take (or the
  // network task). Cheap when there is nothing to do.
  void HandOffIfWaiting();
  // Sends the reply now, from the calling thread, as the network task sends
  // a queued one (refused alike); dropped once the front end is closed.
  void Send(NetData&& reply);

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
  enum class Watcher { kNone, kNetwork, kTaker };
  // Wakes the callers of Take when the stop signal they were given closes.
  struct TakerWake final : utils::Wakeable {
    explicit TakerWake(ZmqNet& net) : net(net) {}
    void Wake() override;
    ZmqNet& net;
  };

  void Run();
  // Makes the network task the watcher, when nobody watches and no caller
  // of Take waits.
  bool ClaimForNetwork();
  // Watches the socket until a request comes (true), the deadline passes
  // or the caller must stop.
  // `more`: whether a request may wait behind the one received.
  bool WatchFor(NetData& out, const utils::StopSignal& stop, std::chrono::steady_clock::time_point deadline,
                bool& more);
  // Gives the unwatched socket's watch to a caller waiting in Take, or
  // else to the network task; with the role lock held.
  void HandOn();
  // Waits up to `timeoutMs` (-1: no limit) for the socket to have something
  // to say (when `socket`) or for an event descriptor, and clears those.
  void WaitReadable(bool socket, int eventFd, int otherEventFd, int timeoutMs);

  // Takes the socket's lock: one request when `room` and one waits
  // (`ready`: whether one waited); `more`, when given: whether another may
  // wait behind it.
  std::optional<NetData> TryReceive(bool room, bool& ready, bool* more);
  // Called with the socket's lock held: whether a request waits on the
  // socket; one received request, the request counted among the requests
  // held; a reply written (refused when ZeroMQ holds too much for its peer).
  bool InputReady();
  std::optional<NetData> ReceiveOne();
  void Write(NetData& reply);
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
  std::mutex socketLock_;  // held by whoever uses the socket
  std::unique_ptr<zmq::socket_t> skt;
  int socketFd_ = -1;  // readable when the socket has something to say
  utils::Chan<NetData> recvChan{kQueueCapacity};
  utils::Chan<NetData> sendChan{kQueueCapacity};
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  std::thread task_;
  int wakeFd_ = -1;                 // wakes the network task: a reply queued, its turn to watch, the end
  int watchFd_ = -1;                // wakes whoever watches the socket: look again, give up the watch, the end
  std::mutex roleLock_;             // guards watcher_ and takers_
  std::condition_variable roleCv_;  // the watch handed on, the last caller of Take gone
  Watcher watcher_ = Watcher::kNone;
  int takers_ = 0;  // callers inside Take
  // Nobody watches and nobody was woken to: the callers' next Take or
  // HandOffIfWaiting takes it up.
  std::atomic<bool> vacant_{false};
  std::atomic<std::chrono::steady_clock::rep> lastLook_{0};  // of HandOffIfWaiting's last look
  TakerWake takerWake_{*this};
  std::string endpoint_;
};

}  // namespace net
