// The indicator link against a ROUTER on a loopback port, as the indicator
// service listens: order of what leaves, joining of multi-part replies,
// replies that do not parse, and a service that is not there.
#include "ztdatacenter/quote/ZmqIndicatorLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "protocol/base.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/tests/RouterPeer.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::LinkRecorder;
using zt_test::RouterPeer;
using Clock = std::chrono::steady_clock;

// Points the configured ZMQ address at the host and port.
void ConfigureZmq(const zt_test::ProgramFolder& prog, const std::string& ip, int port) {
  zt_test::WriteFile(prog.Cfg("config.json"),
                     R"({"ZMQ": {"ip": ")" + ip + R"(", "port": )" + std::to_string(port) + "}}");
  ZtCfg cfg;
  ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
}

std::string Envelope(std::uint64_t reqId, const std::string& data) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(ztproto::Msg_IndiRsp);
  msg.mutable_body()->set_msgdata(data);
  return msg.SerializeAsString();
}

class ZmqIndicatorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ConfigureZmq(prog, "127.0.0.1", router.Port()); }

  zt_test::ProgramFolder prog;
  RouterPeer router;
  LinkRecorder recorder;
};

TEST_F(ZmqIndicatorLinkTest, SendsLeaveInOrderAndTheRepliesPartsAreJoined) {
  CZmqIndicatorLink link(recorder.Listener());
  const std::string first = Envelope(1, "first"), second = Envelope(2, std::string(3000, 's'));
  EXPECT_EQ(link.SendData(first.data(), static_cast<std::int32_t>(first.size())), static_cast<int>(first.size()));
  EXPECT_EQ(link.SendData(second.data(), static_cast<std::int32_t>(second.size())), static_cast<int>(second.size()));

  // One part each behind the identity: no delimiter, nothing else.
  const std::vector<std::string> a = router.Receive(), b = router.Receive();
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(a[1], first);
  EXPECT_EQ(b[1], second);

  // An empty part, then the envelope in two pieces.
  const std::string reply = Envelope(7, "the reply body");
  router.Send({a[0], "", reply.substr(0, 5), reply.substr(5)});
  ASSERT_TRUE(recorder.WaitFor(1));
  const auto events = recorder.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].status, 0);
  EXPECT_EQ(events[0].msg->SerializeAsString(), reply);
}

TEST_F(ZmqIndicatorLinkTest, AReplyThatDoesNotParseIsDroppedAndTheNextComes) {
  CZmqIndicatorLink link(recorder.Listener());
  const std::string hello = Envelope(1, "hello");
  ASSERT_GT(link.SendData(hello.data(), static_cast<std::int32_t>(hello.size())), 0);
  const std::vector<std::string> request = router.Receive();
  ASSERT_EQ(request.size(), 2u);

  router.Send({request[0], "\xff\xff not an envelope"});
  router.Send({request[0], Envelope(9, "after")});
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_FALSE(recorder.WaitFor(2, 200));
  EXPECT_EQ(recorder.Events()[0].msg->head().reqid(), 9u);
}

// A port bound but not listening refuses connections: the link queues
// what it can, then refuses without blocking, and its end drops the queue.
TEST_F(ZmqIndicatorLinkTest, WithoutTheServiceSendsAreRefusedOnceQueuedFullAndTheEndIsPrompt) {
  zt_test::ScriptedPeer absent(false);
  ConfigureZmq(prog, "127.0.0.1", absent.Port());
  auto link = std::make_unique<CZmqIndicatorLink>(recorder.Listener());
  const std::string msg = Envelope(1, "request");
  int accepted = 0;
  while (accepted < 100000 && link->SendData(msg.data(), static_cast<std::int32_t>(msg.size())) > 0) {
    ++accepted;
  }
  EXPECT_LT(accepted, 100000);
  EXPECT_GT(accepted, 0);

  const auto start = Clock::now();
  link.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(ZmqIndicatorLinkTest, AnAddressThatCannotBeSetUpRefusesEverySend) {
  for (const auto& [ip, port] : std::vector<std::pair<std::string, int>>{{"127.0.0.1", -1}, {"no host here", 17010}}) {
    SCOPED_TRACE(ip + ":" + std::to_string(port));
    ConfigureZmq(prog, ip, port);
    auto link = std::make_unique<CZmqIndicatorLink>(recorder.Listener());
    EXPECT_EQ(link->Connect(), -1);
    const std::string msg = Envelope(1, "request");
    EXPECT_EQ(link->SendData(msg.data(), static_cast<std::int32_t>(msg.size())), -1);
    const auto start = Clock::now();
    link.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  }
}

}  // namespace
