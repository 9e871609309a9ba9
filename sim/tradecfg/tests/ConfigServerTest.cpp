// The trade-configuration server over a real socket: what it answers to
// requests it cannot take, state kept per user, the active contracts of the
// market, and a fired warning pushed to the quote user who set it.
#include <gtest/gtest.h>

#include "protocol/MsgTable.h"
#include "protocol/config.pb.h"
#include "protocol/push.pb.h"
#include "protocol/user.pb.h"
#include "sim/market/Market.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"
#include "sim/tradecfg/tests/ConfigTesting.h"

namespace {

using namespace ztproto;
using simtest::ConfigAnswer;
using simtest::ConfigBody;
using simtest::ConfigFrame;
using simtest::PriceWarning;
using simtest::TestClient;

}  // namespace

// One connection carries all the cases, so a refusal must also leave it open: a closed socket
// would fail the next send or read. The frame that ends the connection therefore comes last.
TEST(TradeCfgServer, RefusalsAnswerWithAFailureHead) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->TradeCfgPort()));

  // The missing switch is a required field, so the body fails to parse and the case expects the
  // same text as broken bytes, not a refusal of its values.
  TradeReqBaseConfigSet partial;  // one switch missing
  partial.mutable_baseconfigset()->set_isordersconfirm(true);
  partial.mutable_baseconfigset()->set_actiontime("20260303100000");
  // Condition 7 is one past the range, and the refusal must leave w1 unstored. The UPDATE of w1 in
  // the next case relies on that: had the bad record been kept, the warning would exist and the
  // answer would differ.
  const auto badCondition = PriceWarning("w1", "7", 900);
  const auto unknownWarning = PriceWarning("w1", "1", 900, UPDATE);
  TradeReqBracketsOrderSet noLots;
  auto* o = noLots.add_bracketsset();
  o->set_contractcode("Au(T+D)");
  o->set_oneventprice(900);
  o->set_bracketsetenum(S);
  // Zero is set explicitly, so the field is present on the wire and the body still parses. That
  // leaves the refusal to the check of the record's values, which has its own text.
  o->set_countnumber(0);
  o->set_bracketflagsetenum(BRACKETFLAG_EARN);
  o->set_idnum("b1");
  o->set_bracketactionsetenum(BRACKETACTION_NEW);
  o->set_orderprice(0);
  o->set_isactive(false);
  ReqOptionalShareSet noCode;
  auto* share = noCode.add_common();
  share->set_marketcode("SGE");
  // An empty code that is set still counts as present, so this too passes the parse and is refused
  // as a record.
  share->set_contractcode("");
  share->set_contractname("x");
  share->set_orderby(1);
  noCode.set_modifytime(1);

  // Each row holds a trace name, the whole frame, the request's message id and the exact refusal
  // text. Frames carry their own request ids, 1 to 9, so a late answer cannot pass for the next
  // case's. The "no user" row leaves the user empty in both envelope and body, so the two agree
  // and the empty id is the reason given.
  const struct {
    const char* name;
    std::string frame;
    int msgId;
    const char* text;
  } cases[] = {
      {"no body", ConfigFrame(1, Config_ReqTradeBaseConfigGet, "u1", "", false), Config_ReqTradeBaseConfigGet,
       "请求数据格式错误"},
      {"broken body", ConfigFrame(2, Config_ReqTradeBaseConfigGet, "u1", "\xff\xff"), Config_ReqTradeBaseConfigGet,
       "请求数据格式错误"},
      {"a required field missing", ConfigFrame(3, Config_ReqTradeBaseConfigSet, "u1", ConfigBody("u1", partial)),
       Config_ReqTradeBaseConfigSet, "请求数据格式错误"},
      {"no user", ConfigFrame(4, Config_ReqOptionalShareGet, "", ConfigBody("", ReqOptionalShareGet())),
       Config_ReqOptionalShareGet, "用户ID为空"},
      {"another sender", ConfigFrame(5, Config_ReqOptionalShareGet, "u2", ConfigBody("u1", ReqOptionalShareGet())),
       Config_ReqOptionalShareGet, "请求用户与报文头不符"},
      {"a condition outside 1 to 6",
       ConfigFrame(6, Config_ReqTradeReqGoldPriceWarningSet, "u1", ConfigBody("u1", badCondition)),
       Config_ReqTradeReqGoldPriceWarningSet, "预警参数无效"},
      {"changing an unknown warning",
       ConfigFrame(7, Config_ReqTradeReqGoldPriceWarningSet, "u1", ConfigBody("u1", unknownWarning)),
       Config_ReqTradeReqGoldPriceWarningSet, "预警不存在"},
      {"a bracket order of no lots", ConfigFrame(8, Config_ReqTradeReqBracketsOrderSet, "u1", ConfigBody("u1", noLots)),
       Config_ReqTradeReqBracketsOrderSet, "止盈止损参数无效"},
      {"a watch entry without a code", ConfigFrame(9, Config_ReqOptionalShareSet, "u1", ConfigBody("u1", noCode)),
       Config_ReqOptionalShareSet, "自选合约参数无效"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(client.SendRaw(c.frame));
    BaseMsg request;
    // The first four bytes of a frame are its length, so the envelope starts at offset 4. Parsing
    // it back gives the request id without repeating it in the table.
    ASSERT_TRUE(request.ParseFromString(c.frame.substr(4)));
    // A reply's message id is its request's plus one, here and in the ParseBody check below.
    auto reply = client.ReadFor(request.head().reqid(), c.msgId + 1);
    ASSERT_TRUE(reply);
    // The reply's own message, required fields and all, under a FAILURE head.
    const std::string& data = reply->body().msgdata();
    EXPECT_TRUE(ztproto::ParseBody(c.msgId + 1, data));
    // One reply type reads the head of all nine answers: the head sits under the same field in
    // each, and protobuf keeps fields this type does not know instead of failing.
    TradeRspBaseConfigSet head;
    ASSERT_TRUE(head.ParseFromString(data));
    // Extended to 64 bits, -1 is nine groups of seven set bits and one bit over, hence nine ff and
    // a 01 in the bytes sought below. The 10 before them is the tag: field 2, varint.
    EXPECT_EQ(head.head().hrspcode(), FAILURE);
    EXPECT_EQ(head.head().hrspmsg(), c.text);
    // FAILURE is the ten-byte varint of -1.
    EXPECT_NE(data.find(simtest::Bytes("10 ff ff ff ff ff ff ff ff ff 01")), std::string::npos) << simtest::Hex(data);
  }
  // Not a configuration request: an error head, under the reply's id when there is one.
  ASSERT_TRUE(client.SendRaw(ConfigFrame(10, Msg_ReqOrder, "u1", "")));
  // Msg_ReqOrder is a request, so the error goes out under the id of its reply.
  auto reply = client.ReadFor(10, Msg_RspOrder);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head().error().code(), ErrOtherError);
  ASSERT_TRUE(client.SendRaw(ConfigFrame(11, Config_RspTradeBaseConfigGet, "u1", "")));
  // The id sent is itself a reply's, so there is no reply id to answer under. The error comes
  // without a message id, and ReadFor, which matches on one, cannot be used; the request id ties
  // the answer to its request.
  reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head().reqid(), 11u);
  EXPECT_FALSE(reply->head().has_msgid());
  EXPECT_EQ(reply->head().error().code(), ErrOtherError);

  // A frame that is no envelope ends the connection.
  ASSERT_TRUE(client.SendRaw(simtest::Bytes("00 00 00 02 08 01")));
  // The length of 2 matches the two bytes after it, so the frame itself is complete and it is the
  // envelope inside that is rejected.
  EXPECT_TRUE(client.ClosedWithin(3000));
}

// Both users go through the same connection, so what keeps their lists apart is the user id in the
// request, not the socket.
TEST(TradeCfgServer, KeepsEachUsersStateAndAnswersTheMarketsContracts) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->TradeCfgPort()));
  ReqOptionalShareSet set;
  auto* c = set.add_common();
  c->set_marketcode("SGE");
  c->set_contractcode("Au(T+D)");
  c->set_contractname("黄金延期");
  c->set_orderby(1);
  // The value does not fit in 32 bits, so reading it back below also shows that it is kept whole.
  set.set_modifytime(1772532307123);
  ASSERT_TRUE(client.SendRaw(ConfigFrame(1, Config_ReqOptionalShareSet, "u1", ConfigBody("u1", set))));
  EXPECT_EQ(ConfigAnswer<RspOptionalShareSet>(client, 1, Config_ReqOptionalShareSet).head().hrspcode(), SUCCESS);
  // An empty write carries no time and changes nothing.
  ASSERT_TRUE(
      client.SendRaw(ConfigFrame(2, Config_ReqOptionalShareSet, "u1", ConfigBody("u1", ReqOptionalShareSet()))));
  // Success alone does not show that the list was left as it was; the loop below does, by finding
  // u1's one entry and its first modify time.
  EXPECT_EQ(ConfigAnswer<RspOptionalShareSet>(client, 2, Config_ReqOptionalShareSet).head().hrspcode(), SUCCESS);

  // Request id 3 serves both users, which works because each answer is read before the next
  // request goes out. For u2, who wrote nothing, the modify time must be absent, not zero.
  for (const auto& [user, entries] : {std::pair{"u1", 1}, {"u2", 0}}) {
    SCOPED_TRACE(user);
    ASSERT_TRUE(
        client.SendRaw(ConfigFrame(3, Config_ReqOptionalShareGet, user, ConfigBody(user, ReqOptionalShareGet()))));
    const auto got = ConfigAnswer<RspOptionalShareGet>(client, 3, Config_ReqOptionalShareGet);
    EXPECT_EQ(got.head().huserid(), user);
    ASSERT_EQ(got.common_size(), entries);
    EXPECT_EQ(got.has_modifytime(), entries == 1);
    if (entries) {
      EXPECT_EQ(got.common(0).contractname(), "黄金延期");
      EXPECT_EQ(got.modifytime(), 1772532307123);
    }
  }

  ASSERT_TRUE(client.SendRaw(
      ConfigFrame(4, Config_ReqActiveContractCodeGet, "u2", ConfigBody("u2", TradeReqActiveContractCodeGet()))));
  const auto active = ConfigAnswer<TradeRspActiveContractCodeGet>(client, 4, Config_ReqActiveContractCodeGet);
  std::vector<std::string> codes;
  // The expected codes come from the running market, in its own order, so the test holds when the
  // market file changes. Contracts of other exchanges are left out, and the size check then
  // requires the answer to leave them out too.
  sim->WithMarket([&](ztsim::market::Market& m) {
    for (const auto& e : m.Exchanges()) {
      if (e->Description().id != "SGE") continue;
      for (const auto& contract : e->Contracts()) codes.push_back(contract->Description().code);
    }
  });
  // This must stop the test on a mismatch, since the loop indexes codes by the answer's size.
  ASSERT_EQ(active.activecontractcodeget_size(), static_cast<int>(codes.size()));
  for (int i = 0; i < active.activecontractcodeget_size(); ++i) {
    const auto& a = active.activecontractcodeget(i);
    EXPECT_EQ(a.contractcode(), codes[i]);
    // The order counts from 1 here, so the first contract has 1, unlike the starting watch list,
    // which counts from 0.
    EXPECT_EQ(a.orderby(), i + 1);
    EXPECT_TRUE(a.isactive());
    EXPECT_GT(a.minprice(), 0);
    EXPECT_EQ(a.remark(), "-1");
  }
  EXPECT_EQ(active.activecontractcodeget(0).contractmechanismcode(), "SGE");
}

// Two connections take part: the warning is set on the configuration port and its tip arrives on
// the quote port. They are joined by user id 100001, which the subscription names as its uid and
// the warning carries as its user.
TEST(TradeCfgServer, AFiredWarningIsPushedToItsQuoteUser) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient quote, config;
  ASSERT_TRUE(quote.Connect(sim->QuotePort()));
  ASSERT_TRUE(config.Connect(sim->TradeCfgPort()));
  ASSERT_TRUE(quote.SendLogin(1, "demo", "demo123"));
  ASSERT_TRUE(quote.ReadFor(1, Msg_UserLoginRsp));
  PushSubReq sub;
  sub.set_type(PushSubReqOn);
  sub.set_uid("100001");
  ASSERT_TRUE(quote.Send(2, Msg_PushSubReq, sub));
  // Waiting for this answer, and for the warning's below, makes sure both are in place before the
  // market moves. A warning met earlier would have no subscription to go to.
  ASSERT_TRUE(quote.ReadFor(2, Msg_PushSubRsp));

  // A fall to a level far above the price: met at the next move.
  const auto set = PriceWarning("w1", "2", 100000);
  ASSERT_TRUE(
      config.SendRaw(ConfigFrame(3, Config_ReqTradeReqGoldPriceWarningSet, "100001", ConfigBody("100001", set))));
  EXPECT_EQ(
      ConfigAnswer<TradeRspGoldPriceWarningSet>(config, 3, Config_ReqTradeReqGoldPriceWarningSet).head().hrspcode(),
      SUCCESS);
  sim->Advance(1);

  // Pushes carry the request id of the subscription, 2, not that of the request that set the
  // warning.
  auto push = quote.ReadFor(2, Msg_PushData);
  ASSERT_TRUE(push);
  PushData data;
  ASSERT_TRUE(simtest::ParseInner(*push, data));
  EXPECT_EQ(data.type(), PushDataSpecific);
  EXPECT_NE(data.msg().find("\"directionFlag\":\"2\""), std::string::npos) << data.msg();
  EXPECT_NE(data.msg().find("\"userI\":\"100001\""), std::string::npos) << data.msg();

  ASSERT_TRUE(config.SendRaw(
      ConfigFrame(4, Config_ReqTradeReqWarningResultGet, "100001", ConfigBody("100001", TradeReqWarningResultGet()))));
  const auto results = ConfigAnswer<TradeRsqWarningResultGet>(config, 4, Config_ReqTradeReqWarningResultGet);
  // The one move must leave exactly one result, and its reason must be the same text that was
  // pushed.
  ASSERT_EQ(results.warningresultget_size(), 1);
  EXPECT_EQ(results.warningresultget(0).warningreason(), data.msg());
}

// The shipped accounts file gives its demo accounts a watch list of the
// main contracts, which a new user starts with; a user the file does not
// list starts with none, and a list entry without a code is refused.
TEST(TradeCfgServer, ANewUserStartsWithTheWatchListOfTheAccountsFile) {
  ztsim::SimOptions options = simtest::TestOptions();
  // The shipped file replaces the test accounts, so changing its watch lists means changing the
  // codes below.
  options.accountsFile = zt_test::SourceDir() + "sim/data/accounts.json";
  auto sim = simtest::StartSim(options);
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->TradeCfgPort()));
  const struct {
    std::string user;
    std::vector<std::string> codes;
  } cases[] = {
      {"100001", {"Au(T+D)", "Ag(T+D)", "mAu(T+D)", "Au99.99", "XAU", "XAG"}},
      {"100009", {}},
  };
  uint64_t reqId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    // The id is raised inside the send, and the read that follows uses the same value to find the
    // answer.
    ASSERT_TRUE(client.SendRaw(
        ConfigFrame(++reqId, Config_ReqOptionalShareGet, c.user, ConfigBody(c.user, ReqOptionalShareGet()))));
    const auto got = ConfigAnswer<RspOptionalShareGet>(client, reqId, Config_ReqOptionalShareGet);
    std::vector<std::string> codes;
    for (int i = 0; i < got.common_size(); ++i) {
      codes.push_back(got.common(i).contractcode());
      // Places in the starting list count from 0, in the order of the file.
      EXPECT_EQ(got.common(i).orderby(), i);
      EXPECT_FALSE(got.common(i).contractname().empty());
    }
    EXPECT_EQ(codes, c.codes);
  }
  // Emptied, it stays empty: the list is a new user's only.
  ReqOptionalShareDelete all;
  for (const char* code : {"Au(T+D)", "Ag(T+D)", "mAu(T+D)", "Au99.99", "XAU", "XAG"}) {
    auto* d = all.add_common();
    // Searching back from position 0 can match at the first character alone, so this is a
    // starts-with test: "XAU" gives GOLD, while "mAu(T+D)" gives SGE.
    d->set_marketcode(std::string(code).rfind('X', 0) == 0 ? "GOLD" : "SGE");
    d->set_contractcode(code);
    // The stored entries have names, yet a blank one here still removes them, so the name plays no
    // part in the match.
    d->set_contractname("");
    d->set_orderby(0);
  }
  ASSERT_TRUE(client.SendRaw(ConfigFrame(++reqId, Config_ReqOptionalShareDelete, "100001", ConfigBody("100001", all))));
  // The answer is read to be sure the delete was handled; its effect is checked by the next
  // request.
  ConfigAnswer<RspOptionalShareDelete>(client, reqId, Config_ReqOptionalShareDelete);
  ASSERT_TRUE(client.SendRaw(
      ConfigFrame(++reqId, Config_ReqOptionalShareGet, "100001", ConfigBody("100001", ReqOptionalShareGet()))));
  EXPECT_EQ(ConfigAnswer<RspOptionalShareGet>(client, reqId, Config_ReqOptionalShareGet).common_size(), 0);

  const std::string broken = zt_test::TempDir() + "broken-accounts.json";
  // The 64 letters have the length of a SHA-256 in hex, so the entry's missing contract code is
  // what the start should stumble on.
  zt_test::WriteFile(broken, R"({"accounts": [{"UserId": "u", "ID": "1", "PasswordSha256": ")" + std::string(64, 'a') +
                                 R"(", "WatchList": [{"marketCode": "SGE"}]}]})");
  options.accountsFile = broken;
  // The simulator is built directly because its start is expected to fail and the reason has to be
  // read.
  ztsim::Simulator refused(options);
  std::string error;
  EXPECT_FALSE(refused.Start(error));
  EXPECT_NE(error.find("\"WatchList\" entry needs"), std::string::npos) << error;
}
