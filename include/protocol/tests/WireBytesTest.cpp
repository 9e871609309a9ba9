// Golden bytes of the wire schema: the envelope's minimal forms, unknown enum
// values, required fields, defaults and the zero-byte messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/base.pb.h"
#include "protocol/clientinfo.pb.h"
#include "platform/base/testing/TestSupport.h"
#include "protocol/config.pb.h"
#include "protocol/indicator.pb.h"
#include "protocol/loadbalance.pb.h"
#include "protocol/push.pb.h"
#include "protocol/service.pb.h"
#include "protocol/trade.pb.h"
#include "protocol/user.pb.h"

namespace {

using zt_test::Bytes;
using zt_test::Hex;

// Each expected string spells out tag bytes: field number times 8 plus wire type, so 08 is field 1
// as a varint, 0a field 1 with a length and 12 field 2 with a length.
TEST(WireBytes, EnvelopeMinimalForms) {
  // A head with only its request id, no body.
  ztproto::BaseMsg headOnly;
  headOnly.mutable_head()->set_reqid(1);
  EXPECT_EQ(Hex(headOnly.SerializeAsString()), "0a 02 08 01");

  // A client-info reply: its body is there, with an empty MsgData.
  ztproto::BaseMsg reply;
  reply.mutable_head()->set_reqid(1);
  reply.mutable_head()->set_msgid(ztproto::Msg_ClientInfoSetRsp);
  // Setting MsgData to an empty string still marks it present, so the body is written as 12 02 0a
  // 00 instead of being dropped.
  reply.mutable_body()->set_msgdata(ztproto::ClientInfoSetRsp().SerializeAsString());
  // The head's 48 14 is field 9, MsgID, holding 20 (hex 14).
  EXPECT_EQ(Hex(reply.SerializeAsString()), "0a 04 08 01 48 14 12 02 0a 00");

  // An error reply: a head with Error and no body; Code 0 alone is a complete error.
  ztproto::BaseMsg error;
  error.mutable_head()->set_reqid(7);
  error.mutable_head()->set_msgid(ztproto::Msg_Response);
  // The explicit zero has to be set: presence decides what is written, not the value. Error is
  // field 10 (tag 52) and carries the two bytes 08 00.
  error.mutable_head()->mutable_error()->set_code(0);
  EXPECT_EQ(Hex(error.SerializeAsString()), "0a 08 08 07 48 02 52 02 08 00");

  // Extensions (1000) is an ordinary length-delimited field: tag c2 3e.
  ztproto::BaseHead head;
  head.set_reqid(1);
  ztproto::KeyValue* pair = head.mutable_extensions()->add_elements();
  pair->set_key("source");
  pair->set_value("pcclient");
  // The tag is 1000 * 8 + 2 = 8002. Its low seven bits, 42, gain the continuation bit and become
  // c2; the remaining 62 is 3e. The lengths nest: hex 14 (20 bytes) for Extensions, hex 12 (18
  // bytes) for the one element.
  EXPECT_EQ(Hex(head.SerializeAsString()),
            "08 01 c2 3e 14 0a 12 0a 06 73 6f 75 72 63 65 12 08 70 63 63 6c 69 65 6e 74");

  // The largest request id still round-trips.
  ztproto::BaseHead big;
  big.set_reqid(~0ull);
  // A varint carries seven bits a byte, so nine ff bytes hold 63 bits and the tenth, 01, holds the
  // last one.
  EXPECT_EQ(Hex(big.SerializeAsString()), "08 ff ff ff ff ff ff ff ff ff 01");
}

TEST(WireBytes, HeadOnlyEnvelopeParsesWithAnEmptyBody) {
  ztproto::BaseMsg msg;
  ASSERT_TRUE(msg.ParseFromString(Bytes("0a 02 08 01")));
  EXPECT_FALSE(msg.has_body());
  // Reading an unset body yields the shared default instance, so callers may go straight to
  // MsgData without checking has_body first; the read does not create a body.
  EXPECT_EQ(msg.body().msgdata(), "");

  // An inner message parsed from it has nothing set, and fails if it has required fields.
  ztproto::PushSubReq sub;
  EXPECT_TRUE(sub.ParseFromString(msg.body().msgdata()));
  EXPECT_FALSE(sub.has_type());
  EXPECT_EQ(sub.type(), ztproto::PushSubReqUndefine);
  ztproto::Request request;
  // Empty input is well-formed for both types; Request fails only because the parse ends with a
  // check that its required fields are set.
  EXPECT_FALSE(request.ParseFromString(msg.body().msgdata()));
}

TEST(WireBytes, HeadDefaultsWhenFieldsAreAbsent) {
  ztproto::BaseHead head;
  ASSERT_TRUE(head.ParseFromString(Bytes("08 01")));
  // The getters supply the schema's defaults while the has_ methods stay false, so only the latter
  // tell a sent 8 from an absent priority.
  EXPECT_EQ(head.priority(), 8u);
  EXPECT_EQ(head.replymode(), 0u);
  EXPECT_EQ(head.replyid(), 0u);
  EXPECT_EQ(head.replyto(), ztproto::DEFAULT);
  EXPECT_FALSE(head.has_priority());
  EXPECT_FALSE(head.has_replyto());
  // Defaults are never written.
  EXPECT_EQ(Hex(head.SerializeAsString()), "08 01");
}

// An enum number the schema does not know is moved to the unknown fields of the message that held
// it. The field itself then counts as absent.
TEST(WireBytes, UnknownEnumValueIsKeptThroughReserialisation) {
  // MsgID 12 is not in the enumeration.
  const std::string wire = Bytes("0a 04 08 01 48 0c");
  ztproto::BaseMsg msg;
  ASSERT_TRUE(msg.ParseFromString(wire));
  EXPECT_FALSE(msg.head().has_msgid());
  // The getter falls back to the default, Msg_Request, so code that switches on msgid() without
  // asking has_msgid() would take an unknown message for a request.
  EXPECT_EQ(msg.head().msgid(), ztproto::Msg_Request);
  EXPECT_EQ(msg.head().GetReflection()->GetUnknownFields(msg.head()).field_count(), 1);
  // Unknown fields are written after the known ones. The bytes match exactly here because MsgID
  // already followed ReqID in the input.
  EXPECT_EQ(msg.SerializeAsString(), wire);

  // Also through a copy, as the client store copies what it receives.
  ztproto::BaseMsg copy;
  copy.CopyFrom(msg);
  EXPECT_EQ(copy.SerializeAsString(), wire);

  // In a repeated enum field the known values stay and the unknown one is kept aside.
  ztproto::IndiRsp rsp;
  // The entries are 1, 99 (hex 63) and 15 (hex 0f). With 99 set aside the list closes up, so index
  // 1 is the third entry on the wire.
  ASSERT_TRUE(rsp.ParseFromString(Bytes("08 01 08 63 08 0f")));
  ASSERT_EQ(rsp.types_size(), 2);
  EXPECT_EQ(rsp.types(0), ztproto::MA);
  EXPECT_EQ(rsp.types(1), ztproto::VOL);
  EXPECT_EQ(rsp.GetReflection()->GetUnknownFields(rsp).field_count(), 1);
}

// One row of the table below: New builds the message from the type name, Bytes turns the hex into
// input, and the first member only labels a failed expectation.
struct ParseCase {
  const char* what;
  const char* type;  // message name inside the package
  const char* hex;
  bool parses;
};

// Looks the message up by its full name among the types compiled into the program; a nested type
// is written with a dot, as in Outer.Inner. The factory keeps the prototype, and the caller owns
// the fresh instance made from it. An unknown name gives null.
std::unique_ptr<google::protobuf::Message> New(const std::string& type) {
  const google::protobuf::Descriptor* d =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("ztproto." + type);
  if (d == nullptr) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
}

// A parse fails when a required field is missing at any depth, such as the Code inside Error
// inside Head. A required enum with an unlisted number fails the same way, since the number goes
// to the unknown fields and leaves the field unset. In the two order rows the lengths 1d and 1f
// (29 and 31 bytes) differ by the final 62 00, field 12.
TEST(WireBytes, RequiredFieldsAreEnforcedOnParse) {
  const ParseCase cases[] = {
      {"empty envelope (no Head)", "BaseMsg", "", false},
      {"head without ReqID", "BaseMsg", "0a 00", false},
      {"Error without Code", "BaseMsg", "0a 04 08 01 52 00", false},
      {"Error with Code 0", "BaseMsg", "0a 06 08 01 52 02 08 00", true},
      {"Request without Sub", "Request", "08 01", false},
      {"Request without Service", "Request", "10 01", false},
      {"Request with both", "Request", "08 01 10 01", true},
      {"Response with Result outside its enumeration", "Response", "08 01 10 01", false},
      {"Response with Service outside its enumeration", "Response", "08 00 10 0d", false},
      {"Response", "Response", "08 00 10 01", true},
      {"login result without Tgt", "UserLoginRsp", "08 00 1a 06 0a 01 41 12 01 42", false},
      {"login result with Tgt", "UserLoginRsp", "08 00 1a 09 0a 01 41 12 01 42 2a 01 43", true},
      {"IndiReq with no Types", "IndiReq", "12 00", true},
      {"IndiReq without SrcData", "IndiReq", "08 01", false},
      {"IndiReq with a parameter missing", "IndiReq", "12 00 1a 00", false},
      {"IndiReq with its parameter", "IndiReq", "12 00 1a 02 08 05", true},
      {"result without Errcode", "MaRsp", "10 01", false},
      {"LbItem without LbValue", "LbItem", "08 00", true},
      {"LbItem without Type", "LbItem", "12 00", false},
      {"ClientInfoSetRsp from nothing", "ClientInfoSetRsp", "", true},
      {"PushSubReq from nothing", "PushSubReq", "", true},
      {"config head SUCCESS", "RspConfigHead", "0a 01 75 10 01 1a 00", true},
      {"config head code 2", "RspConfigHead", "0a 01 75 10 02 1a 00", false},
      {"config head without HRspMsg", "RspConfigHead", "0a 01 75 10 01", false},
      {"trade head without HRspCode", "RspHead", "0a 01 75 12 01 31 1a 00", false},
      {"login reply without Login", "TradeRspLogin", "0a 0a 0a 01 75 12 01 31 1a 00 20 00", false},
      {"login reply with an empty Login", "TradeRspLogin", "0a 0a 0a 01 75 12 01 31 1a 00 20 00 12 00", true},
      {"password reply: the head alone", "TradeRspUpExchPwd", "0a 0a 0a 01 75 12 01 31 1a 00 20 00", true},
      {"empty page of orders", "TradeRspOrderQuery", "0a 0a 0a 01 75 12 01 31 1a 00 20 00", true},
      {"order record missing LocalOrderNo", "TradeRspOrderQuery",
       "0a 0a 0a 01 75 12 01 31 1a 00 20 00 12 1d 0a 00 12 00 1a 00 22 00 28 00 31 00 00 00 00 00 00 00 00 38 00 "
       "42 00 4a 00 52 00 5a 00",
       false},
      {"order record without the optional ExchType and MarketId", "TradeRspOrderQuery",
       "0a 0a 0a 01 75 12 01 31 1a 00 20 00 12 1f 0a 00 12 00 1a 00 22 00 28 00 31 00 00 00 00 00 00 00 00 38 00 "
       "42 00 4a 00 52 00 5a 00 62 00",
       true},
      {"fund history without FloatSurplus", "TradeRspFundHisQuery.RspFundHisQuery",
       "0a 00 11 00 00 00 00 00 00 00 00 19 00 00 00 00 00 00 00 00 21 00 00 00 00 00 00 00 00", false},
      {"fund history with FloatSurplus after the optional fields", "TradeRspFundHisQuery.RspFundHisQuery",
       "0a 00 11 00 00 00 00 00 00 00 00 19 00 00 00 00 00 00 00 00 21 00 00 00 00 00 00 00 00 "
       "59 00 00 00 00 00 00 00 00",
       true},
      {"fund transfer without ExchPwd", "TradeReqFundTransfer.ReqFundTransfer",
       "0a 00 11 00 00 00 00 00 00 00 00 22 00", true},
      {"fund transfer without FundPwd", "TradeReqFundTransfer.ReqFundTransfer",
       "0a 00 11 00 00 00 00 00 00 00 00 1a 00", false},
      {"base settings with a switch unset", "TradeReqBaseConfigSet.ReqBaseConfigSet",
       "08 01 10 01 18 01 20 01 28 01 3a 00", false},
  };
  for (const ParseCase& c : cases) {
    std::unique_ptr<google::protobuf::Message> m = New(c.type);
    // A mistyped name ends the test here, before the null pointer is used; a wrong parse result
    // below only marks its row and lets the others run.
    ASSERT_NE(m, nullptr) << c.type;
    EXPECT_EQ(m->ParseFromString(Bytes(c.hex)), c.parses) << c.what;
  }
}

TEST(WireBytes, ResponseCodeFailureTakesTenBytes) {
  ztproto::RspConfigHead head;
  head.set_huserid("u");
  // The text is empty but must be set, because the field is required; it appears as 1a 00.
  head.set_hrspmsg("");
  head.set_hrspcode(ztproto::SUCCESS);
  EXPECT_EQ(Hex(head.SerializeAsString()), "0a 01 75 10 01 1a 00");
  head.set_hrspcode(ztproto::FAILURE);
  // FAILURE is -1. Enums are widened to 64 bits with their sign before being written as varints,
  // so it takes nine ff bytes and 01, where SUCCESS takes one byte.
  EXPECT_EQ(Hex(head.SerializeAsString()), "0a 01 75 10 ff ff ff ff ff ff ff ff ff 01 1a 00");

  ztproto::RspConfigHead back;
  ASSERT_TRUE(back.ParseFromString(head.SerializeAsString()));
  EXPECT_EQ(back.hrspcode(), ztproto::FAILURE);
}

// An empty string is the complete encoding of a message with nothing set, so zero length alone is
// no sign that serialising failed.
TEST(WireBytes, ZeroByteMessages) {
  EXPECT_EQ(ztproto::ClientInfoSetRsp().ByteSizeLong(), 0u);
  EXPECT_EQ(ztproto::ClientInfoSetRsp().SerializeAsString(), "");
  EXPECT_EQ(ztproto::PushSubReq().SerializeAsString(), "");
  EXPECT_EQ(ztproto::ClientInfoSetReq().SerializeAsString(), "");
  ztproto::IndiReq indi;
  // Calling the mutable accessor is enough to mark SrcData present, and an empty submessage costs
  // two bytes, its tag and a zero length.
  indi.mutable_srcdata();
  EXPECT_EQ(Hex(indi.SerializeAsString()), "12 00");
}

TEST(WireBytes, TextDefaultsAndSwitchDefaults) {
  ztproto::TradeRspBracketsOrderGet_RspBracketsOrderGet bracket;
  EXPECT_FALSE(bracket.has_orderid());
  // The text fields here default to "-1", not to an empty string, so a test for emptiness would
  // not detect an absent value.
  EXPECT_EQ(bracket.orderid(), "-1");
  ztproto::TradeReqBracketsOrderSet_ReqBracketsOrderSet bracketSet;
  EXPECT_EQ(bracketSet.orderid(), "-1");

  ztproto::TradeRspActiveContractCodeGet_RspActiveContractCodeGet active;
  EXPECT_EQ(active.contractmechanismname(), "-1");
  EXPECT_EQ(active.contractmechanismcode(), "-1");
  EXPECT_EQ(active.remark(), "-1");

  ztproto::TradeReqGoldPriceWarningSet_ReqGoldPriceWarningSet warning;
  EXPECT_FALSE(warning.warningflag());

  ztproto::TradeReqBaseConfigSet_ReqBaseConfigSet settings;
  EXPECT_TRUE(settings.isshowfundscolumn());
  EXPECT_TRUE(settings.isautobrackets());
  settings.set_actiontime("20240102030405");
  EXPECT_FALSE(settings.IsInitialized());  // the switches read true but are unset

  ztproto::Request request;
  ASSERT_TRUE(request.ParseFromString(Bytes("08 01 10 01")));
  EXPECT_EQ(request.start(), 0);
  // With just Sub and Service sent, Start reads 0 and Count -1, which keeps an absent Count
  // distinct from a sent 0.
  EXPECT_EQ(request.count(), -1);
}

TEST(WireBytes, RepeatedColumnsAreNotPacked) {
  ztproto::QuoteKline kline;
  kline.add_time(1);
  kline.add_time(2);
  kline.add_high(0.5);
  // Every entry has its own tag; High is field 3.
  EXPECT_EQ(Hex(kline.SerializeAsString()), "10 01 10 02 19 00 00 00 00 00 00 e0 3f");

  // A packed column from another encoder is still read.
  ztproto::QuoteKline packed;
  // Tag 12 is field 2 again, now with a length: two bytes holding the varints 1 and 2. Parsers
  // accept either form, whichever one the schema writes.
  ASSERT_TRUE(packed.ParseFromString(Bytes("12 02 01 02")));
  ASSERT_EQ(packed.time_size(), 2);
  EXPECT_EQ(packed.time(1), 2);
}

// Both requests carry the same head in field 1, so the payload cannot show which one was sent; the
// receiver has to know the type beforehand.
TEST(WireBytes, PositionRequestsEncodeAlike) {
  ztproto::TradeReqPositionQuery plain;
  plain.mutable_head()->set_huserid("u");
  plain.mutable_head()->set_hserialno("1");
  ztproto::TradeReqPositionSplitQuery split;
  ASSERT_TRUE(split.ParseFromString(plain.SerializeAsString()));
  EXPECT_EQ(split.SerializeAsString(), plain.SerializeAsString());
  EXPECT_EQ(Hex(plain.SerializeAsString()), "0a 06 0a 01 75 12 01 31");
}

}  // namespace
