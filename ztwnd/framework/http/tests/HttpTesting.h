// Peers for the HTTP tests: the simulator's web side in-process, a loopback
// listener that never answers, a port nobody listens on, gzip bytes, and an
// HTTPS server (Python) with a CA and certificates made by openssl for the
// test. Test code only; one thread per helper.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/Simulator.h"

namespace zt_http_test {

// A proxy of the developer's must not stand between a client and loopback.
void KeepProxyOffLoopback();

// The in-process simulator with its web side on a free port (and the proxy
// kept off loopback); null, with the reason, when it cannot start.
std::unique_ptr<ztsim::Simulator> StartWebSimulator(std::string& error);

// The simulator with its web side on a free port.
class SimWebTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::wstring Url(const std::string& path) const;
  // Every request for the path gets this status and body.
  void Answer(const std::string& path, int status, const std::string& body);
  // Every request for the path gets these bytes as the whole reply, then a close.
  void AnswerRaw(const std::string& path, const std::string& reply);
  // The newest request the web side took in whole.
  ztsim::http::WebRequest LastRequest() const;

  std::unique_ptr<ztsim::Simulator> sim_;
};

// A listener on 127.0.0.1 that never accepts: the kernel completes the
// connections, nobody reads or answers them.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int Port() const { return port_; }
  std::wstring Url(const std::string& path) const;
  // Whether a connection has come in.
  bool Connected() const;
  // Closes the listener: the waiting connections are reset.
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port with no listener (connections are refused).
int RefusedPort();

std::string Gzip(const std::string& bytes);

// "HTTP/1.1 <status line>" with the headers and the body, as one reply.
std::string RawReply(const std::string& statusLine, const std::vector<std::string>& headers, const std::string& body);

// One HTTPS listener per certificate: [0] signed by the test CA for
// 127.0.0.1 and localhost, [1] self-signed for 127.0.0.1 and localhost,
// [2] signed by the test CA for another host. Every GET gets "secure ok".
class HttpsServers {
 public:
  enum Which { kTrusted = 0, kSelfSigned = 1, kOtherHost = 2 };

  // Makes the CA and certificates in `folder` and starts the server.
  explicit HttpsServers(const std::string& folder);
  ~HttpsServers();
  HttpsServers(const HttpsServers&) = delete;
  HttpsServers& operator=(const HttpsServers&) = delete;

  bool Ready() const { return ports_.size() == 3; }
  const std::string& CaFile() const { return caFile_; }
  std::wstring Url(Which which, const std::string& host) const;

 private:
  std::string caFile_;
  std::vector<int> ports_;
  pid_t pid_ = -1;
  int stdinFd_ = -1;  // closing it ends the server
};

}  // namespace zt_http_test
