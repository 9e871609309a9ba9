// The configuration service against a market it is handed: when price
// warnings fire, what their results and tips hold, and when bracket orders
// send their closing orders.
#include <gtest/gtest.h>

#include <map>

#include "protocol/base.pb.h"
#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "sim/tradecfg/ConfigService.h"

namespace {

using namespace ztproto;
using ztsim::tradecfg::ConfigHooks;
using ztsim::tradecfg::ConfigService;
using ztsim::tradecfg::ContractView;

const std::string kUser = "100001";
constexpr int64_t kTuesday10 = 1772503200;  // 2026-03-03 10:00:00 in UTC+8

// One order as the closeOrder hook received it; the hook stores it only when it accepts the order.
struct SentOrder {
  std::string user, code, bs;
  double price;
  int64_t lots;
};

// A market of one contract whose price the test sets, and the service on it.
class Harness {
 public:
  // The hooks capture this and read view_, now_ and refusal_ when they are called, so a test
  // changes the market, the clock or the outcome of an order by assigning a member between two
  // calls of Watch.
  Harness() {
    view_.code = "Au(T+D)";
    view_.exchange = "SGE";
    view_.tick = 0.01;
    view_.decimals = 2;
    view_.last = 880;
    view_.preClose = 880;
    view_.tradable = true;
    ConfigHooks hooks;
    hooks.contracts = [this] { return std::vector<ContractView>{view_}; };
    hooks.quote = [this](const std::string& code, const std::string& exchange, ContractView& v) {
      // An empty exchange matches on the code alone; a mismatch returns false and leaves v
      // untouched.
      if (code != view_.code || (!exchange.empty() && exchange != view_.exchange)) return false;
      v = view_;
      return true;
    };
    hooks.now = [this] { return now_; };
    hooks.push = [this](const std::string& user, const std::string& tip) { pushes_.push_back(user + " " + tip); };
    hooks.closeOrder = [this](const std::string& user, const std::string& code, const std::string& bs, double price,
                              int64_t lots, std::string& orderNo) -> int64_t {
      // A refusal returns before anything is recorded, so sent_ holds accepted orders only and
      // orderNo stays unset.
      if (refusal_ != 0) return refusal_;
      sent_.push_back({user, code, bs, price, lots});
      // The size is taken after the push, so the first order gets "701" and the second "702".
      orderNo = "70" + std::to_string(sent_.size());
      return 0;
    };
    service_ = std::make_unique<ConfigService>(std::move(hooks));
  }
  // A copy would keep hooks that point at the members of the first harness.
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Runs one request of the user and returns the reply body.
  template <typename Rsp>
  Rsp Call(int msgId, google::protobuf::Message& body) {
    // Reflection reaches the head without knowing the request type. It relies on field 1 being a
    // ReqConfigHead: the cast is unchecked, so a request laid out differently must not be passed
    // here.
    auto* head = static_cast<ReqConfigHead*>(
        body.GetReflection()->MutableMessage(&body, body.GetDescriptor()->FindFieldByNumber(1)));
    head->set_huserid(kUser);
    head->set_husertoken("t");
    BaseMsg in, out;
    in.mutable_head()->set_reqid(1);
    in.mutable_head()->set_sender(kUser);
    in.mutable_head()->set_msgid(static_cast<EnumMsgID>(msgId));
    // Partial serialization skips the check for required fields, so a helper may leave some of
    // them unset.
    in.mutable_body()->set_msgdata(body.SerializePartialAsString());
    EXPECT_TRUE(service_->Handle(in, out));
    // A reply carries the id of its request plus one. The checks are EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    EXPECT_EQ(out.head().msgid(), msgId + 1);
    Rsp rsp;
    EXPECT_TRUE(rsp.ParseFromString(out.body().msgdata()));
    return rsp;
  }

  // Each call uses the id "w1", so a later call with UPDATE addresses the warning that an earlier
  // INSERT made.
  void SetWarning(const std::string& direction, double scores, WarnMethodEnum method = ONLY_ONE,
                  GoldPriceWarningSetEnum action = INSERT, bool active = true, bool shown = true) {
    TradeReqGoldPriceWarningSet req;
    auto* w = req.add_goldpricewarningset();
    w->set_contractcode("Au(T+D)");
    w->set_marketcode("SGE");
    w->set_idnum("w1");
    w->set_direction(direction);
    w->set_scores(scores);
    w->set_warnmethod(method);
    w->set_actionenum(action);
    w->set_isshow(shown);
    w->set_subisactive(active);
    w->set_actiontime("1772532307123");
    w->set_currentprice(0);
    w->set_warningflag(false);
    w->set_openprice(0);
    EXPECT_EQ(Call<TradeRspGoldPriceWarningSet>(Config_ReqTradeReqGoldPriceWarningSet, req).head().hrspcode(), SUCCESS);
  }
  // Reading does not use the results up: the count goes on growing over several reads until they
  // are cleared.
  int Results() {
    TradeReqWarningResultGet req;
    return Call<TradeRsqWarningResultGet>(Config_ReqTradeReqWarningResultGet, req).warningresultget_size();
  }

  // Sends both halves in one request under the shared id "b1"; they differ only in their flag and
  // trigger price. The side is that of the closing order, so S closes a long position and B a
  // short one. The price offset is counted in ticks: 3 ticks of 0.01 are 0.03.
  void SetBracketPair(BracketSetEnum side, double earnAt, double lossAt, int64_t lots = 2, double ticks = 3) {
    TradeReqBracketsOrderSet req;
    for (auto [flag, at] : {std::pair{BRACKETFLAG_EARN, earnAt}, {BRACKETFLAG_DEFICIT, lossAt}}) {
      auto* o = req.add_bracketsset();
      o->set_contractcode("Au(T+D)");
      o->set_oneventprice(at);
      o->set_bracketsetenum(side);
      o->set_countnumber(lots);
      o->set_bracketflagsetenum(flag);
      o->set_idnum("b1");
      o->set_bracketactionsetenum(BRACKETACTION_NEW);
      o->set_orderprice(ticks);
      o->set_isactive(false);
    }
    EXPECT_EQ(Call<TradeRspBracketsOrderSet>(Config_ReqTradeReqBracketsOrderSet, req).head().hrspcode(), SUCCESS);
  }
  TradeRspBracketsOrderGet BracketOrders() {
    TradeReqBracketsOrderGet req;
    return Call<TradeRspBracketsOrderGet>(Config_ReqTradeReqBracketsOrderGet, req);
  }

  ContractView view_;
  int64_t now_ = kTuesday10;
  int64_t refusal_ = 0;
  std::vector<std::string> pushes_;
  std::vector<SentOrder> sent_;
  // Declared last and so destroyed first, while the members its hooks refer to still exist.
  std::unique_ptr<ConfigService> service_;
};

}  // namespace

// Directions 3 and 4 take scores as a percentage of the harness's 880: 2% is 17.6, so the bounds
// are 897.6 and 862.4. The other directions compare with scores as a price, and reaching it
// exactly is enough. A score of 0 must stay silent although 900 lies above it.
TEST(ConfigServiceTest, WarningConditions) {
  const struct {
    const char* name;
    const char* direction;
    double scores, last;
    bool fires;
    // Rows that leave these out get an active, shown warning; the last row has to spell out active
    // to reach shown.
    bool active = true, shown = true;
  } cases[] = {
      {"price up reached", "1", 900, 900, true},
      {"price up not yet", "1", 900, 899.99, false},
      {"price down reached", "2", 870, 869, true},
      {"price down not yet", "2", 870, 871, false},
      {"rise of 2%", "3", 2, 897.6, true},
      {"rise below 2%", "3", 2, 897.5, false},
      {"fall of 2%", "4", 2, 862.4, true},
      {"fall below 2%", "4", 2, 862.5, false},
      {"upper limit", "5", 941.6, 941.6, true},
      {"lower limit not yet", "6", 818.4, 818.41, false},
      {"a condition without a value", "1", 0, 900, false},
      {"switched off", "1", 900, 950, false, false},
      {"not shown", "1", 900, 950, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each row keeps the warning and results of one row out of the next.
    Harness h;
    h.SetWarning(c.direction, c.scores, ONLY_ONE, INSERT, c.active, c.shown);
    // The price moves only after the warning is set, and nothing is evaluated until Watch is
    // called.
    h.view_.last = c.last;
    h.service_->Watch();
    EXPECT_EQ(h.Results(), c.fires ? 1 : 0);
    EXPECT_EQ(h.pushes_.size(), c.fires ? 1u : 0u);
  }
}

TEST(ConfigServiceTest, AWarningFiresOnceOrOnceADayAndTellsItsUser) {
  Harness h;
  h.SetWarning("1", 900);
  h.view_.last = 901;
  h.service_->Watch();
  // The price still meets the condition here, so a second result would mean that ONLY_ONE was not
  // kept.
  h.service_->Watch();
  TradeReqWarningResultGet get;
  const auto results = h.Call<TradeRsqWarningResultGet>(Config_ReqTradeReqWarningResultGet, get);
  ASSERT_EQ(results.warningresultget_size(), 1);
  const auto& r = results.warningresultget(0);
  EXPECT_EQ(r.contractcode(), "Au(T+D)");
  EXPECT_EQ(r.warningtime(), "2026-03-03 10:00:00");
  // Compared as exact text, so the order of the keys and the two decimals of the score are part of
  // what is tested.
  const std::string tip =
      R"j({"contractCode":"Au(T+D)","directionFlag":"1","idNum":"w1","score":"900.00","userI":"100001"})j";
  EXPECT_EQ(r.warningreason(), tip);
  ASSERT_EQ(h.pushes_.size(), 1u);
  EXPECT_EQ(h.pushes_[0], kUser + " " + tip);

  // Changing the warning arms it again; one that warns every day waits for the next day.
  h.SetWarning("1", 900, EVERYDAY_ONE_TIME, UPDATE);
  h.service_->Watch();
  // The first Watch after the update adds the second result; this one falls on the same day and
  // must add none.
  h.service_->Watch();
  EXPECT_EQ(h.Results(), 2);
  // Exactly one day later, with the price still at 901: the new day alone is enough, the price
  // need not cross 900 again.
  h.now_ += 86400;
  h.service_->Watch();
  EXPECT_EQ(h.Results(), 3);

  TradeReqWarningResultClearAll clear;
  EXPECT_EQ(h.Call<TradeRsqWarningResultClearAll>(Config_ReqTradeReqWarningResultClearAll, clear).head().hrspcode(),
            SUCCESS);
  EXPECT_EQ(h.Results(), 0);
}

TEST(ConfigServiceTest, BracketOrderRules) {
  const struct {
    const char* name;
    BracketSetEnum side;
    // For a long position the profit trigger lies above the loss trigger, for a short one below
    // it.
    double earnAt, lossAt, last;
    const char* fired;  // "earn", "loss" or ""
  } cases[] = {
      {"long position, profit taken", S, 900, 860, 900, "earn"},
      {"long position, loss stopped", S, 900, 860, 860, "loss"},
      {"long position, in between", S, 900, 860, 880, ""},
      {"short position, profit taken", B, 860, 900, 859, "earn"},
      {"short position, loss stopped", B, 860, 900, 901, "loss"},
      {"short position, in between", B, 860, 900, 880, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness t;
    t.SetBracketPair(c.side, c.earnAt, c.lossAt);
    t.view_.last = c.last;
    t.service_->Watch();
    const auto orders = t.BracketOrders();
    // An empty fired means that neither trigger was reached, so both halves must still be listed.
    if (*c.fired == 0) {
      EXPECT_TRUE(t.sent_.empty());
      EXPECT_EQ(orders.bracketsget_size(), 2);
      continue;
    }
    ASSERT_EQ(t.sent_.size(), 1u);
    // A sale goes out below the last price and a purchase above it: 900 gives 899.97, and 859
    // gives 859.03.
    const bool sell = c.side == S;
    EXPECT_EQ(t.sent_[0].bs, sell ? "s" : "b");
    EXPECT_EQ(t.sent_[0].lots, 2);
    // Three ticks past the last price, towards a fill.
    EXPECT_NEAR(t.sent_[0].price, c.last + (sell ? -0.03 : 0.03), 1e-9);
    // The pair ends: the order that went out keeps its number, the other one goes.
    ASSERT_EQ(orders.bracketsget_size(), 1);
    const auto& o = orders.bracketsget(0);
    EXPECT_EQ(o.bracketflagsetenum(), std::string(c.fired) == "earn" ? BRACKETFLAG_EARN : BRACKETFLAG_DEFICIT);
    EXPECT_EQ(o.bracketactionsetenum(), BRACKETACTION_SENDTOSZ);
    EXPECT_EQ(o.orderid(), "701");
    // The price still meets the trigger, so this shows that a sent order is not sent again.
    t.service_->Watch();
    EXPECT_EQ(t.sent_.size(), 1u);
  }
}

TEST(ConfigServiceTest, BracketOrdersWaitForTradingAndEndWhenRefused) {
  Harness h;
  h.SetBracketPair(S, 900, 860);
  // 950 is past the profit trigger of 900, so only the closed market holds the order back.
  h.view_.last = 950;
  h.view_.tradable = false;
  h.service_->Watch();
  EXPECT_TRUE(h.sent_.empty());
  EXPECT_EQ(h.BracketOrders().bracketsget_size(), 2);

  h.view_.tradable = true;
  h.refusal_ = 2002;  // no position left to close
  // The trigger still holds from before, so the waiting pair is tried as soon as trading opens.
  h.service_->Watch();
  EXPECT_TRUE(h.sent_.empty());
  // A refusal removes both halves, the untriggered one too, so nothing is left to try again.
  EXPECT_EQ(h.BracketOrders().bracketsget_size(), 0);
}
