// A scripted quote server for the link and data-centre tests: a loopback
// listener on a port of its own that accepts one connection at a time,
// reads frames and writes whatever bytes the test scripts. Blocking calls
// with time-outs; used from the test's thread only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Winsock.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "ztdatacenter/quote/QuoteTcpLink.h"

namespace zt_test {

class ScriptedPeer {
 public:
  // Listens on 127.0.0.1 at a free port; with `listen` false the port is
  // only bound, so connections are refused until Listen.
  explicit ScriptedPeer(bool listen = true, int backlog = 16);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  int Port() const { return port_; }
  std::string Address() const;  // "127.0.0.1:<port>"
  // Puts the address under IpAddrTcp, where the quote link looks.
  void Publish() const;
  void Listen();

  // Takes the next connection, dropping the current one.
  bool Accept(int timeoutMs = 5000);
  void CloseConnection();
  // Stops listening; later connections are refused.
  void CloseListener();

  // Exactly n bytes, false on a time-out or the end of the stream.
  bool ReadBytes(std::string& out, size_t n, int timeoutMs = 5000);
  bool ReadFrame(std::string& body, int timeoutMs = 5000);
  bool ReadEnvelope(ztproto::BaseMsg& msg, int timeoutMs = 5000);
  // Reads envelopes until one with the message id comes (skipping others).
  bool ReadEnvelopeWithMsgId(ztproto::BaseMsg& msg, ztproto::EnumMsgID msgId, int timeoutMs = 5000);
  // True when the client closed or shut down its side within the time.
  bool SeesEndOfStream(int timeoutMs = 5000);

  bool Write(const std::string& bytes);
  bool WriteFrame(const std::string& body) { return Write(Frame(body)); }
  bool WriteEnvelope(const ztproto::BaseMsg& msg);

  static std::string Frame(const std::string& body);
  static std::string Header(std::uint32_t length);

 private:
  int listener_ = -1;
  int conn_ = -1;
  int port_ = 0;
  int backlog_;
};

// A byte source for a link's frame reader: the bytes, then the end of the
// stream (a read that asks for more than is left gets 0, as a closed socket
// gives).
CQuoteTcpLink::ReadExact ReadFrom(std::string bytes);

// Feeds every prefix of the frame of `body` to the reader of a fresh `Link`
// (the quote link or the balance link), then the whole frame: each prefix
// ends the stream inside the frame and reports only the failure; the whole
// frame is delivered as it came.
template <class Link>
void ExpectEveryPrefixIncomplete(const std::string& body);

// An envelope under the request id with a body.
ztproto::BaseMsg MakeEnvelope(std::uint64_t reqId, ztproto::EnumMsgID msgId, const google::protobuf::Message& body);

// Records what a link reports, for the tests to wait on.
class LinkRecorder {
 public:
  struct Event {
    std::int32_t status;
    std::shared_ptr<ztproto::BaseMsg> msg;
  };

  LinkUpdateCallback Listener();
  // Waits until at least n events came; false after the time-out.
  bool WaitFor(size_t n, int timeoutMs = 5000);
  std::vector<Event> Events();
  size_t Count();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
};

template <class Link>
void ExpectEveryPrefixIncomplete(const std::string& body) {
  const std::string frame = ScriptedPeer::Frame(body);
  for (size_t cut = 0; cut <= frame.size(); ++cut) {
    SCOPED_TRACE("prefix of " + std::to_string(cut) + " bytes");
    LinkRecorder recorder;
    Link link(recorder.Listener());
    const bool more = link.ReceiveFrame(ReadFrom(frame.substr(0, cut)));
    EXPECT_EQ(more, cut == frame.size());
    const auto events = recorder.Events();
    ASSERT_EQ(events.size(), 1u);
    if (cut < frame.size()) {
      EXPECT_EQ(events[0].status, cut < 4 ? STATUS_LINK_CLOSED : WSAECONNRESET);
    } else {
      EXPECT_EQ(events[0].status, 0);
      EXPECT_EQ(events[0].msg->SerializeAsString(), body);
    }
  }
}

}  // namespace zt_test
