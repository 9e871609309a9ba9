// The two front ends run in the test process against real ZeroMQ and TCP
// peers: what happens at their limits (full queues, busy ports, repeated
// addresses, failing accepts) and when clients go away.
#include <gtest/gtest.h>

#include <atomic>

#include "indicator/net/ZmqNet.h"
#include "indicator/netsdk/tcp/DownNetTcp.h"
#include "indicator/tests/ServiceTestSupport.h"

namespace {

using namespace ds_test;

std::string PortOf(const std::string& endpoint) { return endpoint.substr(endpoint.rfind(':') + 1); }

TEST(ZmqNetTest, ABusyPortFailsCleanlyAndTheFirstServiceGoesOn) {
  net::ZmqNet first;
  ASSERT_FALSE(first.Init("0"));
  net::ZmqNet second;
  EXPECT_TRUE(second.Init(PortOf(first.Endpoint())));
  second.UnInit();

  Dealer dealer(first.Endpoint());
  dealer.Send("ping");
  net::NetData in;
  utils::StopSignal never;
  ASSERT_TRUE(WaitUntil([&] { return first.GetRecvChan().TryPop(in); }));
  EXPECT_EQ(in.Data, "ping");
  first.GetSendChan().Push(net::NetData{in.Addr, "pong"}, never);
  EXPECT_EQ(dealer.Receive(), "pong");
}

// With the receive queue full the network task still sends every reply, so
// request tasks waiting for room on the send queue always get it.
TEST(ZmqNetTest, FullQueuesNeverStopTheReplies) {
  net::ZmqNet net;
  ASSERT_FALSE(net.Init("0"));
  auto& recv = net.GetRecvChan();
  Dealer dealer(net.Endpoint());
  constexpr int kRequests = 700, kReplies = 600;
  for (int i = 0; i < kRequests; ++i) dealer.Send("r" + std::to_string(i));
  ASSERT_TRUE(WaitUntil([&] { return recv.Full(); }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(recv.Size(), net::ZmqNet::kQueueCapacity);

  net::NetData first;
  ASSERT_TRUE(recv.TryPop(first));
  utils::StopSignal giveUp;
  std::thread watchdog([&] {
    if (!giveUp.WaitFor(10s)) giveUp.Close();
  });
  int pushed = 0;
  for (int i = 0; i < kReplies; ++i) pushed += net.GetSendChan().Push(net::NetData{first.Addr, "a"}, giveUp);
  giveUp.Close();
  watchdog.join();
  EXPECT_EQ(pushed, kReplies);
  int replies = 0;
  while (replies < kReplies && dealer.Receive()) ++replies;
  EXPECT_EQ(replies, kReplies);

  // The requests ZeroMQ held meanwhile come through once there is room.
  int received = 1;
  net::NetData in;
  WaitUntil([&] {
    while (recv.TryPop(in)) ++received;
    return received == kRequests;
  });
  EXPECT_EQ(received, kRequests);
}

class TcpFrontEndTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(net.Init("")); }

  // The next item of the receive queue.
  std::optional<netsdk::NetData> Next(std::chrono::milliseconds timeout = 5000ms) {
    netsdk::NetData item;
    if (!WaitUntil([&] { return net.GetRecvChan().TryPop(item); }, timeout)) return std::nullopt;
    return item;
  }

  LogCapture log;
  netsdk::tcp::DownNet_TCP net;
};

TEST_F(TcpFrontEndTest, RepliesGoToTheAddressesNamedAndFlagTwoCloses) {
  TcpClient client(net.ListenAddr());
  ASSERT_TRUE(client.Write(TcpClient::Frame("hello")));
  const auto in = Next();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Addr, std::vector<std::string>{client.LocalAddr()});
  EXPECT_EQ(in->NetFlag, netsdk::kNetData);
  EXPECT_EQ(in->Data, "hello");

  utils::StopSignal never;
  net.GetSendChan().Push(netsdk::NetData{{"127.0.0.1:1", client.LocalAddr()}, netsdk::kNetData, "back"}, never);
  EXPECT_EQ(client.ReadFrame(), "back");
  net.GetSendChan().Push(netsdk::NetData{{client.LocalAddr()}, netsdk::kNetClose, {}}, never);
  EXPECT_TRUE(client.WaitClosed());
}

TEST_F(TcpFrontEndTest, AClosingClientGivesOneNoticeAndItsTasksEnd) {
  std::string addr;
  {
    TcpClient client(net.ListenAddr());
    addr = client.LocalAddr();
    ASSERT_TRUE(client.Write(TcpClient::Frame("x")));
    ASSERT_TRUE(Next());
  }
  const auto notice = Next();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->NetFlag, netsdk::kNetClosed);
  EXPECT_EQ(notice->Addr, std::vector<std::string>{addr});
  EXPECT_TRUE(log.WaitFor("downnetrecv exit " + addr));
  EXPECT_TRUE(log.WaitFor("downnetsend exit " + addr));
  EXPECT_TRUE(net.copyconnects().empty());
  EXPECT_FALSE(Next(200ms));
}

// A connection from an address that is still registered is closed at once
// rather than left open unserved.
TEST_F(TcpFrontEndTest, AConnectionFromARegisteredAddressIsClosed) {
  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  socklen_t len = sizeof local;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &len);
  const std::string addr = "127.0.0.1:" + std::to_string(ntohs(local.sin_port));
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_TRUE(net.addconnect(addr, pair[0]).second);

  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(static_cast<uint16_t>(std::stoi(PortOf(net.ListenAddr()))));
  ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
  pollfd p{sock, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  char c;
  EXPECT_LE(::recv(sock, &c, 1, 0), 0);
  EXPECT_TRUE(log.WaitFor("address already served, connection closed : " + addr));
  EXPECT_TRUE(net.findconnect(addr).second);
  ::close(sock);
  ::close(pair[1]);
}

// The listener's descriptor, found by its address.
int ListenerFd(const std::string& addr) {
  for (int fd = 0; fd < 4096; ++fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    int listening = 0;
    socklen_t optLen = sizeof listening;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) continue;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) != 0 || !listening) continue;
    char host[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &sa.sin_addr, host, sizeof host);
    if (std::string(host) + ":" + std::to_string(ntohs(sa.sin_port)) == addr) return fd;
  }
  return -1;
}

// A listener that keeps failing (here shut down under the task's feet) makes
// every accept fail at once: the task pauses between tries instead of
// spinning, and still stops when asked.
TEST_F(TcpFrontEndTest, FailingAcceptsBackOff) {
  const int fd = ListenerFd(net.ListenAddr());
  ASSERT_GE(fd, 0);
  ::shutdown(fd, SHUT_RDWR);
  ASSERT_TRUE(log.WaitFor("Accept() failed."));
  std::this_thread::sleep_for(500ms);
  const size_t failures = log.Count("Accept() failed.");
  EXPECT_GE(failures, 2u);
  EXPECT_LE(failures, 8u);
  net.UnInit();
  EXPECT_TRUE(log.Has("netlisten exit.."));
}

// A flood from one client fills the receive queue to its capacity and no
// further; stopping with the queue full and clients connected still ends.
TEST_F(TcpFrontEndTest, AFloodStopsAtTheQueueAndUnInitStillEnds) {
  TcpClient flood(net.ListenAddr()), idle(net.ListenAddr());
  std::string frames;
  for (int i = 0; i < 1200; ++i) frames += TcpClient::Frame("f");
  ASSERT_TRUE(flood.Write(frames));
  ASSERT_TRUE(WaitUntil([&] { return net.GetRecvChan().Full(); }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(net.GetRecvChan().Size(), netsdk::tcp::DownNet_TCP::kRecvCapacity);
  net.UnInit();
  EXPECT_TRUE(flood.WaitClosed());
  EXPECT_TRUE(idle.WaitClosed());
  EXPECT_TRUE(log.Has("DownNet_TCP UnInit Done"));
}

}  // namespace
