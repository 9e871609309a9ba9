/*
 * Speaks the server's framing over one loopback TCP connection: sending wraps a message in an
 * envelope and puts a length in front, reading undoes this in the steps ReadExact, ReadFrame and
 * Read. ReadFor and SilentFor build on Read and drop the frames they pass over, so the order in
 * which a test waits for answers matters. ClosedWithin and ReadRaw take bytes straight from the
 * socket without regard to frames. Waits poll against a steady-clock deadline, so traffic that
 * does not match cannot prolong them.
 */
#include "sim/tests/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "protocol/user.pb.h"

namespace simtest {

TestClient::~TestClient() { Close(); }

// Closes an earlier connection first, so one client can be connected again and again.
bool TestClient::Connect(uint16_t port, int receiveBuffer) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) return false;
  // Set before connecting because TCP settles the window scaling during the handshake.
  if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    Close();
    return false;
  }
  return true;
}

// May be called repeatedly; -1 marks that there is no socket. It also resets peerClosed_, so
// PeerClosed has to be asked before closing or reconnecting.
void TestClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  peerClosed_ = false;
}

bool TestClient::SendRaw(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error; otherwise SIGPIPE would end the test process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool TestClient::Send(uint64_t reqId, int msgId, const google::protobuf::MessageLite& body) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  msg.mutable_body()->set_msgdata(body.SerializeAsString());
  const std::string envelope = msg.SerializeAsString();
  // The length counts the envelope without its own four bytes: 300 bytes give 00 00 01 2C.
  const uint32_t n = static_cast<uint32_t>(envelope.size());
  std::string frame = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  return SendRaw(frame + envelope);
}

bool TestClient::SendLogin(uint64_t reqId, const std::string& user, const std::string& password) {
  ztproto::UserLoginReq req;
  req.set_userid(user);
  req.set_password(password);
  req.set_application("mxt");
  req.set_apptype("1");
  req.set_channel("0");
  return Send(reqId, ztproto::Msg_UserLoginReq, req);
}

// One deadline covers all pieces, however slowly they come. Bytes taken before a time-out are not
// put back, so the next read would start in the middle of the data. closed is set on an end of
// stream or a socket error, not on a time-out.
bool TestClient::ReadExact(char* data, size_t n, int timeoutMs, bool& closed) {
  closed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t got = 0;
  while (got < n) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A time-out and an interrupted poll both return to the deadline check above.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t r = ::recv(fd_, data + got, n - got, 0);
    if (r <= 0) {
      if (r < 0 && errno == EINTR) continue;
      closed = true;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  return true;
}

// The time-out applies to the header and again to the body, so a call can last twice as long. A
// frame of length 0 gives an empty string, which differs from nothing.
std::optional<std::string> TestClient::ReadFrame(int timeoutMs) {
  if (fd_ < 0) return std::nullopt;
  unsigned char header[4];
  bool closed;
  if (!ReadExact(reinterpret_cast<char*>(header), 4, timeoutMs, closed)) return std::nullopt;
  // Unsigned bytes widened to 32 bits keep a high first byte from upsetting the sign: 00 00 01 2C
  // gives 256 + 44 = 300.
  const uint32_t n = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) | (uint32_t{header[2]} << 8) | header[3];
  std::string body(n, '\0');
  if (n > 0 && !ReadExact(body.data(), n, timeoutMs, closed)) return std::nullopt;
  return body;
}

std::optional<ztproto::BaseMsg> TestClient::Read(int timeoutMs) {
  std::optional<std::string> body = ReadFrame(timeoutMs);
  if (!body) return std::nullopt;
  ztproto::BaseMsg msg;
  if (!msg.ParseFromString(*body)) return std::nullopt;
  return msg;
}

// Both ids must match. Skipped envelopes are gone: waiting for the second of two answers first
// loses the first. A frame that does not parse ends the wait at once.
std::optional<ztproto::BaseMsg> TestClient::ReadFor(uint64_t reqId, int msgId, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    std::optional<ztproto::BaseMsg> msg = Read(static_cast<int>(left));
    if (!msg) return std::nullopt;
    if (msg->head().reqid() == reqId && msg->head().msgid() == msgId) return msg;
  }
}

// Polls in slices of 50 ms, so it may overrun the time by about one slice. A reset connection
// counts as closed, and peerClosed_ is left unchanged.
bool TestClient::ClosedWithin(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
    if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
  return false;
}

bool TestClient::SilentFor(uint64_t reqId, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return true;
    std::optional<ztproto::BaseMsg> msg = Read(static_cast<int>(left));
    // Nothing read means the time is up or the connection closed; either way no answer came.
    if (!msg) return true;
    if (msg->head().reqid() == reqId) return false;
  }
}

// The result may run past the wanted text, as whole chunks are appended. The search covers this
// call's bytes only, so a text split between two calls is not found. Once the server has closed,
// later calls return an empty string at once.
std::string TestClient::ReadRaw(int timeoutMs, const std::string& until) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  char buf[65536];
  while (!peerClosed_ && (until.empty() || got.find(until) == std::string::npos)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      peerClosed_ = true;
      break;
    }
    got.append(buf, static_cast<size_t>(r));
  }
  return got;
}

// Closes only the sending half: the server sees the end of the input while its answer can still be
// read.
void TestClient::ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

bool ParseInner(const ztproto::BaseMsg& msg, google::protobuf::MessageLite& out) {
  // Missing required fields give false here without the error log that ParseFromString writes.
  // After false, out may hold part of the message.
  return out.ParsePartialFromString(msg.body().msgdata()) && out.IsInitialized();
}

}  // namespace simtest
