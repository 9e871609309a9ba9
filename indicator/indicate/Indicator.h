// The indicator service: opens the ZeroMQ and TCP front ends on the ports
// of the configuration, runs four request tasks on the ZeroMQ queue and one
// on the TCP queue, and stops everything again. Each task turns a received
// envelope into its reply with a ReplyPacker of its own and queues it to its
// sender; ZeroMQ replies are written into buffers earlier replies gave back.
// Init and Uninit are called once each, from one thread.
#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "indicator/net/ZmqNet.h"
#include "indicator/netsdk/tcp/DownNetTcp.h"
#include "indicator/utils/Chan.h"

namespace indicate {

class Indicator {
 public:
  static constexpr int kZmqTasks = 4;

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
  // Null when the TCP front end did not open.
  const netsdk::tcp::DownNet_TCP* TcpNet() const { return tcpOpen_ ? &tcpnet : nullptr; }

 private:
  void process();
  void processtcp();

  net::ZmqNet net;
  utils::StopSignal closeChan;
  utils::WaitGroup waitGroup;
  netsdk::tcp::DownNet_TCP tcpnet;
  std::vector<std::thread> tasks_;
  bool started_ = false, netOpen_ = false, tcpOpen_ = false, stopped_ = false;
};

}  // namespace indicate
