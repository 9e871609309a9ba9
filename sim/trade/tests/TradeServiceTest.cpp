// The simulated trade server's protocol without a socket: envelopes made
// with the server's own cipher, answered by TradeService over accounts
// whose quote the test moves by hand.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "protocol/base.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeHistory.h"
#include "sim/tests/SimFixture.h"
#include "sim/trade/TradeService.h"

using namespace ztsim::trade;
using namespace ztproto;

namespace {

// The account and the service's default share this key and IV, so the fixture's one cipher also
// opens replies to senders without an account.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";
const std::string kUser = "1008600001";

// Plays the client against a service with one account, a quote map and a clock that stands still.
// Tests move the market through quotes_ and then send requests through Call, which seals, sends,
// checks and opens them.
class SimTradeServiceTest : public ::testing::Test {
 protected:
  // The quote function reads quotes_ each time it is asked, so a change to the map counts from the
  // next look. The fixed clock gives every test the same trading day, 10 June 2024.
  SimTradeServiceTest()
      : accounts_(
            {{kUser, "trade123", "fund123", "Zhang San", 1000000, kKey, kIv}},
            [this](const std::string& code, QuoteView& q) {
              auto it = quotes_.find(code);
              // A code without an entry has no quote, which the function reports as false.
              if (it == quotes_.end()) return false;
              q = it->second;
              return true;
            },
            [] { return int64_t{1718000000}; }),
        service_(accounts_, kKey, kIv) {
    // Buys fill at 400.0 and a lot counts 1000 times its price, so 2 lots bought are 800000 of
    // turnover. The expected amounts in the tests rest on these figures.
    quotes_["Au(T+D)"] = {399.9, 400.0, 399.95, 1000, true, "1", "SGE"};
  }

  // Sends the body under the message id and returns the opened reply body.
  template <typename Rsp>
  Rsp Call(int msgId, google::protobuf::Message& body, BaseMsg* envelope = nullptr, const std::string& user = kUser) {
    // The body comes in as the base type, so its head is set through reflection. The caller's
    // message is changed in place and can be sent again, with the head filled anew.
    auto* head = static_cast<ReqHead*>(
        body.GetReflection()->MutableMessage(&body, body.GetDescriptor()->FindFieldByName("Head")));
    head->set_huserid(user);
    head->set_hserialno("100860000112345");
    BaseMsg in;
    in.mutable_head()->set_reqid(++reqId_);
    in.mutable_head()->set_msgid(static_cast<EnumMsgID>(msgId));
    // The same user as in the inner head, since the service refuses a body whose user differs from
    // the sender.
    in.mutable_head()->set_sender(user);
    std::string sealed;
    // Sealed even while it is empty, so a request before the login carries a token that opens to
    // nothing.
    cipher_.Seal(token_, sealed);
    in.mutable_head()->set_token(sealed);
    // The partial form leaves the check for required fields to the service.
    cipher_.Seal(body.SerializePartialAsString(), sealed);
    in.mutable_body()->set_msgdata(sealed);
    BaseMsg out;
    EXPECT_TRUE(service_.Handle(in, out));
    EXPECT_EQ(out.head().reqid(), reqId_);
    // Relies on each reply id being its request's id plus one.
    EXPECT_EQ(out.head().msgid(), msgId + 1);
    std::string plain;
    // An error envelope has no body and fails here, so tests that expect one build their envelopes
    // by hand.
    EXPECT_TRUE(cipher_.Open(out.body().msgdata(), plain));
    Rsp rsp;
    EXPECT_TRUE(rsp.ParseFromString(plain)) << "every reply parses with its required fields";
    if (envelope) *envelope = out;
    return rsp;
  }

  // Takes the password in clear and sends its MD5 in hex. The token is replaced on success only;
  // after a failed login the later calls go on with the earlier one.
  int64_t Login(const std::string& password) {
    TradeReqLogin req;
    req.mutable_login()->set_userpwd(Md5Hex(password));
    BaseMsg out;
    auto rsp = Call<TradeRspLogin>(Msg_LoginReq, req, &out);
    if (rsp.head().hrspcode() == 0) {
      EXPECT_TRUE(cipher_.Open(out.head().token(), token_));
    }
    return rsp.head().hrspcode();
  }

  // Orders one product: bs is "b" to buy or "s" to sell, offset "0" to open or "1" to close.
  TradeRspOrder Order(const std::string& bs, const std::string& offset, double price, int64_t amount) {
    TradeReqOrder req;
    auto* o = req.mutable_order();
    o->set_prodcode("Au(T+D)");
    o->set_bs(bs);
    o->set_offsetflag(offset);
    o->set_entrprice(price);
    o->set_entramount(amount);
    return Call<TradeRspOrder>(Msg_ReqOrder, req);
  }

  TradeRspOrderQuery Orders() {
    TradeReqOrderQuery req;
    // Size 0 returns every order at once, so tests may index the rows without regard to paging.
    req.mutable_orderquery()->set_paginalnum(0);
    req.mutable_orderquery()->set_currpage(1);
    return Call<TradeRspOrderQuery>(Msg_ReqOrderQuery, req);
  }

  // Declared before accounts_, and accounts_ before service_, because members are built in this
  // order: the accounts read the quotes and the service refers to the accounts.
  std::map<std::string, QuoteView> quotes_;
  TradeAccounts accounts_;
  TradeService service_;
  TradeCipher cipher_{kKey, kIv};
  // The opened token of the last successful Login, empty before it. Tests may overwrite it to send
  // something else.
  std::string token_;
  uint64_t reqId_ = 0;
};

}  // namespace

TEST_F(SimTradeServiceTest, LoginChecksAccountAndPasswordAndHandsOutAToken) {
  EXPECT_EQ(Login("wrong"), kWrongPassword);
  TradeReqLogin req;
  req.mutable_login()->set_userpwd(Md5Hex("trade123"));
  // No account has this number, so the service falls back to the default key, and the refusal can
  // still be opened with cipher_.
  EXPECT_EQ(Call<TradeRspLogin>(Msg_LoginReq, req, nullptr, "99999999").head().hrspcode(), kUnknownAccount);
  EXPECT_EQ(Login("trade123"), kOk);
  EXPECT_FALSE(token_.empty());
}

TEST_F(SimTradeServiceTest, RequestsBeforeLoginOrWithAnotherTokenAreRefused) {
  TradeReqFundQuery req;
  // The account has no token yet and the request carries an empty one. The two are equal, and the
  // service must still refuse.
  EXPECT_EQ(Call<TradeRspFundQuery>(Msg_ReqFundQuery, req).head().hrspcode(), kNotLoggedIn);
  ASSERT_EQ(Login("trade123"), kOk);
  // Sealed under the right key but neither the current token nor a replaced one, so the answer is
  // a reply body with a code and not error 7000.
  token_ = "forged";
  EXPECT_EQ(Call<TradeRspFundQuery>(Msg_ReqFundQuery, req).head().hrspcode(), kNotLoggedIn);
}

TEST_F(SimTradeServiceTest, ATokenThatALaterLoginReplacedGetsError7000) {
  ASSERT_EQ(Login("trade123"), kOk);
  // Kept because the second login overwrites token_ and makes this one a replaced token.
  const std::string first = token_;
  ASSERT_EQ(Login("trade123"), kOk);
  TradeReqFundQuery req;
  // The envelope is made by hand from here on, since Call would fail on a reply without a body.
  const std::string sealed = [&] {
    std::string out;
    cipher_.Seal(first, out);
    return out;
  }();
  BaseMsg in;
  in.mutable_head()->set_reqid(77);
  in.mutable_head()->set_msgid(Msg_ReqFundQuery);
  in.mutable_head()->set_sender(kUser);
  in.mutable_head()->set_token(sealed);
  req.mutable_head()->set_huserid(kUser);
  req.mutable_head()->set_hserialno("1");
  std::string body;
  cipher_.Seal(req.SerializePartialAsString(), body);
  in.mutable_body()->set_msgdata(body);
  BaseMsg out;
  ASSERT_TRUE(service_.Handle(in, out));
  EXPECT_EQ(out.head().reqid(), 77u);
  EXPECT_EQ(out.head().msgid(), Msg_RspFundQuery);
  EXPECT_EQ(out.head().error().code(), kReplacedLoginCode);
  // The refusal is in the envelope's head alone, unlike kNotLoggedIn, which comes in a sealed
  // body.
  EXPECT_FALSE(out.has_body());
}

TEST_F(SimTradeServiceTest, FundsAreUnderCurrencyOneAndTheRiskIsAFraction) {
  ASSERT_EQ(Login("trade123"), kOk);
  // Fills at once at 400.0. A tenth of 800000 is held as margin, so the degree is about 80000 in
  // 1000000, or 0.08.
  ASSERT_EQ(Order("b", "0", 400, 2).head().hrspcode(), kOk);
  TradeReqFundQuery fq;
  const auto funds = Call<TradeRspFundQuery>(Msg_ReqFundQuery, fq).fundquery(0);
  EXPECT_EQ(funds.currencyid(), "1");
  TradeReqRiskQuery rq;
  const std::string degree = Call<TradeRspRiskQuery>(Msg_ReqRiskQuery, rq).riskquery(0).riskdegree();
  const double equity = funds.currbal() + funds.floatsurplus();
  // Six decimals round by at most half a millionth, so the tolerance covers the text form but not
  // a degree sent in percent.
  EXPECT_NEAR(std::stod(degree), funds.posimargin() / equity, 1e-6) << degree;
  EXPECT_EQ(degree.size(), 8u) << "0.dddddd";
}

TEST_F(SimTradeServiceTest, MalformedRequestsGetAnErrorHead) {
  // One envelope serves all the cases, with the message id and the data replaced each time; the
  // request id stays 5.
  BaseMsg in;
  in.mutable_head()->set_reqid(5);
  in.mutable_head()->set_sender(kUser);
  const struct {
    const char* name;
    int msgId;
    std::string data;
    int64_t code;
    int replyId;  // 0: none
  } cases[] = {
      {"body in clear", Msg_ReqFundQuery, "plain bytes", kMalformedCode, Msg_RspFundQuery},
      {"required field missing", Msg_LoginReq, "", kMalformedCode, Msg_LoginRsp},
      {"not a trade request", Config_ReqTradeBaseConfigGet, "", kUnsupportedCode, Config_RspTradeBaseConfigGet},
      {"a reply id", Msg_RspOrder, "", kUnsupportedCode, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases fail at different steps: the first at opening the body, the second at parsing it,
    // and the last two at the message id, before the data is looked at.
    in.mutable_head()->set_msgid(static_cast<EnumMsgID>(c.msgId));
    std::string data = c.data;
    // The name is turned into a string so that the text is compared and not the pointers. This
    // case's data needs the cipher, so it is made here and not in the table.
    if (c.name == std::string("required field missing")) {
      TradeReqLogin partial;  // no Login record
      partial.mutable_head()->set_huserid(kUser);
      partial.mutable_head()->set_hserialno("1");
      // Properly sealed, so the body opens and the error must come from the missing record.
      cipher_.Seal(partial.SerializePartialAsString(), data);
    }
    in.mutable_body()->set_msgdata(data);
    BaseMsg out;
    // True although the request failed: an error envelope is still a reply to send.
    ASSERT_TRUE(service_.Handle(in, out));
    EXPECT_EQ(out.head().reqid(), 5u);
    EXPECT_EQ(out.head().error().code(), c.code);
    // An absent message id is read as 0 to match the table, where 0 stands for none.
    EXPECT_EQ(out.head().has_msgid() ? static_cast<int>(out.head().msgid()) : 0, c.replyId);
    EXPECT_EQ(out.head().error().source(), kServerSource);
    EXPECT_FALSE(out.has_body());
  }
  std::string reply;
  // Bytes that do not parse are the case with no reply at all, and the string form of Handle
  // reports it.
  EXPECT_FALSE(service_.Handle(std::string("\xff\xff\xff"), reply)) << "not an envelope";
}

TEST_F(SimTradeServiceTest, OrdersFillAgainstTheQuoteAndQueriesAgree) {
  ASSERT_EQ(Login("trade123"), kOk);
  // Marketable: filled at the ask.
  const auto filled = Order("b", "0", 401, 2);
  ASSERT_EQ(filled.head().hrspcode(), kOk);
  // Below the ask: waits in the book.
  const auto waiting = Order("b", "0", 390, 1);
  ASSERT_EQ(waiting.head().hrspcode(), kOk);
  auto orders = Orders();
  ASSERT_EQ(orders.orderquery_size(), 2);
  // The status is "c" once an order has filled and "o" while it waits; a cancelled one shows "d"
  // in the tests below.
  EXPECT_EQ(orders.orderquery(0).entrstat(), "c");
  EXPECT_EQ(orders.orderquery(0).localorderno(), filled.order().localorderno());
  EXPECT_EQ(orders.orderquery(1).entrstat(), "o");
  EXPECT_EQ(orders.orderquery(1).unmatchamt(), 1);

  // The market falls to the resting price.
  quotes_["Au(T+D)"].ask = 389.5;
  quotes_["Au(T+D)"].last = 389.4;
  // A new quote does not fill a waiting order by itself; Match has to run. The ask of 389.5 is now
  // under the order's 390.
  accounts_.Match();
  orders = Orders();
  EXPECT_EQ(orders.orderquery(1).entrstat(), "c");

  TradeReqMatchQuery mq;
  mq.mutable_matchquery()->set_paginalnum(10);
  mq.mutable_matchquery()->set_currpage(1);
  const auto deals = Call<TradeRspMatchQuery>(Msg_ReqMatchQuery, mq);
  ASSERT_EQ(deals.matchquery_size(), 2);
  // Each deal is at the ask of its moment and not at the order's limit: 400.0 for the limit of
  // 401, and 389.5 for the limit of 390.
  EXPECT_EQ(deals.matchquery(0).matchprice(), 400.0);
  EXPECT_EQ(deals.matchquery(0).matchamount(), 2);
  EXPECT_EQ(deals.matchquery(1).matchprice(), 389.5);

  TradeReqPositionQuery pq;
  // The plain position request is sent under the split query's id. That works because the handler
  // reads nothing from the body beyond the head.
  const auto positions = Call<TradeRspPositionSplitQuery>(Msg_ReqPositionSplitQuery, pq);
  ASSERT_EQ(positions.positionquery_size(), 1);
  EXPECT_EQ(positions.positionquery(0).longorshort(), "long");
  // The 2 lots and the 1 lot are merged into one long row.
  EXPECT_EQ(positions.positionquery(0).amt(), 3);

  TradeReqFundQuery fq;
  const auto funds = Call<TradeRspFundQuery>(Msg_ReqFundQuery, fq).fundquery(0);
  // 1189500 in all, which gives a margin of 118950 and a fare of 594.75.
  const double turnover = (400.0 * 2 + 389.5) * 1000;
  EXPECT_NEAR(funds.posimargin(), turnover * 0.1, 0.01);
  EXPECT_NEAR(funds.exchfare(), turnover * 0.0005, 0.02);
  // Opening takes the fare from the balance and leaves the margin in it: 999405.25 remains.
  EXPECT_NEAR(funds.currbal(), 1000000 - funds.exchfare(), 0.001);
  // The waiting order had funds frozen; its fill must leave nothing behind.
  EXPECT_EQ(funds.exchfrozbal(), 0);

  // Closing more than is held, and opening beyond the funds, are refused.
  EXPECT_EQ(Order("s", "1", 380, 4).head().hrspcode(), kInsufficientPosition);
  // 1000 lots at 400 are 400 million of turnover, and a tenth of that is far more than the account
  // has.
  EXPECT_EQ(Order("b", "0", 400, 1000).head().hrspcode(), kInsufficientFunds);
  EXPECT_EQ(Order("b", "0", 400, 0).head().hrspcode(), kInvalidOrder);
  EXPECT_EQ(Order("b", "0", 400, -1).head().hrspcode(), kInvalidOrder);
  // Closing the long side at the bid releases its margin.
  EXPECT_EQ(Order("s", "1", 380, 3).head().hrspcode(), kOk);
  // A side closed down to zero gives no row.
  EXPECT_EQ(Call<TradeRspPositionSplitQuery>(Msg_ReqPositionSplitQuery, pq).positionquery_size(), 0);
  EXPECT_NEAR(Call<TradeRspFundQuery>(Msg_ReqFundQuery, fq).fundquery(0).posimargin(), 0, 0.01);
}

TEST_F(SimTradeServiceTest, OrdersOutsideTheLimitsAndShortSpotOpensAreRefused) {
  ASSERT_EQ(Login("trade123"), kOk);
  // A reference into the map that the accounts read their quotes from, so each change below
  // applies to the next order.
  QuoteView& gold = quotes_["Au(T+D)"];
  gold.upperLimit = 428;
  gold.lowerLimit = 372;
  const struct {
    const char* bs;
    const char* offset;
    double price;
    bool spot;
    int64_t code;
  } cases[] = {
      {"b", "0", 371.99, false, kPriceOutOfLimits},
      {"s", "0", 428.01, false, kPriceOutOfLimits},
      {"b", "0", 372, false, kOk},  // the limits themselves may be ordered
      {"s", "0", 428, false, kOk},
      {"s", "0", 399.9, true, kSpotShortOpen},
      {"b", "0", 400, true, kOk},
      {"s", "1", 399.9, true, kOk},  // a spot sale of what is held
  };
  // The cases share one account and depend on their order: the last one sells the lot that the one
  // before it bought.
  for (const auto& c : cases) {
    gold.spot = c.spot;
    const TradeRspOrder rsp = Order(c.bs, c.offset, c.price, 1);
    EXPECT_EQ(rsp.head().hrspcode(), c.code) << c.bs << c.offset << " " << c.price << (c.spot ? " spot" : "");
    // The text comes from the same code, for accepted orders as well as refused ones.
    EXPECT_EQ(rsp.head().hrspmsg(), ResultText(c.code));
  }
  EXPECT_STREQ(ResultText(kPriceOutOfLimits), "委托价格超出涨跌停板");
  EXPECT_STREQ(ResultText(kSpotShortOpen), "现货合约不能卖空开仓");
  // Refused orders are not in the book.
  EXPECT_EQ(Orders().orderquery_size(), 4);
}

TEST_F(SimTradeServiceTest, ACloseBooksItsProfitOnTheDealAndTheBalance) {
  ASSERT_EQ(Login("trade123"), kOk);
  ASSERT_EQ(Order("b", "0", 401, 2).head().hrspcode(), kOk);  // 2 at 400.0
  // The sale below has a limit of 402 but fills at this better bid, so the profit is 402.5 less
  // 400.0 on one lot.
  quotes_["Au(T+D)"].bid = 402.5;
  // Read after the purchase, so its fare is already out of the figure.
  const double before = accounts_.Find(kUser)->balance;
  ASSERT_EQ(Order("s", "1", 402, 1).head().hrspcode(), kOk);
  // Read from the account directly, because the deal rows of the protocol do not carry the profit.
  const Account& a = *accounts_.Find(kUser);
  ASSERT_EQ(a.deals.size(), 2u);
  EXPECT_DOUBLE_EQ(a.deals[0].profit, 0);
  EXPECT_DOUBLE_EQ(a.deals[1].profit, 2500);  // 2.5 x 1 lot x 1000
  // The close adds 2500 and takes its own fare, about 201.25 on a turnover of 402500.
  EXPECT_NEAR(a.balance, before + 2500 - a.deals[1].fare, 1e-6);
}

TEST_F(SimTradeServiceTest, CancelReleasesTheFrozenFundsOnce) {
  ASSERT_EQ(Login("trade123"), kOk);
  // Below the ask, so the order waits and its funds stay frozen until the cancel.
  const auto waiting = Order("b", "0", 380, 1);
  TradeReqFundQuery fq;
  EXPECT_GT(Call<TradeRspFundQuery>(Msg_ReqFundQuery, fq).fundquery(0).exchfrozbal(), 0);
  TradeReqCancelOrder cancel;
  cancel.mutable_cancelorder()->set_prodcode("Au(T+D)");
  // The number from the order reply's localorderno is what the cancel expects as orderno.
  cancel.mutable_cancelorder()->set_orderno(waiting.order().localorderno());
  EXPECT_EQ(Call<TradeRspCancelOrder>(Msg_ReqCancelOrder, cancel).head().hrspcode(), kOk);
  // The second cancel must be refused and must not release the funds again; the frozen amount
  // below stays at exactly 0.
  EXPECT_EQ(Call<TradeRspCancelOrder>(Msg_ReqCancelOrder, cancel).head().hrspcode(), kNotCancellable);
  EXPECT_EQ(Call<TradeRspFundQuery>(Msg_ReqFundQuery, fq).fundquery(0).exchfrozbal(), 0);
  const auto orders = Orders();
  EXPECT_EQ(orders.orderquery(0).entrstat(), "d");
  // The cancel time is set by the cancel and goes out with the order.
  EXPECT_FALSE(orders.orderquery(0).canceltime().empty());
}

TEST_F(SimTradeServiceTest, TheDebugLogNamesEachRequestWithItsCodeAndEachOrderWithItsTerms) {
  // Must exist before the first request, as the whole log text is compared below.
  simtest::LogCapture log;
  ASSERT_EQ(Login("bad"), kWrongPassword);
  ASSERT_EQ(Login("trade123"), kOk);
  // 380 keeps the order waiting, so the first cancel succeeds and the second gives the refusal in
  // the last line.
  const auto waiting = Order("b", "0", 380, 2);
  TradeReqCancelOrder cancel;
  cancel.mutable_cancelorder()->set_prodcode("Au(T+D)");
  cancel.mutable_cancelorder()->set_orderno(waiting.order().localorderno());
  Call<TradeRspCancelOrder>(Msg_ReqCancelOrder, cancel);
  Call<TradeRspCancelOrder>(Msg_ReqCancelOrder, cancel);
  // Exact text, so any extra line, such as one with a password or token, fails the test. The
  // accepted order's terms come before its own answer line; 101, 107 and 109 are the login, the
  // order and the cancel.
  EXPECT_EQ(log.Text(),
            "trade: request 101 of 1008600001 answered 1002\n"
            "trade: request 101 of 1008600001 answered 0\n"
            "trade: order of 1008600001: Au(T+D), b 0, 2 at 380.00\n"
            "trade: request 107 of 1008600001 answered 0\n"
            "trade: request 109 of 1008600001 answered 0\n"
            "trade: request 109 of 1008600001 answered 2005\n");
}

TEST_F(SimTradeServiceTest, PasswordsAndTransfers) {
  ASSERT_EQ(Login("trade123"), kOk);
  TradeReqUpExchPwd up;
  up.mutable_upexchpwd()->set_exchpwd(Md5Hex("newpass"));
  up.mutable_upexchpwd()->set_oldexchpwd(Md5Hex("bad"));
  EXPECT_EQ(Call<TradeRspUpExchPwd>(Msg_ReqUpExchPwd, up).head().hrspcode(), kWrongPassword);
  // The same message goes again with just the old password corrected; the refused attempt must
  // have changed nothing.
  up.mutable_upexchpwd()->set_oldexchpwd(Md5Hex("trade123"));
  EXPECT_EQ(Call<TradeRspUpExchPwd>(Msg_ReqUpExchPwd, up).head().hrspcode(), kOk);

  TradeReqFundTransfer t;
  auto* f = t.mutable_fundtransfer();
  // "2" takes money out of the account, which is why too large an amount is refused below.
  f->set_accessway("2");
  f->set_exchbal(500);
  // The trading password changed above applies to transfers at once, without a new login.
  f->set_exchpwd(Md5Hex("newpass"));
  f->set_fundpwd(Md5Hex("wrong"));
  EXPECT_EQ(Call<TradeRspFundTransfer>(Msg_ReqFundTransfer, t).head().hrspcode(), kWrongFundPassword);
  f->set_fundpwd(Md5Hex("fund123"));
  EXPECT_EQ(Call<TradeRspFundTransfer>(Msg_ReqFundTransfer, t).head().hrspcode(), kOk);
  // Both passwords are right now, so the amount, far above the starting million, is what gets
  // refused.
  f->set_exchbal(1e9);
  EXPECT_EQ(Call<TradeRspFundTransfer>(Msg_ReqFundTransfer, t).head().hrspcode(), kInsufficientFunds);

  TradeReqFundDetailQuery dq;
  dq.mutable_funddetailquery()->set_paginalnum(10);
  dq.mutable_funddetailquery()->set_currpage(1);
  const auto details = Call<TradeRspFundDetailQuery>(Msg_ReqFundDetailQuery, dq);
  // Three transfers were tried, and the two refused ones left no record.
  ASSERT_EQ(details.funddetailquery_size(), 1);
  EXPECT_EQ(details.funddetailquery(0).exchbal(), 500);
  EXPECT_EQ(details.funddetailquery(0).accessway(), "2");

  // The old password no longer logs in.
  EXPECT_EQ(Login("trade123"), kWrongPassword);
  // The change outlives the session: a new login takes the new password.
  EXPECT_EQ(Login("newpass"), kOk);
}

TEST_F(SimTradeServiceTest, EveryQueryAnswersWithAParseableReply) {
  ASSERT_EQ(Login("trade123"), kOk);
  // One request of each kind; Call checks the reply id and the required fields.
  TradeReqOrderHisQuery oh;
  oh.mutable_orderhisquery()->set_startdate("20240101");
  oh.mutable_orderhisquery()->set_enddate("20991231");
  oh.mutable_orderhisquery()->set_paginalnum(10);
  oh.mutable_orderhisquery()->set_currpage(1);
  Call<TradeRspOrderHisQuery>(Msg_ReqOrderHisQuery, oh);
  TradeReqMatchHisQuery mh;
  // Empty dates leave the range open at both ends.
  mh.mutable_matchhisquery()->set_startdate("");
  mh.mutable_matchhisquery()->set_enddate("");
  mh.mutable_matchhisquery()->set_paginalnum(10);
  mh.mutable_matchhisquery()->set_currpage(1);
  Call<TradeRspMatchHisQuery>(Msg_ReqMatchHisQuery, mh);
  TradeReqStorageQuery sq;
  // One row for each variety, though nothing is stored.
  EXPECT_EQ(Call<TradeRspStorageQuery>(Msg_ReqStorageQuery, sq).storagequery_size(), 2);
  TradeReqPositionQuery pq;
  Call<TradeRspPositionQuery>(Msg_ReqPositionQuery, pq);
  TradeReqFundDetailHisQuery fh;
  fh.mutable_funddetailhisquery()->set_startdate("");
  fh.mutable_funddetailhisquery()->set_enddate("");
  fh.mutable_funddetailhisquery()->set_paginalnum(10);
  fh.mutable_funddetailhisquery()->set_currpage(1);
  Call<TradeRspFundDetailHisQuery>(Msg_ReqFundDetailHisQuery, fh);
  TradeReqNoticeQuery nq;
  // Sent in plain text, as the filter is matched against the title before encoding; two notices
  // contain it.
  nq.mutable_noticequery()->set_title("通知");
  EXPECT_EQ(Call<TradeRspNoticeQuery>(Msg_ReqNoticeQuery, nq).noticequery_size(), 2);
  TradeReqRiskQuery rq;
  // Nothing is held, so the margin is 0 and the degree with it.
  EXPECT_EQ(Call<TradeRspRiskQuery>(Msg_ReqRiskQuery, rq).riskquery(0).riskgrade(), "0");
  TradeReqAcctNoInfoQuery aq;
  // Empty means no filter, so the account's own row comes back.
  aq.mutable_acctnoinfoquery()->set_acctno("");
  EXPECT_EQ(Call<TradeRspAcctNoInfoQuery>(Msg_ReqAcctNoInfoQuery, aq).acctnoinfoquery(0).custname(), "Zhang San");
  TradeReqFundHisQuery hq;
  hq.mutable_fundhisquery()->set_startdate("20240101");
  hq.mutable_fundhisquery()->set_enddate("20991231");
  hq.mutable_fundhisquery()->set_paginalnum(10);
  hq.mutable_fundhisquery()->set_currpage(1);
  // The one row is today's, and 10 June 2024 lies within the range.
  EXPECT_EQ(Call<TradeRspFundHisQuery>(Msg_ReqFundHisQuery, hq).fundhisquery_size(), 1);
  TradeReqOrderPageQuery op;
  op.mutable_orderpagetag()->set_queryflag(1);
  op.mutable_orderpagetag()->set_prevpage(0);
  op.mutable_orderpagequery()->set_paginalnum(10);
  op.mutable_orderpagequery()->set_currpage(1);
  // The page tag comes back as it was sent.
  EXPECT_EQ(Call<TradeRspOrderPageQuery>(Msg_ReqOrderPageQuery, op).orderpagetag().queryflag(), 1);
  TradeReqMatchPageQuery mp;
  mp.mutable_matchpagetag()->set_queryflag(1);
  mp.mutable_matchpagetag()->set_prevpage(0);
  mp.mutable_matchpagequery()->set_paginalnum(10);
  mp.mutable_matchpagequery()->set_currpage(1);
  Call<TradeRspMatchPageQuery>(Msg_ReqMatchPageQuery, mp);
  TradeReqFundDetailPageQuery fp;
  fp.mutable_funddetailpagetag()->set_queryflag(1);
  fp.mutable_funddetailpagetag()->set_prevpage(0);
  fp.mutable_funddetailpagequery()->set_paginalnum(10);
  fp.mutable_funddetailpagequery()->set_currpage(1);
  Call<TradeRspFundDetailPageQuery>(Msg_ReqFundDetailPageQuery, fp);
}

// The start (10 June 2024, a Monday) brings the history of the 60 days
// before it: weekdays only, to the history queries only.
TEST_F(SimTradeServiceTest, AccountsStartWithAHistoryOfTheWeekdaysBefore) {
  ASSERT_EQ(Login("trade123"), kOk);
  // Asks for up to 1000 rows on one page, so the counts below are of the whole result.
  auto orders = [&](const std::string& start, const std::string& end, const std::string& prod,
                    const std::string& type) {
    TradeReqOrderHisQuery q;
    auto* f = q.mutable_orderhisquery();
    f->set_startdate(start);
    f->set_enddate(end);
    f->set_paginalnum(1000);
    f->set_currpage(1);
    f->set_prodcode(prod);
    f->set_exchtype(type);
    return Call<TradeRspOrderHisQuery>(Msg_ReqOrderHisQuery, q);
  };
  // From 11 April to 9 June is 20 + 31 + 9 = 60 days, which ends the day before the clock's date.
  const auto all = orders("20240411", "20240609", "", "");
  std::set<std::string> days, states, codes;
  std::set<std::string> filled;
  for (const auto& o : all.orderhisquery()) {
    days.insert(o.entrdate());
    states.insert(o.entrstat());
    codes.insert(o.prodcode());
    EXPECT_EQ(o.marketid(), "SGE");
    EXPECT_EQ(o.entrtime().size(), 6u);
    // The numbers of filled orders are kept for the comparison with the deals; a cancelled order
    // has its whole amount unmatched.
    if (o.entrstat() == "c") filled.insert(o.orderno());
    else EXPECT_EQ(o.unmatchamt(), o.entramt());
  }
  // Eight full weeks from Thursday 11 April give 40 weekdays, and the Thursday and Friday after
  // them make 42.
  EXPECT_EQ(days.size(), 42u);  // the weekdays of 11 April to 9 June
  EXPECT_EQ(*days.begin(), "20240411");
  // A Saturday.
  EXPECT_FALSE(days.count("20240608"));
  EXPECT_EQ(states, (std::set<std::string>{"c", "d"}));
  EXPECT_GE(codes.size(), 3u);
  // The range ends one day before the seeded history begins.
  EXPECT_EQ(orders("20240401", "20240410", "", "").orderhisquery_size(), 0);

  // Filters narrow the rows; every filled order has its deal.
  const auto narrowed = orders("20240411", "20240609", "Au(T+D)", "4041");
  EXPECT_GT(narrowed.orderhisquery_size(), 0);
  EXPECT_LT(narrowed.orderhisquery_size(), all.orderhisquery_size());
  for (const auto& o : narrowed.orderhisquery()) {
    EXPECT_EQ(o.prodcode(), "Au(T+D)");
    EXPECT_EQ(o.exchtype(), "4041");
  }
  TradeReqMatchHisQuery mq;
  mq.mutable_matchhisquery()->set_startdate("20240411");
  mq.mutable_matchhisquery()->set_enddate("20240609");
  mq.mutable_matchhisquery()->set_paginalnum(1000);
  mq.mutable_matchhisquery()->set_currpage(1);
  std::set<std::string> dealt;
  const auto deals = Call<TradeRspMatchHisQuery>(Msg_ReqMatchHisQuery, mq);
  for (const auto& d : deals.matchhisquery()) dealt.insert(d.orderno());
  // Equality works both ways: no filled order lacks a deal, and no deal belongs to a cancelled or
  // unknown order.
  EXPECT_EQ(dealt, filled);

  // Transfers on every third weekday back, in on the last one.
  TradeReqFundDetailHisQuery fq;
  fq.mutable_funddetailhisquery()->set_startdate("20240603");
  fq.mutable_funddetailhisquery()->set_enddate("20240609");
  fq.mutable_funddetailhisquery()->set_paginalnum(100);
  fq.mutable_funddetailhisquery()->set_currpage(1);
  const auto week = Call<TradeRspFundDetailHisQuery>(Msg_ReqFundDetailHisQuery, fq);
  // Counting weekdays back from 10 June, Friday the 7th is the first and Tuesday the 4th the
  // fourth. The rows come oldest first.
  ASSERT_EQ(week.funddetailhisquery_size(), 2);
  EXPECT_EQ(week.funddetailhisquery(0).exchdate(), "20240604");
  EXPECT_EQ(week.funddetailhisquery(0).accessway(), "2");
  EXPECT_EQ(week.funddetailhisquery(1).exchdate(), "20240607");
  EXPECT_EQ(week.funddetailhisquery(1).accessway(), "1");
  // Of the two transfers, the one on the 7th remains.
  fq.mutable_funddetailhisquery()->set_accessway("1");
  EXPECT_EQ(Call<TradeRspFundDetailHisQuery>(Msg_ReqFundDetailHisQuery, fq).funddetailhisquery_size(), 1);

  // Today's queries see none of it.
  TradeReqOrderQuery today;
  today.mutable_orderquery()->set_paginalnum(10);
  today.mutable_orderquery()->set_currpage(1);
  // The past lies in separate lists that only the history queries read.
  EXPECT_EQ(Call<TradeRspOrderQuery>(Msg_ReqOrderQuery, today).orderquery_size(), 0);
}

TEST_F(SimTradeServiceTest, NoticesOfTheLastWeekdaysArePercentEncoded) {
  ASSERT_EQ(Login("trade123"), kOk);
  TradeReqNoticeQuery q;
  q.mutable_noticequery()->set_startdate("20240603");
  q.mutable_noticequery()->set_enddate("20240609");
  const auto week = Call<TradeRspNoticeQuery>(Msg_ReqNoticeQuery, q);
  ASSERT_EQ(week.noticequery_size(), 3);
  // Newest first, unlike the transfers: the 7th, the 6th and the 5th.
  EXPECT_EQ(week.noticequery(0).pdate(), "20240607");
  EXPECT_EQ(week.noticequery(2).pdate(), "20240605");
  // "系统升级通知"
  EXPECT_EQ(week.noticequery(0).title(), "%E7%B3%BB%E7%BB%9F%E5%8D%87%E7%BA%A7%E9%80%9A%E7%9F%A5");
  EXPECT_NE(week.noticequery(0).content().find("%0A"), std::string::npos);
  // The plain text here is " 2:00 ": the colon is escaped and a space becomes a plus sign.
  EXPECT_NE(week.noticequery(0).content().find("+2%3A00+"), std::string::npos);
  q.mutable_noticequery()->set_startdate("");
  q.mutable_noticequery()->set_enddate("");
  // Without dates the older notices come too.
  EXPECT_EQ(Call<TradeRspNoticeQuery>(Msg_ReqNoticeQuery, q).noticequery_size(), 5);
  // Hyphen, underscore, dot and tilde stay as they are. A real plus sign must be escaped, or it
  // would read back as a space.
  EXPECT_EQ(UrlEncode("a-b_c.d~e f+"), "a-b_c.d~e+f%2B");
}
