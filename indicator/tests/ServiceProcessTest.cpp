// The built program, started as the client starts it (its folder as the
// current directory, its config.json and log configuration there), driven
// by real DEALER and TCP clients; its exits for each way of ending.
#include <gtest/gtest.h>

#include <set>

#include "indicator/indicate/Handlers.h"
#include "indicator/tests/ServiceTestSupport.h"

namespace {

using namespace ds_test;

// Forty K-lines, enough for the KDJ set of 9, 3, 3 and for the small MA windows used here. Only
// `n` varies, so requests that differ in it ask for different MA values, and a reply paired with
// the wrong request shows in its bytes.
ztproto::IndiReq SmallRequest(int64_t n = 5) {
  ztproto::IndiReq req;
  *req.mutable_srcdata() = MakeKLines(40);
  req.add_types(ztproto::MA);
  req.add_types(ztproto::KDJ);
  req.add_ma()->set_n(n);
  auto* kdj = req.add_kdj();
  kdj->set_n(9);
  kdj->set_m1(3);
  kdj->set_m2(3);
  return req;
}

// gtest builds the fixture anew for each test, so each has its own process, folder, ports and log,
// and log counts see one test's lines only. Every test also ends with a check that the service
// still shuts down with status 0 after what was done to it.
class RunningService : public testing::Test {
 protected:
  void SetUp() override {
    // Start returns right after the fork. The two calls below poll the log for the bound
    // addresses, which both makes the test wait until the service is ready and finds the ports,
    // since port 0 in the default configuration leaves their choice to the system.
    service.Start();
    zmq = service.ZmqEndpoint();
    tcp = service.TcpAddr();
    ASSERT_FALSE(zmq.empty()) << service.Log();
    ASSERT_FALSE(tcp.empty()) << service.Log();
  }
  void TearDown() override {
    // A successful WaitExit also forgets the pid; if the process has not ended in time, the
    // destructor of ServiceProcess kills it.
    service.Signal(SIGINT);
    EXPECT_EQ(service.WaitExit(), 0);
  }

  ServiceProcess service;
  std::string zmq, tcp;
};

TEST_F(RunningService, InterleavedDealersEachGetOnlyTheirOwnReplies) {
  Dealer a(zmq), b(zmq);
  // Sets, because replies may come in another order than the requests. The id ranges, 1001 to 1030
  // and 2001 to 2030, do not overlap, so a reply sent to the wrong peer cannot pass unnoticed.
  std::set<uint64_t> sentA, sentB;
  for (uint64_t i = 1; i <= 30; ++i) {
    a.Send(Envelope(1000 + i, SmallRequest(1 + i % 7)));
    sentA.insert(1000 + i);
    b.Send(Envelope(2000 + i, SmallRequest(1 + i % 5)));
    sentB.insert(2000 + i);
  }
  for (auto* peer : {&a, &b}) {
    std::set<uint64_t> got;
    for (int i = 0; i < 30; ++i) {
      const auto bytes = peer->Receive();
      ASSERT_TRUE(bytes);
      const auto reply = DecodeReply(*bytes);
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->msg.head().msgid(), ztproto::Msg_IndiRsp);
      got.insert(reply->msg.head().reqid());
    }
    // Thirty receives that fill a set of thirty ids also rule out duplicates; the short wait after
    // this catches a surplus reply.
    EXPECT_EQ(got, peer == &a ? sentA : sentB);
    EXPECT_FALSE(peer->Receive(100ms));
  }
}

// Each request shape over ZeroMQ gets the reply the request road gives it
// in process, or none at all.
TEST_F(RunningService, PackingCasesOverZeroMQ) {
  ztproto::IndiReq empty;
  *empty.mutable_srcdata() = MakeKLines(10);
  ztproto::IndiReq noSet = empty;
  noSet.add_types(ztproto::MA);
  ztproto::IndiReq twoSets = noSet;
  twoSets.add_ma()->set_n(5);
  twoSets.add_ma()->set_n(0);
  ztproto::IndiReq tooShort;
  *tooShort.mutable_srcdata() = MakeKLines(2);
  tooShort.add_types(ztproto::MA);
  tooShort.add_ma()->set_n(3);
  ztproto::IndiReq twice = twoSets;
  twice.add_types(ztproto::MA);
  // Appended after serialization: a protobuf parser reads bytes added to a serialized message as
  // further fields of the same message.
  const std::string unknownType = twoSets.SerializeAsString() + std::string("\x08\x63", 2);
  ztproto::IndiReq noSrc;
  noSrc.add_types(ztproto::MA);
  noSrc.add_ma()->set_n(5);

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty Types", Envelope(11, empty)},
      {"no Ma set", Envelope(12, noSet)},
      {"sets 5 and 0", Envelope(13, twoSets)},
      {"too few closes", Envelope(14, tooShort)},
      {"MA twice", Envelope(15, twice)},
      {"MsgID 5", Envelope(16, twoSets.SerializeAsString(), ztproto::Msg_IndiReq)},
      {"all fifteen", Envelope(17, FifteenIndicators(1000))},
      {"unknown type", Envelope(18, unknownType)},
      {"no SrcData", Envelope(19, noSrc.SerializePartialAsString())},
      {"not an envelope", "garbage!"},
  };
  Dealer dealer(zmq);
  // Sent after each case so that a request without a reply need not be proved by a long silence.
  // Its id 99 is used by no case, so its reply can be told from the others by its bytes.
  const std::string sentinel = Envelope(99, empty);
  for (const auto& [what, request] : cases) {
    SCOPED_TRACE(what);
    // Computed in the test's own process by the same handler code; it is empty when the request
    // gets no reply, and then only the sentinel's reply is awaited.
    const std::optional<std::string> expected = indicate::ServeRequest(request);
    dealer.Send(request);
    dealer.Send(sentinel);
    std::optional<std::string> reply, last;
    // The four request tasks may answer the two in either order.
    for (int i = 0; i < (expected ? 2 : 1); ++i) {
      auto got = dealer.Receive();
      ASSERT_TRUE(got);
      (*got == *indicate::ServeRequest(sentinel) ? last : reply) = got;
    }
    EXPECT_TRUE(last);
    EXPECT_EQ(reply, expected);
    // The sentinel may overtake the request, so an unwanted reply could still be on its way when
    // the loop ends.
    EXPECT_FALSE(dealer.Receive(50ms));
  }
}

TEST_F(RunningService, TcpRepliesCarryTheRequestIdInOrder) {
  TcpClient client(tcp);
  // Two frames in one write, then one frame a byte at a time.
  ASSERT_TRUE(
      client.Write(TcpClient::Frame(Envelope(1, SmallRequest(3))) + TcpClient::Frame(Envelope(2, SmallRequest(4)))));
  const std::string third = TcpClient::Frame(Envelope(3, SmallRequest(5)));
  // The service has to assemble the four-byte length and the body from pieces that may arrive in
  // separate reads.
  for (char c : third) ASSERT_TRUE(client.Write(std::string(1, c)));
  for (uint64_t id : {1, 2, 3}) {
    const auto bytes = client.ReadFrame();
    ASSERT_TRUE(bytes) << id;
    const auto reply = DecodeReply(*bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->msg.head().reqid(), id);
    EXPECT_EQ(reply->msg.head().msgid(), ztproto::Msg_IndiRsp);
    // The window is rebuilt from the id: ids 1, 2 and 3 were sent with windows 3, 4 and 5.
    EXPECT_EQ(*bytes, indicate::ServeRequest(Envelope(id, SmallRequest(2 + id))));
  }
}

// A request padded (in the head's Sender) to exactly `size` bytes.
std::string EnvelopeOfSize(uint64_t id, size_t size) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(id);
  msg.mutable_body()->set_msgdata(SmallRequest().SerializeAsString());
  const size_t bare = msg.ByteSizeLong();
  // A first guess, put right by the loops below: the 4 stands for the tag and length of Sender,
  // but the head's own length prefix grows as well (one byte below 128, three from 16384 on).
  // `size` must exceed `bare` + 4, or the unsigned subtraction wraps.
  size_t pad = size - bare - 4;
  msg.mutable_head()->set_sender(std::string(pad, 's'));
  while (msg.ByteSizeLong() > size) msg.mutable_head()->mutable_sender()->pop_back();
  while (msg.ByteSizeLong() < size) msg.mutable_head()->mutable_sender()->push_back('s');
  return msg.SerializeAsString();
}

TEST_F(RunningService, FrameLengthsOutsideOneTo65535DropTheClient) {
  const std::string max = EnvelopeOfSize(7, 65535);
  ASSERT_EQ(max.size(), 65535u);
  {
    TcpClient client(tcp);
    ASSERT_TRUE(client.Write(TcpClient::Frame(max)));
    const auto reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(DecodeReply(*reply)->msg.head().reqid(), 7u);
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"length 0", TcpClient::Header(0)},
      {"length 65536", TcpClient::Frame(EnvelopeOfSize(8, 65536))},
      {"negative length", TcpClient::Header(0x80000000u) + "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TcpClient client(tcp);
    // The log names a client by this address, so each case matches only its own lines.
    const std::string addr = client.LocalAddr();
    ASSERT_TRUE(client.Write(c.bytes));
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_TRUE(service.WaitLog("request size too long " + addr));
    EXPECT_TRUE(service.WaitLog("Recv req from addr : " + addr + ",flag=1"));
    // Counted only after WaitLog has seen the line, otherwise the count could be taken before it
    // was written.
    EXPECT_EQ(service.LogCount("Recv req from addr : " + addr + ",flag=1"), 1u);
    EXPECT_EQ(service.LogCount("Recv req from addr : " + addr + ",flag=0"), 0u);
  }
}

// A client that sends but never reads is dropped once its waiting replies
// reach their limit (150, or its share of the bytes) and another arrives;
// the service goes on serving others.
TEST_F(RunningService, ASlowClientIsDroppedAtItsQueueLimit) {
  // The small receive buffer makes the replies back up in the service sooner.
  TcpClient slow(tcp, 4096);
  ztproto::IndiReq big;
  *big.mutable_srcdata() = MakeKLines(1000);
  big.add_types(ztproto::MA);
  for (int n = 1; n <= 8; ++n) big.add_ma()->set_n(n);
  const std::string frame = TcpClient::Frame(Envelope(5, big));
  constexpr int kRequests = 400;  // ~150 KB replies: far more than the socket buffers hold
  // Write fails once the service has dropped the connection, which may happen before all requests
  // are sent.
  for (int i = 0; i < kRequests && slow.Write(frame); ++i) {
  }
  ASSERT_TRUE(service.WaitLog("send chan is full disconect " + slow.LocalAddr(), 30000ms));
  int replies = 0;
  while (slow.ReadFrame(2000ms)) ++replies;
  // What was already in the socket buffers can still be read, but more than 150 of the 400
  // requests must have stayed unanswered.
  EXPECT_LT(replies, kRequests - 150);

  // Answered once the task has worked through the requests queued before it.
  TcpClient other(tcp);
  ASSERT_TRUE(other.Write(TcpClient::Frame(Envelope(6, SmallRequest()))));
  EXPECT_TRUE(other.ReadFrame(60000ms));
}

TEST(ServiceExitTest, VersionLogsAndEndsWithoutReadingTheConfiguration) {
  ServiceProcess service("");
  service.Start({"-version"});
  EXPECT_EQ(service.WaitExit(), 0);
  EXPECT_TRUE(service.LogHas("INFO main\n"));
  EXPECT_TRUE(service.LogHas("INFO 0.1.3\n"));
  // The log is read after the exit, so a line missing here was never written.
  EXPECT_FALSE(service.LogHas("Indicator Init"));
  EXPECT_EQ(service.Stdout() + service.Stderr(), "");
}

TEST(ServiceExitTest, WithoutAConfigurationItEndsWithStatusZeroUnbound) {
  ServiceProcess service("");
  service.Start();
  // The status is 0 for a failed start too, so only the log lines tell it from a normal end.
  EXPECT_EQ(service.WaitExit(), 0);
  EXPECT_TRUE(service.LogHas("ERROR indicfg::OnInit jsonParser "));
  EXPECT_TRUE(service.LogHas("ERROR Indicator LoadConfig error, "));
  EXPECT_TRUE(service.LogHas("ERROR indicator.Init error, error message:"));
  EXPECT_TRUE(service.LogHas("INFO Indicator Uninit Done!"));
  EXPECT_FALSE(service.LogHas("ZmqNet::Init"));
}

// Nesting deep enough to overflow a recursive parser's stack (150,000
// levels did).
TEST(ServiceExitTest, ADeeplyNestedConfigurationEndsTheStartWithoutACrash) {
  ServiceProcess service(std::string(200000, '['));
  service.Start();
  // A crash would end the process by a signal, for which WaitExit gives no status, and the
  // comparison with 0 fails.
  EXPECT_EQ(service.WaitExit(30000ms), 0);
  EXPECT_TRUE(service.LogHas("ERROR Indicator LoadConfig error, "));
}

TEST(ServiceExitTest, AnEmptyConfigurationOptionStopsTheStart) {
  // This folder does hold a usable config.json, so it is the option that stops the start, not a
  // missing file.
  ServiceProcess service;
  service.Start({"-f", ""});
  EXPECT_EQ(service.WaitExit(), 0);
  EXPECT_TRUE(service.LogHas("ERROR No CommandLine Param"));
  EXPECT_FALSE(service.LogHas("ZmqNet::Init"));
}

TEST(ServiceExitTest, ALogConfigurationThatCannotBeLoadedEndsWithStatusOne) {
  for (const char* content : {"", "log4cpp.rootCategory=DEBUG, A\nlog4cpp.appender.A=NoSuchAppender\n"}) {
    ServiceProcess service;
    // The constructor has already written a working log configuration, which must be replaced or
    // removed before Start.
    if (*content) zt_test::WriteFile(service.Dir() + "dataservice_log.properties", content);
    else std::remove((service.Dir() + "dataservice_log.properties").c_str());
    service.Start();
    EXPECT_EQ(service.WaitExit(), 1);
    EXPECT_NE(service.Stderr().find("dataservice_log.properties"), std::string::npos);
  }
}

TEST(ServiceExitTest, InterruptAndTerminateEndWithStatusZero) {
  for (int sig : {SIGINT, SIGTERM}) {
    ServiceProcess service;
    service.Start();
    // Waiting for the bound endpoint keeps the signal from arriving during startup, when its
    // default action could still kill the process.
    ASSERT_FALSE(service.ZmqEndpoint().empty());
    service.Signal(sig);
    EXPECT_EQ(service.WaitExit(), 0);
    EXPECT_TRUE(service.LogHas("INFO Receive ctrl-c"));
    EXPECT_TRUE(service.LogHas("INFO Indicator Uninit Done!"));
  }
}

// Unknown options never stop it, and nothing is printed.
TEST(ServiceExitTest, StartsFromTheNamedConfigurationWithStrayOptions) {
  ServiceProcess service("");
  zt_test::WriteFile(service.Dir() + "other.json", R"({"Net":{"Port":"0"}})");
  service.Start({"-f", "other.json", "-x", "5", "-y", "-z=1"});
  ASSERT_FALSE(service.ZmqEndpoint().empty()) << service.Log();
  // No Tcpport: the system chooses the TCP port.
  EXPECT_FALSE(service.TcpAddr().empty());
  service.Signal(SIGINT);
  EXPECT_EQ(service.WaitExit(), 0);
  // Read after the exit, so that output written during shutdown counts as well.
  EXPECT_EQ(service.Stdout() + service.Stderr(), "");
}

}  // namespace
