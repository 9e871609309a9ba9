// What the web side answers to requests no client should send, over raw
// sockets: every row gets its 4xx and a close, or just a close, and the
// server answers the next good request as before. Then peers that stall.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "sim/http/UpdateRelease.h"
#include "sim/http/tests/WebClient.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace {

std::string Upload(const std::string& fields) {
  return "POST /bugreport/upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n" + fields;
}

TEST(WebBadInputTest, RefusedRequestsGetTheirStatusAndAClose) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  const struct {
    const char* what;
    std::string bytes;
    const char* status;  // the start of the answer; empty: closed without one
    bool finish;         // the peer stops sending after the bytes
  } rows[] = {
      {"a request line over 8 KiB", "GET /web/" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
       "HTTP/1.1 414 ", false},
      {"a request line over 8 KiB without its end", "GET /" + std::string(20000, 'a'), "HTTP/1.1 414 ", false},
      {"header fields over 64 KiB", "GET /web/help.html HTTP/1.1\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 ", false},
      {"a body announced over 64 MiB", Upload("Content-Length: 67108865\r\n\r\n"), "HTTP/1.1 413 ", false},
      {"a chunk announced over 64 MiB", Upload("Transfer-Encoding: chunked\r\n\r\n4000001\r\n"), "HTTP/1.1 413 ",
       false},
      {"a length that is no number", Upload("Content-Length: abc\r\n\r\n"), "HTTP/1.1 400 ", false},
      {"two lengths that differ", Upload("Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"), "HTTP/1.1 400 ", false},
      {"a chunk size that is no number", Upload("Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"),
       "HTTP/1.1 400 ", false},
      {"a bad chunk end", Upload("Transfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n"), "HTTP/1.1 400 ", false},
      {"no request line", "\x01\x02 no http at all\r\n\r\n", "HTTP/1.1 400 ", false},
      {"a broken version", "GET /web/help.html HTTP/1\r\n\r\n", "HTTP/1.1 400 ", false},
      {"a body shorter than its length, then the close", Upload("Content-Length: 100\r\n\r\nabc"), "", true},
      {"headers cut off by the close", "GET /web/help.html HTTP/1.1\r\nHost:", "", true},
  };
  for (const auto& row : rows) {
    simtest::TestClient peer;
    ASSERT_TRUE(peer.Connect(sim->WebPort())) << row.what;
    peer.SendRaw(row.bytes);
    if (row.finish) peer.ShutdownWrite();
    const std::string answer = peer.ReadRaw(10000);
    EXPECT_TRUE(peer.PeerClosed()) << row.what;
    if (*row.status) {
      EXPECT_EQ(answer.rfind(row.status, 0), 0u) << row.what << ": " << answer.substr(0, 80);
    } else {
      EXPECT_EQ(answer, "") << row.what;
    }
    EXPECT_EQ(simtest::Fetch(sim->WebPort(), "GET", "/web/help.html").status, 200) << "after " << row.what;
  }
  // Within the limits everything passes: 8 KiB of request line, a long header.
  const std::string line = "/web/help.html?" + std::string(8000, 'q');
  EXPECT_EQ(simtest::Fetch(sim->WebPort(), "GET", line).status, 200);
  EXPECT_EQ(simtest::Fetch(sim->WebPort(), "GET", "/web/help.html", "", {{"X-Big", std::string(60000, 'a')}}).status,
            200);
}

TEST(WebBadInputTest, StalledPeersAreDroppedWhileOthersAreServed) {
  simtest::LogCapture log;
  ztsim::SimOptions options = simtest::TestOptions();
  options.webTimeoutMs = 300;
  auto sim = simtest::StartSim(options);

  // One asks for the full package many times over and never reads (more
  // than the sockets' buffers hold); one says nothing at all.
  constexpr int kAsks = 16;
  simtest::TestClient reader, silent;
  ASSERT_TRUE(reader.Connect(sim->WebPort(), 4096));
  ASSERT_TRUE(silent.Connect(sim->WebPort()));
  std::string asks;
  for (int i = 0; i < kAsks; ++i)
    asks += "GET /update/packages/ztclient-1.3.1.117-complete.pkg HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_TRUE(reader.SendRaw(asks));
  EXPECT_EQ(simtest::Fetch(sim->WebPort(), "GET", "/web/help.html").status, 200);

  ASSERT_TRUE(log.WaitFor("stalled; closed", 10000)) << log.Text();
  const std::string got = reader.ReadRaw(10000);
  EXPECT_TRUE(reader.PeerClosed());
  EXPECT_LT(got.size(), kAsks * ztsim::http::UpdateRelease::kCompleteSize);
  ASSERT_TRUE(log.WaitFor("idle; closed", 10000)) << log.Text();
  silent.ReadRaw(10000);
  EXPECT_TRUE(silent.PeerClosed());
  EXPECT_EQ(simtest::Fetch(sim->WebPort(), "GET", "/web/help.html").status, 200);
}

}  // namespace
