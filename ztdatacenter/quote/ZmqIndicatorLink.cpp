/*
 * Carries serialised envelopes between caller threads and a ZeroMQ service through one worker
 * thread. SendData puts bytes on an in-process socket pair; the worker polls the other end
 * together with the network socket, forwards outgoing messages and passes parsed replies to the
 * listener. ZeroMQ sockets must not be used by two threads at once, hence the pair and the lock
 * round the callers' end. Shutdown keeps a fixed order: stop event, context shutdown, join, then
 * Release, because the worker holds references to the sockets.
 */
#include "ztdatacenter/quote/ZmqIndicatorLink.h"

#include <zmq.hpp>

#include <cerrno>
#include <deque>

#include "protocol/base.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/log/Log.h"

namespace {

constexpr const char* kLogCategory = "ztwnd";
constexpr const char* kWorkersEndpoint = "inproc://workers";

// Linger 0: whatever a socket still holds is dropped when it closes, so
// closing never waits for a service that is not there.
std::unique_ptr<zmq::socket_t> OpenSocket(zmq::context_t& context, zmq::socket_type type) {
  auto socket = std::make_unique<zmq::socket_t>(context, type);
  socket->set(zmq::sockopt::linger, 0);
  return socket;
}

}  // namespace

// A failed Connect is not reported here: caller_ is then null and SendData returns -1.
CZmqIndicatorLink::CZmqIndicatorLink(LinkUpdateCallback listener) : listener_(std::move(listener)) { Connect(); }

CZmqIndicatorLink::~CZmqIndicatorLink() {
  // Set before the context is shut down, so that the worker, woken by the shutdown, finds Stopping
  // true and ends without logging an error.
  stop_.SetEvent();
  // Makes the worker's poll return; the sockets stay with their threads.
  if (context_) {
    context_->shutdown();
  }
  if (m_hThread.Joinable()) {
    // Read first, since Join resets it to -1.
    const int handle = m_hThread.Handle();
    m_hThread.Join();
    zt_log::CLog::GetInstance().OutputA(PRI_INFO, kLogCategory,
                                        "WaitForSingleObject(m_hThread, INFINITE);  m_hThread = %d\n", handle);
  }
  Release();
}

int CZmqIndicatorLink::Connect() {
  if (m_hThread.Joinable()) {
    return 0;  // set up already
  }
  ZtCfg cfg;
  const std::string endpoint = "tcp://" + cfg.GetZmqIP() + ":" + std::to_string(cfg.GetZmqPort());
  zt_log::CLog& log = zt_log::CLog::GetInstance();
  try {
    context_ = std::make_unique<zmq::context_t>(1);
    network_ = OpenSocket(*context_, zmq::socket_type::dealer);
    network_->connect(endpoint);
    worker_ = OpenSocket(*context_, zmq::socket_type::pair);
    worker_->bind(kWorkersEndpoint);
    caller_ = OpenSocket(*context_, zmq::socket_type::pair);
    caller_->connect(kWorkersEndpoint);
  } catch (const zmq::error_t& e) {
    log.OutputA(PRI_ERROR, kLogCategory, "indicator link: cannot set up %s: %s\n", endpoint.c_str(), e.what());
    Release();
    return -1;
  }
  // From here on network_ and worker_ belong to the new thread; starting it gives the memory
  // barrier ZeroMQ asks for when a socket changes threads.
  if (!m_hThread.Start([this] { WorkerThreadProc(this); })) {
    log.OutputA(PRI_ERROR, kLogCategory, "indicator link: cannot start its worker\n");
    Release();
    return -1;
  }
  log.OutputA(PRI_INFO, kLogCategory,
              "m_hThread = CreateThread(NULL, 0, WorkerThreadProc, this, 0, NULL);  m_hThread = %d\n",
              m_hThread.Handle());
  return 0;
}

int CZmqIndicatorLink::SendData(const char* data, std::int32_t length) {
  if (data == nullptr || length < 0) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(callerLock_);
  if (!caller_) {
    return -1;
  }
  try {
    // With dontwait a full queue gives an empty result rather than a wait, and that becomes -1.
    const zmq::send_result_t sent =
        caller_->send(zmq::const_buffer(data, static_cast<size_t>(length)), zmq::send_flags::dontwait);
    return sent ? static_cast<int>(*sent) : -1;
  } catch (const zmq::error_t&) {
    return -1;  // the link is being destroyed
  }
}

bool CZmqIndicatorLink::Stopping() { return stop_.Wait(0) == WAIT_OBJECT_0; }

// Sockets go before the context, whose destruction waits until its sockets are closed. The lock
// keeps SendData from using caller_ meanwhile; later calls find it null.
void CZmqIndicatorLink::Release() {
  std::lock_guard<std::mutex> lock(callerLock_);
  caller_.reset();
  worker_.reset();
  network_.reset();
  context_.reset();
}

unsigned CZmqIndicatorLink::WorkerThreadProc(CZmqIndicatorLink* link) {
  zmq::socket_t& worker = *link->worker_;
  zmq::socket_t& network = *link->network_;
  // The parts of the one outgoing message the DEALER could not take yet.
  // While it waits, no further message is taken from the callers, so a
  // service that is away fills the in-process queue and SendData refuses.
  std::deque<zmq::message_t> pending;
  try {
    while (!link->Stopping()) {
      // Polls only for what can be acted on: while a part is pending, input from the callers is
      // left out and POLLOUT is added. Asking for POLLOUT with nothing to send would make the loop
      // spin, as poll returns at once whenever the DEALER is writable.
      zmq_pollitem_t items[2] = {
          {worker.handle(), 0, static_cast<short>(pending.empty() ? ZMQ_POLLIN : 0), 0},
          {network.handle(), 0, static_cast<short>(ZMQ_POLLIN | (pending.empty() ? 0 : ZMQ_POLLOUT)), 0}};
      if (zmq_poll(items, 2, -1) < 0) {
        if (zmq_errno() == EINTR) {
          continue;
        }
        break;  // the context is shut down
      }
      if (link->Stopping()) {
        break;
      }
      // Outgoing first: one whole message from the callers.
      if (pending.empty() && (items[0].revents & ZMQ_POLLIN) != 0) {
        for (bool more = true; more;) {
          zmq::message_t part;
          if (!worker.recv(part, zmq::recv_flags::dontwait)) {
            break;
          }
          more = part.more();
          pending.push_back(std::move(part));
        }
      }
      while (!pending.empty()) {
        // Each part but the last carries sndmore, so three parts go out as sndmore, sndmore, plain
        // and arrive as one message.
        const zmq::send_flags flags =
            pending.size() == 1 ? zmq::send_flags::dontwait : zmq::send_flags::sndmore | zmq::send_flags::dontwait;
        // A refused part stays at the front of pending and is tried again on a later round.
        if (!network.send(pending.front(), flags)) {
          break;
        }
        pending.pop_front();
      }
      // Then one reply: its parts joined make one envelope.
      if ((items[1].revents & ZMQ_POLLIN) != 0) {
        std::string bytes;
        for (bool more = true; more;) {
          zmq::message_t part;
          if (!network.recv(part, zmq::recv_flags::dontwait)) {
            break;
          }
          bytes.append(part.data<char>(), part.size());
          more = part.more();
        }
        if (link->Stopping()) {
          break;
        }
        auto msg = std::make_shared<ztproto::BaseMsg>();
        if (!msg->ParseFromString(bytes)) {
          zt_log::CLog::GetInstance().OutputA(PRI_WARN, kLogCategory,
                                              "indicator link: dropped a reply of %zu bytes that does not parse\n",
                                              bytes.size());
          continue;
        }
        // Runs on this thread, so forwarding and further replies wait until the listener returns.
        link->listener_(0, std::move(msg));
      }
    }
  } catch (const zmq::error_t& e) {
    // During shutdown the exception is expected, so it is logged only otherwise.
    if (!link->Stopping()) {
      zt_log::CLog::GetInstance().OutputA(PRI_ERROR, kLogCategory, "indicator link: worker ends: %s\n", e.what());
    }
  }
  return 0;
}
