// The indicator service: opens the ZeroMQ and TCP front ends on the ports
// of the configuration, runs four request tasks on the ZeroMQ queue and one
// on the TCP queue, and stops everything again. Each task turns a received
// envelope into its reply with a ReplyPacker of its own and hands it to its
// front end: a ZeroMQ task receives its requests from the socket and sends
// the replies itself (ZmqNet::Take, Send), writing them into buffers earlier
// replies gave back; the TCP task queues its replies.
// What the service holds is bounded in bytes by the configuration's
// "Limits" (utils::ServiceLimits); after a burst an idle task hands the
// freed memory back to the system.
// Init and Uninit are called once each, from one thread.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "indicator/net/ZmqNet.h"
#include "indicator/netsdk/tcp/DownNetTcp.h"
#include "indicator/utils/ByteBudget.h"
#include "indicator/utils/Chan.h"

namespace indicate {

class Indicator {
 public:
  static constexpr int kZmqTasks = 4;
  // A task that has waited this long for a request returns freed memory.
  static constexpr std::chrono::milliseconds kIdleTrim{200};

  Indicator() = default;
  ~Indicator();
  Indicator(const Indicator&) = delete;
  Indicator& operator=(const Indicator&) = delete;

  // Loads the configuration (cfg::LoadConfig) and starts the front ends and
  // tasks. A TCP front end that cannot open only costs the TCP side.
  std::optional<std::string> Init();
  // Stops what Init started; items still queued are dropped.
  void Uninit();

  const net::ZmqNet& Net() const { return net; }
  const utils::ServiceLimits& Limits() const { return limits_; }
  // Null when the TCP front end did not open.
  const netsdk::tcp::DownNet_TCP* TcpNet() const { return tcpOpen_ ? &tcpnet : nullptr; }

 private:
  void process();
  void processtcp();
  struct Task;  // what a request task keeps from one request to the next

  // Writes the reply to a received envelope over `reply` (ReplyPacker::
  // Serve), the request counted among the requests while it is computed.
  bool Serve(Task& task, const std::string& data, std::string& reply);
  // Waits for the next item with `wait` (given a time-out, true once the
  // item is there). When none comes for a while after large replies, lets
  // go of what the task kept for them and returns the freed memory; false
  // once the service stops.
  template <class Wait>
  bool Next(Task& task, Wait wait);

  net::ZmqNet net;
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  netsdk::tcp::DownNet_TCP tcpnet;
  std::vector<std::thread> tasks_;
  utils::ServiceLimits limits_;
  size_t maxReplyBytes_ = 0;
  std::atomic<bool> trimPending_{false};
  bool started_ = false, netOpen_ = false, tcpOpen_ = false, stopped_ = false;
};

}  // namespace indicate
