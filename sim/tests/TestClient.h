// A plain blocking client for the simulator's tests: its own framing (a
// 4-byte big-endian length, then the body) and envelopes made with the
// generated classes, so that it shares no code with the servers under test;
// raw bytes too, for input no client would send. One thread.
#pragma once

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"

namespace simtest {

using zt_test::Bytes;
using zt_test::Hex;

class TestClient {
 public:
  TestClient() = default;
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // receiveBuffer > 0 shrinks the socket's receive buffer before connecting.
  bool Connect(uint16_t port, int receiveBuffer = 0);
  void Close();

  bool SendRaw(const std::string& bytes);
  bool Send(uint64_t reqId, int msgId, const google::protobuf::MessageLite& body);
  // A quote login as the client sends it ("mxt", "1", "0").
  bool SendLogin(uint64_t reqId, const std::string& user, const std::string& password);

  // The body of the next frame; nothing on time-out, close or a broken frame.
  std::optional<std::string> ReadFrame(int timeoutMs = 3000);
  std::optional<ztproto::BaseMsg> Read(int timeoutMs = 3000);
  // The next envelope with the request id and message id, skipping others.
  std::optional<ztproto::BaseMsg> ReadFor(uint64_t reqId, int msgId, int timeoutMs = 3000);
  // True when the server closes the connection within the time (frames before are dropped).
  bool ClosedWithin(int timeoutMs);
  // True when no frame for the request id arrives within the time.
  bool SilentFor(uint64_t reqId, int timeoutMs);

  // For streams that are no frames (the web side): the bytes that arrive
  // until the text has come (none given: until the close), the server
  // closes or the time is up; PeerClosed tells whether it closed.
  std::string ReadRaw(int timeoutMs, const std::string& until = {});
  bool PeerClosed() const { return peerClosed_; }
  void ShutdownWrite();

 private:
  bool ReadExact(char* data, size_t n, int timeoutMs, bool& closed);

  int fd_ = -1;
  bool peerClosed_ = false;
};

// Parses the body of an envelope as the message; false when it does not parse.
bool ParseInner(const ztproto::BaseMsg& msg, google::protobuf::MessageLite& out);

}  // namespace simtest
