// The two front ends run in the test process against real ZeroMQ and TCP
// peers: what happens at their limits (full queues, byte budgets, busy
// ports, repeated addresses, failing accepts, too many clients, frames left
// half sent) and when clients go away.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <set>

#include "indicator/indicate/Indicator.h"
#include "indicator/net/ZmqNet.h"
#include "indicator/netsdk/tcp/DownNetTcp.h"
#include "indicator/tests/ServiceTestSupport.h"
#include "indicator/utils/LaxFlagSet.h"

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

// A peer that does not read holds at most its share of replies in ZeroMQ;
// further ones are refused and another peer is served as before.
TEST(ZmqNetTest, RepliesToAPeerThatDoesNotReadStopAtItsShare) {
  LogCapture log;
  utils::ServiceLimits limits;
  limits.perPeer = 1 << 20;
  limits.stall = 100ms;
  net::ZmqNet net;
  net.UseLimits(&limits);
  ASSERT_FALSE(net.Init("0"));
  zmq::context_t ctx;
  zmq::socket_t deaf(ctx, zmq::socket_type::dealer);
  deaf.set(zmq::sockopt::linger, 0);
  deaf.set(zmq::sockopt::rcvhwm, 1);
  deaf.set(zmq::sockopt::rcvbuf, 4096);
  deaf.connect(net.Endpoint());
  deaf.send(zmq::str_buffer("deaf"), zmq::send_flags::none);
  Dealer reader(net.Endpoint());
  reader.Send("reader");
  net::NetData first, second;
  ASSERT_TRUE(WaitUntil([&] { return net.GetRecvChan().TryPop(first); }));
  ASSERT_TRUE(WaitUntil([&] { return net.GetRecvChan().TryPop(second); }));
  if (first.Data != "deaf") std::swap(first, second);
  const std::string deafId = first.Addr;
  utils::StopSignal never;
  const std::string reply(256 << 10, 'r');
  for (int i = 0; i < 200 && !net.Refuses(deafId); ++i) {
    net.GetSendChan().Push(net::NetData{deafId, reply}, never);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(net.Refuses(deafId));
  net.GetSendChan().Push(net::NetData{deafId, reply}, never);
  ASSERT_TRUE(log.WaitFor("reply of 262144 bytes to addr "));
  EXPECT_LE(net.HeldFor(deafId), 4 * limits.perPeer + reply.size() + net::ZmqNet::kHeldOverhead);

  const std::string& readerId = second.Addr;
  net.GetSendChan().Push(net::NetData{readerId, "answer"}, never);
  EXPECT_EQ(reader.Receive(), "answer");
  // Once the peer goes, what ZeroMQ held for it is given back.
  deaf.close();
  EXPECT_TRUE(WaitUntil([&] { return net.HeldFor(deafId) == 0 && limits.sending.Used() == 0; }, 10000ms));
}

// Requests beyond the budget wait in ZeroMQ until the tasks give bytes back.
TEST(ZmqNetTest, RequestsWaitWhileTheBudgetIsFull) {
  utils::ServiceLimits limits;
  limits.requests.SetLimit(1000);
  net::ZmqNet net;
  net.UseLimits(&limits);
  ASSERT_FALSE(net.Init("0"));
  Dealer dealer(net.Endpoint());
  for (int i = 0; i < 10; ++i) dealer.Send(std::string(300, static_cast<char>('a' + i)));
  ASSERT_TRUE(WaitUntil([&] { return net.GetRecvChan().Size() == 4; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(net.GetRecvChan().Size(), 4u);
  int taken = 0;
  net::NetData item;
  while (taken < 10 && WaitUntil([&] { return net.GetRecvChan().TryPop(item); })) {
    EXPECT_EQ(item.Data, std::string(300, static_cast<char>('a' + taken)));
    limits.requests.Release(item.Data.size());
    ++taken;
  }
  EXPECT_EQ(taken, 10);
}

// A request with none behind it wakes no other caller of Take. One that
// comes while its taker is busy is not lost: it goes to the taker's next
// Take, or, once the busy taker looks (HandOffIfWaiting), to a caller
// already waiting, while the first is still busy.
TEST(ZmqNetTest, ARequestThatComesWhileItsWatcherIsBusyIsTakenUp) {
  net::ZmqNet net;
  ASSERT_FALSE(net.Init("0"));
  Dealer dealer(net.Endpoint());
  utils::StopSignal never;
  net::NetData in;
  dealer.Send("alone");
  ASSERT_TRUE(net.Take(in, never, 5s));
  EXPECT_EQ(in.Data, "alone");
  dealer.Send("meanwhile");
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(net.Take(in, never, 5s));
  EXPECT_EQ(in.Data, "meanwhile");

  std::atomic<bool> firstTaken{false}, secondTaken{false}, secondWhileBusy{false};
  auto task = [&] {
    net::NetData item;
    if (!net.Take(item, never, 10s)) return;
    if (item.Data == "second") {
      secondTaken = true;
      return;
    }
    firstTaken = true;
    // Busy with the first: it only looks now and then.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!secondTaken && std::chrono::steady_clock::now() < end) {
      net.HandOffIfWaiting();
      std::this_thread::sleep_for(1ms);
    }
    secondWhileBusy = secondTaken.load();
  };
  std::thread one(task), two(task);
  std::this_thread::sleep_for(50ms);  // both wait in Take, one of them watching
  dealer.Send("first");
  ASSERT_TRUE(WaitUntil([&] { return firstTaken.load(); }));
  dealer.Send("second");
  one.join();
  two.join();
  EXPECT_TRUE(secondWhileBusy);
  net.UnInit();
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

// ---- limits

// The threads of this process.
long Threads() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

// A front end of its own with limits set before it opens.
class TcpLimitsTest : public testing::Test {
 protected:
  void Open(size_t maxClients, std::chrono::milliseconds frameTimeout) {
    net.UseLimits(&limits, maxClients, frameTimeout);
    ASSERT_FALSE(net.Init(""));
  }
  std::optional<netsdk::NetData> Next(std::chrono::milliseconds timeout = 5000ms) {
    netsdk::NetData item;
    if (!WaitUntil([&] { return net.GetRecvChan().TryPop(item); }, timeout)) return std::nullopt;
    return item;
  }

  LogCapture log;
  utils::ServiceLimits limits;
  netsdk::tcp::DownNet_TCP net;
};

TEST_F(TcpLimitsTest, ClientsBeyondTheCapAreClosedAtOnce) {
  Open(3, 10s);
  std::vector<std::unique_ptr<TcpClient>> served;
  for (int i = 0; i < 3; ++i) {
    served.push_back(std::make_unique<TcpClient>(net.ListenAddr()));
    ASSERT_TRUE(log.WaitFor("accept client : ", static_cast<size_t>(i + 1)));
  }
  TcpClient refused(net.ListenAddr());
  EXPECT_TRUE(refused.WaitClosed());
  EXPECT_TRUE(log.WaitFor("too many clients (3), connection refused : " + refused.LocalAddr()));
  // The served ones are still served; one leaving makes room for the next.
  ASSERT_TRUE(served[0]->Write(TcpClient::Frame("a")));
  ASSERT_TRUE(Next());
  served.pop_back();
  ASSERT_TRUE(log.WaitFor("downnetrecv exit "));
  TcpClient next(net.ListenAddr());
  ASSERT_TRUE(next.Write(TcpClient::Frame("b")));
  std::optional<netsdk::NetData> item;
  while ((item = Next()) && item->Data != "b") {
  }
  EXPECT_TRUE(item);
}

// A frame begun must be complete within the time-out; a client that sends
// nothing is not hurried.
TEST_F(TcpLimitsTest, AFrameLeftHalfSentDropsItsClient) {
  Open(8, 300ms);
  TcpClient idle(net.ListenAddr()), half(net.ListenAddr());
  ASSERT_TRUE(half.Write(TcpClient::Header(100) + "0123456789"));
  EXPECT_TRUE(half.WaitClosed(3000ms));
  const auto notice = Next();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->NetFlag, netsdk::kNetClosed);
  EXPECT_EQ(notice->Addr, std::vector<std::string>{half.LocalAddr()});
  EXPECT_TRUE(log.Has("frame of " + half.LocalAddr() + " not complete after 300 ms, client dropped"));
  // The idle client outlived the time-out and is still served.
  ASSERT_TRUE(idle.Write(TcpClient::Frame("late")));
  const auto data = Next();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Data, "late");
}

TEST_F(TcpLimitsTest, ClientsCostNoThreads) {
  Open(200, 10s);
  const long before = Threads();
  std::vector<std::unique_ptr<TcpClient>> clients;
  for (int i = 0; i < 150; ++i) {
    clients.push_back(std::make_unique<TcpClient>(net.ListenAddr()));
    clients.back()->Write(TcpClient::Header(1000) + "x");
  }
  ASSERT_TRUE(log.WaitFor("rundownnet recv ", 150));
  EXPECT_EQ(Threads(), before);
}

// A client is read only while the requests have room: frames wait in its
// connection until the tasks give their bytes back.
TEST_F(TcpLimitsTest, ReadingWaitsForRoomAmongTheRequests) {
  limits.requests.SetLimit(1000);
  Open(8, 10s);
  TcpClient client(net.ListenAddr());
  std::string frames;
  for (int i = 0; i < 10; ++i) frames += TcpClient::Frame(std::string(300, static_cast<char>('a' + i)));
  ASSERT_TRUE(client.Write(frames));
  ASSERT_TRUE(WaitUntil([&] { return net.GetRecvChan().Size() == 4; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(net.GetRecvChan().Size(), 4u);  // 1,200 bytes: the fourth crossed the limit
  EXPECT_EQ(limits.requests.Used(), 1200u);
  int taken = 0;
  netsdk::NetData item;
  while (taken < 10 && WaitUntil([&] { return net.GetRecvChan().TryPop(item); })) {
    EXPECT_EQ(item.Data, std::string(300, static_cast<char>('a' + taken)));
    limits.requests.Release(item.Data.size());
    ++taken;
  }
  EXPECT_EQ(taken, 10);
  EXPECT_EQ(limits.requests.Used(), 0u);
}

// A client whose replies pile up past its share is dropped, and the bytes
// its queue held are given back.
TEST_F(TcpLimitsTest, AClientThatDoesNotReadIsDroppedAtItsShare) {
  limits.perPeer = 256 << 10;
  limits.stall = 100ms;
  Open(8, 10s);
  TcpClient slow(net.ListenAddr(), 4096);
  ASSERT_TRUE(slow.Write(TcpClient::Frame("x")));
  const auto in = Next();
  ASSERT_TRUE(in);
  utils::StopSignal never;
  const std::string reply(64 << 10, 'r');
  for (int i = 0; i < 300 && !log.Has("send chan is full disconect " + slow.LocalAddr()); ++i) {
    net.GetSendChan().Push(netsdk::NetData{in->Addr, netsdk::kNetData, reply}, never);
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(log.WaitFor("send chan is full disconect " + slow.LocalAddr()));
  EXPECT_TRUE(log.WaitFor("downnetsend exit " + slow.LocalAddr()));
  EXPECT_TRUE(WaitUntil([&] { return limits.sending.Used() == 0; }));
}

// Who gets no further reply: a peer with nothing waiting never; one that
// holds its share and stopped reading, or four times it, or any that holds
// something while all together hold too much.
TEST(ServiceLimitsTest, WhoGetsNoFurtherReply) {
  utils::ServiceLimits limits;
  limits.perPeer = 100;
  limits.stall = 1s;
  limits.sending.SetLimit(1000);
  const struct {
    size_t waiting;
    std::chrono::milliseconds idle;
    bool refused;
  } rows[] = {{0, 10s, false}, {99, 10s, false},  {100, 999ms, false},
              {100, 1s, true}, {399, 0ms, false}, {400, 0ms, true}};
  for (const auto& r : rows)
    EXPECT_EQ(limits.Refuses(r.waiting, r.idle), r.refused) << r.waiting << " " << r.idle.count();
  limits.sending.Add(1000);
  EXPECT_TRUE(limits.Refuses(1, 0ms));
  EXPECT_FALSE(limits.Refuses(0, 0ms));
}

// The whole service in this process: once every reply is written, every
// byte it counted is given back.
TEST(ServiceLimitsTest, EveryByteCountedIsGivenBack) {
  utils::SetProcessArgs({"-f", R"({"Net":{"Port":"0","Tcpport":""}})"});
  indicate::Indicator service;
  ASSERT_FALSE(service.Init());
  ASSERT_NE(service.TcpNet(), nullptr);
  Dealer dealer(service.Net().Endpoint());
  TcpClient tcp(service.TcpNet()->ListenAddr());
  const ztproto::IndiReq req = FifteenIndicators(400);
  for (uint64_t id = 1; id <= 20; ++id) {
    dealer.Send(Envelope(id, req));
    ASSERT_TRUE(tcp.Write(TcpClient::Frame(Envelope(id, req))));
  }
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(dealer.Receive()) << i;
    ASSERT_TRUE(tcp.ReadFrame()) << i;
  }
  const utils::ServiceLimits& limits = service.Limits();
  EXPECT_GT(limits.requests.Peak(), 0u);
  EXPECT_GT(limits.sending.Peak(), 0u);
  EXPECT_TRUE(WaitUntil(
      [&] { return limits.requests.Used() == 0 && limits.replies.Used() == 0 && limits.sending.Used() == 0; }));
  service.Uninit();
}

// The request tasks read the socket themselves: a message of two frames is
// dropped whole, and every request around it is answered once.
TEST(ZmqServiceTest, AMessageOfTwoFramesIsDroppedAndTheOthersAnswered) {
  utils::SetProcessArgs({"-f", R"({"Net":{"Port":"0","Tcpport":""}})"});
  indicate::Indicator service;
  ASSERT_FALSE(service.Init());
  Dealer dealer(service.Net().Endpoint());
  const ztproto::IndiReq req = FifteenIndicators(50);
  std::set<uint64_t> sent;
  for (uint64_t id = 1; id <= 6; ++id) {
    const std::string dropped = Envelope(id, req);
    dealer.Socket().send(zmq::buffer(dropped), zmq::send_flags::sndmore);
    dealer.Socket().send(zmq::buffer(dropped), zmq::send_flags::none);
    dealer.Send(Envelope(100 + id, req));
    sent.insert(100 + id);
  }
  std::set<uint64_t> got;
  for (size_t i = 0; i < sent.size(); ++i) {
    const auto bytes = dealer.Receive();
    ASSERT_TRUE(bytes) << i;
    got.insert(DecodeReply(*bytes)->msg.head().reqid());
  }
  EXPECT_EQ(got, sent);
  EXPECT_FALSE(dealer.Receive(200ms));
  service.Uninit();
}

}  // namespace
