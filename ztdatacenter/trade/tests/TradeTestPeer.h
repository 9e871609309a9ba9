// A scripted peer of the trade link for tests: a loopback listener on a
// port of its own that runs a script on every accepted connection (answer,
// stay silent, answer with another id, close early, announce too much).
// Test code only; the script runs on the peer's connection threads.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/config.pb.h"

namespace zt_test {

class TradeTestPeer {
 public:
  // Returns whether to keep the connection open until the client closes it.
  using Script = std::function<bool(int fd)>;

  explicit TradeTestPeer(Script script);
  ~TradeTestPeer();
  TradeTestPeer(const TradeTestPeer&) = delete;
  TradeTestPeer& operator=(const TradeTestPeer&) = delete;

  std::string Port() const { return std::to_string(port_); }
  int Connections() const { return connections_; }
  // Connections whose client has hung up (or that the script closed).
  int Closed() const { return closed_; }

  // Frame helpers for scripts.
  static bool ReadFrame(int fd, std::string& body);
  static bool ReadEnvelope(int fd, ztproto::BaseMsg& msg);
  static void WriteFrame(int fd, const std::string& body);
  static void WriteRaw(int fd, const std::string& bytes);
  static std::string Header(std::uint32_t length);
  // The envelope that answers `request`: its request id and the next message id.
  static ztproto::BaseMsg ReplyTo(const ztproto::BaseMsg& request);
  // That envelope with a body of type Rsp whose head tells the request's
  // sender "ok" with SUCCESS.
  template <class Rsp>
  static ztproto::BaseMsg SuccessReplyTo(const ztproto::BaseMsg& request) {
    Rsp body;
    body.mutable_head()->set_huserid(request.head().sender());
    body.mutable_head()->set_hrspcode(ztproto::SUCCESS);
    body.mutable_head()->set_hrspmsg("ok");
    ztproto::BaseMsg reply = ReplyTo(request);
    reply.mutable_body()->set_msgdata(body.SerializeAsString());
    return reply;
  }

  // Scripts.
  static Script Silent();
  // Reads the request and answers with what `answer` makes of it.
  static Script Answer(std::function<ztproto::BaseMsg(const ztproto::BaseMsg&)> answer);

 private:
  void AcceptLoop();

  Script script_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<int> closed_{0};
  std::atomic<bool> stop_{false};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<int> fds_;
  std::vector<std::thread> workers_;
};

// A port on which nothing listens.
std::string RefusedPort();

}  // namespace zt_test
