// Requests the client cannot have meant: each gets the error reply or the
// closed connection listed in sim/README.md, and the simulator goes on
// serving. A reader that stops reading is dropped, not buffered for ever.
#include <gtest/gtest.h>

#include "protocol/service.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace {

using simtest::Bytes;
using simtest::TestClient;

// The simulator still answers a new connection.
void ExpectServing(const ztsim::Simulator& sim) {
  TestClient client;
  ASSERT_TRUE(client.Connect(sim.QuotePort()));
  // ClientInfoSetReq {} under request id 1.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 0a 0a 04 08 01 48 13 12 02 0a 00")));
  auto frame = client.ReadFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(simtest::Hex(*frame), "0a 04 08 01 48 14 12 02 0a 00");
}

TEST(QuoteBadInput, ErrorReplies) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  struct Case {
    const char* what;
    const char* frame;
    int msgId;     // of the reply; 0: none
    int64_t code;  // in the head's Error
  };
  const Case cases[] = {
      // MsgID 12 is outside the enumeration: it reads as absent, so the reply names none.
      {"unknown message id", "00 00 00 0a 0a 04 08 05 48 0c 12 02 0a 00", 0, ztproto::ErrOtherError},
      {"no message id", "00 00 00 08 0a 02 08 05 12 02 0a 00", 0, ztproto::ErrOtherError},
      {"trade order on the quote port", "00 00 00 0a 0a 04 08 05 48 6b 12 02 0a 00", ztproto::Msg_RspOrder,
       ztproto::ErrOtherError},
      {"heartbeat", "00 00 00 06 0a 04 08 05 48 09", 0, ztproto::ErrOtherError},
      // Request {Service 6} without the required Sub.
      {"request without Sub", "00 00 00 0c 0a 04 08 05 48 01 12 04 0a 02 08 06", ztproto::Msg_Response,
       ztproto::ErrInfoNotOk},
      // Request {Service 99, Sub 1}: a service outside the enumeration counts as missing.
      {"unknown service", "00 00 00 0e 0a 04 08 05 48 01 12 06 0a 04 08 63 10 01", ztproto::Msg_Response,
       ztproto::ErrInfoNotOk},
      {"garbled body", "00 00 00 0d 0a 04 08 05 48 01 12 05 0a 03 ff ff ff", ztproto::Msg_Response,
       ztproto::ErrInfoNotOk},
      // UserLoginReq {UserId "a"} without the other required fields.
      {"incomplete login", "00 00 00 0d 0a 04 08 05 48 0d 12 05 0a 03 0a 01 61", ztproto::Msg_UserLoginRsp,
       ztproto::ErrInfoNotOk},
  };
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  for (const Case& c : cases) {
    ASSERT_TRUE(client.SendRaw(Bytes(c.frame))) << c.what;
    auto reply = client.Read();
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->head().reqid(), 5u) << c.what;
    EXPECT_EQ(reply->head().has_msgid() ? reply->head().msgid() : 0, c.msgId) << c.what;
    EXPECT_EQ(reply->head().error().code(), c.code) << c.what;
    EXPECT_FALSE(reply->head().error().message().empty()) << c.what;
  }
}

TEST(QuoteBadInput, ServiceErrorsInTheResponse) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  struct Case {
    const char* what;
    ztproto::ServiceType service;
    std::vector<std::string> objs;
    bool period;
  };
  const Case cases[] = {
      {"unknown contract", ztproto::ServiceDyna, {"XAU.GOLD"}, false},
      {"no contract", ztproto::ServiceMmp, {}, false},
      {"no exchange in the id", ztproto::ServiceTick, {"Au(T+D)"}, false},
      {"unknown exchange", ztproto::ServiceStaticCode, {"LME"}, false},
      {"K-lines without a period", ztproto::ServiceKline, {"Au(T+D).SGE"}, false},
  };
  uint64_t id = 40;
  for (const Case& c : cases) {
    ztproto::Request r;
    r.set_service(c.service);
    r.set_sub(ztproto::SubOn);
    for (const std::string& o : c.objs) r.add_objs(o);
    ASSERT_TRUE(client.Send(++id, ztproto::Msg_Request, r)) << c.what;
    auto reply = client.ReadFor(id, ztproto::Msg_Response);
    ASSERT_TRUE(reply) << c.what;
    ztproto::Response rsp;
    ASSERT_TRUE(simtest::ParseInner(*reply, rsp)) << c.what;
    EXPECT_EQ(rsp.result(), ztproto::ErrServiceObjFormat) << c.what;
    EXPECT_EQ(rsp.service(), c.service) << c.what;
    EXPECT_EQ(rsp.data_size(), 0) << c.what;
  }
  // None of them was kept as a subscription.
  sim->Advance(60);
  EXPECT_TRUE(client.SilentFor(id, 300));
  // A cancel of something never subscribed is ignored.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 0e 0a 04 08 63 48 01 12 06 0a 04 08 01 10 03")));
  EXPECT_TRUE(client.SilentFor(0x63, 300));
}

TEST(QuoteBadInput, FramesThatCloseTheConnection) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  const struct {
    const char* what;
    const char* bytes;
  } cases[] = {
      {"empty frame", "00 00 00 00"},
      {"frame over the limit", "00 fd 80 00 0a 04"},
      {"largest length", "ff ff ff ff"},
      {"no envelope", "00 00 00 02 08 01"},
      {"head without request id", "00 00 00 04 0a 02 48 01"},
  };
  for (const auto& c : cases) {
    TestClient client;
    ASSERT_TRUE(client.Connect(sim->QuotePort()));
    ASSERT_TRUE(client.SendRaw(Bytes(c.bytes))) << c.what;
    EXPECT_TRUE(client.ClosedWithin(3000)) << c.what;
    ExpectServing(*sim);
  }
  // One byte below the limit is a frame still to come: the connection waits for it.
  TestClient waiting;
  ASSERT_TRUE(waiting.Connect(sim->QuotePort()));
  ASSERT_TRUE(waiting.SendRaw(Bytes("00 fd 7f ff 0a 04")));
  EXPECT_FALSE(waiting.ClosedWithin(300));
  ExpectServing(*sim);
}

TEST(QuoteBadInput, SlowReaderOfAnswersIsDropped) {
  simtest::LogCapture log;
  ztsim::SimOptions options = simtest::TestOptions("2026-03-03 15:00:00");
  options.maxPendingOutput = 256 * 1024;
  auto sim = simtest::StartSim(options);
  TestClient slow;
  ASSERT_TRUE(slow.Connect(sim->QuotePort(), 4096));
  // The newest thousand ticks, asked again and again, and never read: each answer is
  // well below the limit, together they are far above it and the socket buffers.
  ztproto::Request ticks;
  ticks.set_service(ztproto::ServiceTick);
  ticks.set_sub(ztproto::SubNone);
  ticks.set_start(-1);
  ticks.set_count(1000);
  ticks.add_objs("Au(T+D).SGE");
  for (uint64_t id = 1; id <= 1000; ++id) {
    if (!slow.Send(id, ztproto::Msg_Request, ticks)) break;  // the server may have dropped us already
  }
  // Not a byte is read until the server has given up on this reader.
  EXPECT_TRUE(log.WaitFor("slow reader", 20000));
  EXPECT_TRUE(slow.ClosedWithin(10000));
  ExpectServing(*sim);
}

TEST(QuoteBadInput, SlowReaderOfPushesIsDropped) {
  simtest::LogCapture log;
  ztsim::SimOptions options = simtest::TestOptions();
  options.maxPendingOutput = 256 * 1024;
  auto sim = simtest::StartSim(options);
  TestClient slow, fast;
  ASSERT_TRUE(slow.Connect(sim->QuotePort(), 4096));
  ASSERT_TRUE(fast.Connect(sim->QuotePort()));
  // A thousand snapshot subscriptions: the first answers fit, the pushes pile up.
  ztproto::Request dyna;
  dyna.set_service(ztproto::ServiceDyna);
  dyna.set_sub(ztproto::SubOn);
  dyna.add_objs("Au(T+D).SGE");
  for (uint64_t id = 1; id <= 1000; ++id) ASSERT_TRUE(slow.Send(id, ztproto::Msg_Request, dyna));
  ASSERT_TRUE(fast.Send(1, ztproto::Msg_Request, dyna));
  ASSERT_TRUE(fast.ReadFor(1, ztproto::Msg_Response));
  for (int i = 0; i < 400 && log.Text().find("slow reader") == std::string::npos; ++i) {
    sim->Advance(1);
    while (fast.Read(0)) {
    }
  }
  EXPECT_TRUE(log.WaitFor("slow reader", 5000));
  EXPECT_TRUE(slow.ClosedWithin(10000));
  // The reader that keeps up stays, and still gets its pushes.
  sim->Advance(30);
  EXPECT_TRUE(fast.ReadFor(1, ztproto::Msg_Response));
}

}  // namespace
