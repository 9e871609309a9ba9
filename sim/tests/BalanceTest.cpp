// The load balancer over a real socket: the client's LbReq written byte by
// byte, answers by position, and what it says to anything else.
#include <gtest/gtest.h>

#include "protocol/loadbalance.pb.h"
#include "protocol/service.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace {

using simtest::Bytes;
using simtest::TestClient;

TEST(Balance, AnswersTheClientsRequestWithTheThreeAddresses) {
  ztsim::SimOptions options = simtest::TestOptions();
  options.tradeAddress = "127.0.0.1:27002";
  options.configAddress = "127.0.0.1:27003";
  auto sim = simtest::StartSim(options);
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->BalancePort()));

  // Head {ReqID 1, MsgID 15}, body LbReq {Type 0, 1, 2}, each entry with its own tag.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 10  0a 04 08 01 48 0f  12 08 0a 06 08 00 08 01 08 02")));
  auto reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head().reqid(), 1u);
  EXPECT_EQ(reply->head().msgid(), ztproto::Msg_LbRsp);
  ztproto::LbRsp rsp;
  ASSERT_TRUE(simtest::ParseInner(*reply, rsp));
  ASSERT_EQ(rsp.items_size(), 3);
  EXPECT_EQ(rsp.items(0).lbvalue(), "127.0.0.1:" + std::to_string(sim->QuotePort()));
  EXPECT_EQ(rsp.items(1).lbvalue(), "127.0.0.1:27002");
  EXPECT_EQ(rsp.items(2).lbvalue(), "127.0.0.1:27003");

  // Items follow the order asked; an unknown type gets no address.
  ztproto::LbReq req;
  for (int64_t t : {2, 0, 7}) req.add_type(t);
  ASSERT_TRUE(client.Send(9, ztproto::Msg_LbReq, req));
  reply = client.ReadFor(9, ztproto::Msg_LbRsp);
  ASSERT_TRUE(reply);
  ASSERT_TRUE(simtest::ParseInner(*reply, rsp));
  ASSERT_EQ(rsp.items_size(), 3);
  EXPECT_EQ(rsp.items(0).type(), 2);
  EXPECT_EQ(rsp.items(0).lbvalue(), "127.0.0.1:27003");
  EXPECT_EQ(rsp.items(1).type(), 0);
  EXPECT_EQ(rsp.items(2).type(), 7);
  EXPECT_FALSE(rsp.items(2).has_lbvalue());
}

TEST(Balance, RefusesWhatItDoesNotServe) {
  ztsim::SimOptions options = simtest::TestOptions();
  options.quoteAddress = "quote.example:1";
  auto sim = simtest::StartSim(options);
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->BalancePort()));

  // A quote request on the balancer: an error under the reply's id.
  ztproto::Request quote;
  quote.set_service(ztproto::ServiceDyna);
  quote.set_sub(ztproto::SubNone);
  ASSERT_TRUE(client.Send(3, ztproto::Msg_Request, quote));
  auto reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head().reqid(), 3u);
  EXPECT_EQ(reply->head().msgid(), ztproto::Msg_Response);
  EXPECT_EQ(reply->head().error().code(), ztproto::ErrOtherError);

  // The connection stays usable, and the configured quote address is answered as it stands; without one
  // of its own the trade-configuration address is the simulator's server.
  ztproto::LbReq req;
  req.add_type(0);
  req.add_type(2);
  ASSERT_TRUE(client.Send(4, ztproto::Msg_LbReq, req));
  reply = client.ReadFor(4, ztproto::Msg_LbRsp);
  ASSERT_TRUE(reply);
  ztproto::LbRsp rsp;
  ASSERT_TRUE(simtest::ParseInner(*reply, rsp));
  EXPECT_EQ(rsp.items(0).lbvalue(), "quote.example:1");
  EXPECT_EQ(rsp.items(1).lbvalue(), "127.0.0.1:" + std::to_string(sim->TradeCfgPort()));

  // A frame that is no envelope ends the connection.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 02 08 01")));
  EXPECT_TRUE(client.ClosedWithin(3000));
}

}  // namespace
