// CZmqIndicatorLink: the data centre's link to the local indicator service.
// One ZeroMQ message per BaseMsg envelope, sent from a DEALER socket that
// connects to the service's ROUTER. Callers hand serialised envelopes over
// an in-process PAIR pair to a worker thread, which owns the network socket,
// forwards them and gives every reply envelope (its parts joined) to the
// listener. Nothing here ever blocks a caller: a message that cannot be
// queued at once is refused, and the sockets drop what they hold on close.
//
// Threading: SendData may be called from any thread (senders take turns on
// the caller-side socket). Construction and destruction belong to the
// owner. The listener runs on the worker thread, only with status 0 and a
// parsed envelope, and never after the destructor has begun.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Event.h"
#include "ztdatacenter/ZtDataCenterExport.h"
#include "ztdatacenter/quote/QuoteTcpLink.h"
#include "ztdatacenter/quote/WorkerThread.h"

namespace zmq {
class context_t;
class socket_t;
}  // namespace zmq

class ZTDATACENTER_API CZmqIndicatorLink {
 public:
  // Connects at once: usable when the constructor returns.
  explicit CZmqIndicatorLink(LinkUpdateCallback listener);
  ~CZmqIndicatorLink();
  CZmqIndicatorLink(const CZmqIndicatorLink&) = delete;
  CZmqIndicatorLink& operator=(const CZmqIndicatorLink&) = delete;

  // Sets up the context and the three sockets towards "tcp://" + the
  // configured ZMQ ip + ":" + port, and starts the worker: 0, or -1 when a
  // set-up call failed (the link then refuses every send). Once set up,
  // nothing more happens.
  int Connect();
  // Queues the bytes as one single-part message: the length, or -1 when the
  // link is not set up or its queues are full.
  int SendData(const char* data, std::int32_t length);

  static unsigned WorkerThreadProc(CZmqIndicatorLink* link);

 private:
  bool Stopping();
  void Release();

  const LinkUpdateCallback listener_;
  std::unique_ptr<zmq::context_t> context_;
  std::unique_ptr<zmq::socket_t> network_;  // DEALER; worker thread only
  std::unique_ptr<zmq::socket_t> worker_;   // PAIR bound in process; worker thread only
  std::unique_ptr<zmq::socket_t> caller_;   // PAIR connected to it; senders, under callerLock_
  std::mutex callerLock_;
  CEvent stop_{FALSE, TRUE};
  zt_quote::CWorkerThread m_hThread;
};
