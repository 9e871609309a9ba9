/*
 * Pins the table that ties message ids to body types, both at run time (a prototype, a fresh body
 * or a parsed body for an id) and at compile time through MsgBody. Two tests walk the enum's own
 * values, so a new id is checked without being listed here, while fixed counts and rows hold the
 * irregular parts. BodyOf turns a prototype into its descriptor, or null for an id without a body,
 * and the table tests compare those descriptors. The last two tests make and parse real bodies.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "protocol/MsgTable.h"
#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
#include "protocol/service.pb.h"
#include "protocol/trade.pb.h"
#include "protocol/user.pb.h"

namespace {

const google::protobuf::Descriptor* BodyOf(int id) {
  const google::protobuf::Message* p = ztproto::BodyPrototype(id);
  return p != nullptr ? p->GetDescriptor() : nullptr;
}

TEST(MsgTable, EveryIdButThreeHasADistinctBody) {
  const google::protobuf::EnumDescriptor* ids = ztproto::EnumMsgID_descriptor();
  // The set drops repeats, so 96 ids less the three without a body give 93 names only if no two
  // ids share a type.
  std::set<std::string> bodies;
  for (int i = 0; i < ids->value_count(); ++i) {
    int id = ids->value(i)->number();
    const google::protobuf::Descriptor* body = BodyOf(id);
    if (id == 9 || id == 10 || id == 11) {
      EXPECT_EQ(body, nullptr) << id;
      continue;
    }
    ASSERT_NE(body, nullptr) << ids->value(i)->name();
    EXPECT_EQ(body->containing_type(), nullptr) << body->full_name();
    bodies.insert(body->full_name());
  }
  EXPECT_EQ(bodies.size(), 93u);
  // Numbers outside the ids in use, such as those on either side of a range, have to give null as
  // well.
  for (int id : {0, 3, 12, 18, 21, 100, 147, 200, 231, 300, 305, -1}) EXPECT_EQ(BodyOf(id), nullptr) << id;
}

// A request and its reply live in the same file, and each link's ids in its own file.
TEST(MsgTable, PairsShareAFile) {
  const google::protobuf::EnumDescriptor* ids = ztproto::EnumMsgID_descriptor();
  for (int i = 0; i < ids->value_count(); ++i) {
    int id = ids->value(i)->number();
    const google::protobuf::Descriptor* body = BodyOf(id);
    if (body == nullptr) continue;
    // A pair is an odd request and the even id after it. 17 has a body but 18 has none, so it is
    // passed over.
    if (id % 2 == 1 && BodyOf(id + 1) != nullptr) {
      EXPECT_EQ(body->file(), BodyOf(id + 1)->file()) << ids->value(i)->name();
    }
    if (id >= 101 && id <= 146) {
      EXPECT_EQ(body->file()->name(), "trade.proto") << id;
    }
    if (id >= 201 && id <= 230) {
      EXPECT_EQ(body->file()->name(), "config.proto") << id;
    }
  }
}

TEST(MsgTable, IrregularPairings) {
  const std::pair<int, const char*> rows[] = {
      {1, "Request"},
      {2, "Response"},
      {5, "IndiReq"},
      {17, "MarketReset"},
      {20, "ClientInfoSetRsp"},
      {101, "TradeReqLogin"},
      {102, "TradeRspLogin"},
      {135, "TradeReqPositionSplitQuery"},
      {136, "TradeRspPositionSplitQuery"},
      {205, "TradeReqGoldPriceWarningSet"},
      {212, "TradeRsqWarningResultGet"},
      {214, "TradeRsqWarningResultClearAll"},
      {224, "TradeRspActiveContractCodeGet"},
      {225, "ReqOptionalShareSet"},
      {230, "RspOptionalShareDelete"},
      {301, "PushData"},
      {304, "PushSubRsp"},
  };
  for (const auto& [id, name] : rows) {
    ASSERT_NE(BodyOf(id), nullptr) << id;
    EXPECT_EQ(BodyOf(id)->full_name(), std::string("ztproto.") + name) << id;
  }
  // These hold the compile-time mapping to the same irregular types; a wrong one stops the build
  // and not just the test.
  static_assert(std::is_same_v<ztproto::MsgBody<ztproto::Msg_LoginRsp>::type, ztproto::TradeRspLogin>);
  static_assert(std::is_same_v<ztproto::MsgBody<ztproto::Config_RspTradeReqWarningResultGet>::type,
                               ztproto::TradeRsqWarningResultGet>);
}

TEST(MsgTable, FactoryMakesEmptyBodiesOfTheRightType) {
  std::unique_ptr<google::protobuf::Message> body = ztproto::NewBody(ztproto::Msg_UserLoginReq);
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body.get(), ztproto::BodyPrototype(ztproto::Msg_UserLoginReq));
  EXPECT_NE(dynamic_cast<ztproto::UserLoginReq*>(body.get()), nullptr);
  // Zero bytes means that no field is set, not even the required ones; asking for the size does
  // not need them.
  EXPECT_EQ(body->ByteSizeLong(), 0u);
  EXPECT_EQ(ztproto::NewBody(ztproto::Msg_Heartbeat), nullptr);
}

// The request's bytes also serve as a wrong body: under Msg_UserLoginReq, fields 1 and 2 arrive as
// varints where strings are declared, so they count as unknown, and UserId and Password stay
// missing.
TEST(MsgTable, ParseBodyFollowsTheHeadsId) {
  ztproto::Request request;
  request.set_service(ztproto::ServiceDyna);
  request.set_sub(ztproto::SubOn);
  request.add_objs("Au(T+D).SGE");

  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(3);
  msg.mutable_head()->set_msgid(ztproto::Msg_Request);
  msg.mutable_body()->set_msgdata(request.SerializeAsString());

  ztproto::BaseMsg received;
  ASSERT_TRUE(received.ParseFromString(msg.SerializeAsString()));
  std::unique_ptr<google::protobuf::Message> body =
      ztproto::ParseBody(received.head().msgid(), received.body().msgdata());
  ASSERT_NE(body, nullptr);
  auto* parsed = dynamic_cast<ztproto::Request*>(body.get());
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->objs(0), "Au(T+D).SGE");

  // The same bytes under another id fail where required fields are missing,
  // and an id without a body parses nothing.
  EXPECT_EQ(ztproto::ParseBody(ztproto::Msg_UserLoginReq, received.body().msgdata()), nullptr);
  EXPECT_EQ(ztproto::ParseBody(ztproto::Msg_Collect, ""), nullptr);
  // 0xff has its continuation bit set and no byte follows, so the first tag is cut short and the
  // parse fails.
  EXPECT_EQ(ztproto::ParseBody(ztproto::Msg_Request, "\xff"), nullptr);
  // ClientInfoSetRsp has no fields, so zero bytes are a complete body and not a failure.
  EXPECT_NE(ztproto::ParseBody(ztproto::Msg_ClientInfoSetRsp, ""), nullptr);
}

}  // namespace
