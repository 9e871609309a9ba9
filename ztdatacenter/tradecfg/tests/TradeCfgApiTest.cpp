// CTradeCfgApi and CConfigCenter against a loopback peer that records every
// envelope: the envelope and body heads of every operation, the identities,
// the time stamps from an injected clock, the list copying, the empty lists,
// the log lines, the callback table and the request ids.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/log/Log.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/SerialNo.h"
#include "ztdatacenter/trade/tests/TradeTestPeer.h"
#include "ztdatacenter/tradecfg/ConfigCenter.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"

using namespace std::chrono;
using namespace std::chrono_literals;
using zt_test::TradeTestPeer;
using zt_test::WaitUntil;

namespace {

// Drives the trade configuration client against a loopback peer and checks what goes over the wire
// and what comes back. A test starts a peer, points the client at it through the global store,
// issues requests, and finds each one again by the request id the call returned. The peer answers
// at once or holds its replies until released, which lets tests act while requests are still
// pending. The client is a process-wide singleton, so the address must be stored before it is
// first fetched, and it is destroyed after each fixture test. The id rules are tested on the
// lower-level center directly, with chosen serial numbers.
const std::string kQuoteUser = "100001";
// One token serves both the quote user and the trade user; only the operations that take an
// identity from the caller send a different one.
const std::string kToken = "quote-token-1";
const std::string kTrader = "1008600001";

// 2026-03-03 10:05:07.123 in Asia/Shanghai, the tests' zone.
const system_clock::time_point kWhen = sys_days{2026y / 3 / 3} + 2h + 5min + 7s + 123ms;

// Records each request and answers with a success head under the request's
// id and the next message id, once `Release` was called when it holds.
class RecordingPeer {
 public:
  // Without hold, released_ starts out true and the wait in the handler ends at once. The handler
  // captures this and touches the other members, so it depends on them being constructed before
  // peer_.
  explicit RecordingPeer(bool hold = false)
      : released_(!hold), peer_([this](int fd) {
          ztproto::BaseMsg request;
          // An envelope that cannot be read is neither recorded nor answered.
          if (!TradeTestPeer::ReadEnvelope(fd, request)) return false;
          {
            // The lock covers only the recording. Holding it during the wait below would block
            // Count and Get, which the tests call while replies are held back.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
          }
          // The result is ignored: a peer that is not released still answers after 5 s, so a
          // forgotten Release delays a test instead of hanging it.
          WaitUntil([this] { return released_.load(); }, 5s);
          // The reply body has the same type whatever was asked. That suffices because the tests
          // look at the reply's head, or only at whether a body is there.
          TradeTestPeer::WriteFrame(
              fd, TradeTestPeer::SuccessReplyTo<ztproto::TradeRspBaseConfigSet>(request).SerializePartialAsString());
          // Counted after the write, so Answered() == n means that n replies have been written,
          // not merely that n requests came in.
          ++answered_;
          return true;
        }) {}

  std::string Port() const { return peer_.Port(); }
  // Releasing is final: the flag is not reset, so later requests to the same peer are answered
  // without a wait.
  void Release() { released_ = true; }
  int Answered() const { return answered_; }
  // Counts recorded requests, including those whose reply is still held back.
  std::size_t Count() {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }
  // The request sent under the id; fails the test when none came.
  ztproto::BaseMsg Get(std::uint64_t reqId) {
    // Stays a default message when the wait runs out, so after a failure the caller goes on with
    // empty fields.
    ztproto::BaseMsg found;
    // Polls for up to 3 s, since the call under test may return its id before the peer has read
    // the request. Looking up by id instead of position makes the arrival order irrelevant. The
    // match is copied out under the lock, because a later push_back may move the vector's
    // elements.
    const bool seen = WaitUntil(
        [&] {
          std::lock_guard lock(mutex_);
          for (const auto& r : requests_) {
            if (r.head().reqid() == reqId) {
              found = r;
              return true;
            }
          }
          return false;
        },
        3s);
    EXPECT_TRUE(seen) << "no request under " << reqId;
    return found;
  }
  // Parses the recorded body as the given type. The partial parse accepts missing required fields,
  // so a test that cares about them has to check IsInitialized() itself.
  template <typename Body>
  Body BodyOf(std::uint64_t reqId) {
    Body body;
    EXPECT_TRUE(body.ParsePartialFromString(Get(reqId).body().msgdata()));
    return body;
  }

 private:
  std::atomic<bool> released_;
  std::atomic<int> answered_{0};
  std::mutex mutex_;
  std::vector<ztproto::BaseMsg> requests_;
  // Declared last, so it is constructed after the members its handler uses and destroyed before
  // them.
  TradeTestPeer peer_;
};

// A program folder with the shipped files, a 300 ms time-out, the remembered
// quote and trade users and the logger; the peer's address in the store.
class TradeCfgApiTest : public ::testing::Test {
 protected:
  // The order matters: the shipped files must be in place before the config is edited, and the
  // edit must be on disk before LoadConfigFile reads it. The users are stored before a test
  // creates the client.
  void SetUp() override {
    prog_.CopyShippedCfg();
    std::string config = zt_test::ReadFile(prog_.Cfg("config.json"));
    const auto at = config.find("\"TradeCfg\"");
    ASSERT_NE(at, std::string::npos);
    // Replaces the first 5000 that follows the TradeCfg key, so an equal number earlier in the
    // file stays as it is. The 4 is the length of the old text; the new one is a character
    // shorter.
    config.replace(config.find("5000", at), 4, "300");
    ASSERT_TRUE(zt_test::WriteFile(prog_.Cfg("config.json"), config));
    ZtCfg cfg;
    ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    // Proves that the text edit hit the setting the client uses, and not some other 5000 after the
    // key.
    ASSERT_EQ(cfg.GetTradeCfgDelay(), 300);
    TUserInfo user;
    user.id = kQuoteUser;
    user.token = kToken;
    cfg.SetUserInfo(user);
    SetTrader(kTrader);
    ASSERT_TRUE(zt_log::CLog::GetInstance().Init());
  }
  // Runs after the test body's locals are gone, the peer and the collectors among them. The client
  // is destroyed before the logger is shut down, and the next test starts with a new instance.
  void TearDown() override {
    CTradeCfgApi::DestoryInstance();
    zt_log::CLog::GetInstance().UnInit();
  }

  // Changes only the configuration store. A client that already exists picks the new user up at
  // its next trade-user call.
  static void SetTrader(const std::string& id) {
    TradeUserInfo trader;
    trader.UserId = id;
    ZtCfg().SetTradeUserInfo(trader);
  }
  // Stores the peer's address first, because GetInstance may create the client, then pins the
  // clock to kWhen so that stamps can be compared with constants. After DestoryInstance a second
  // call yields a new client for the same peer.
  CTradeCfgApi* Api(RecordingPeer& peer) {
    ZtGlobal::GetInstance()->Set(zt::gkey::IpAddrConfig, "127.0.0.1:" + peer.Port(), false);
    CTradeCfgApi* api = CTradeCfgApi::GetInstance();
    api->SetClock([] { return kWhen; });
    return api;
  }
  // Reads the whole log file afresh at each call, so text from earlier steps of the same test is
  // still in it.
  std::string Log() const { return zt_test::ReadFile(prog_.Path() + "log/ztwnd.log"); }

  zt_test::ProgramFolder prog_;
};

// Says whose identity a request must carry. kQuote is the remembered quote user with its token,
// kTrade is the trade user but still with the quote user's token, and kCaller is the user and
// token passed in the call itself.
enum class Who { kQuote, kTrade, kCaller };

// One row of the operation table: the message id and identity expected on the wire, and a callable
// that issues the request and returns its id. The name only labels failures.
struct Operation {
  const char* name;
  ztproto::EnumMsgID msgId;
  Who who;
  std::function<std::uint64_t(CTradeCfgApi&, TradeReplyCallback)> call;
};

// Lists the client's operations once, with the value form and the list form of a setter as
// separate rows. Rows may share a message id, as the two delete operations do, so the id alone
// does not tell which call was made.
std::vector<Operation> AllOperations() {
  using namespace ztproto;
  // One row with nothing set is enough here, since only the identity is checked. The lambdas
  // capture it by copy because they outlive this function.
  const CTradeCfgApi::ShareRows shares(1);
  return {
      {"BaseConfigSet", Config_ReqTradeBaseConfigSet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqBaseConfigSet(true, false, true, false, true, false, cb); }},
      {"BaseConfigGet", Config_ReqTradeBaseConfigGet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqBaseConfigGet(cb); }},
      {"BracketsGet", Config_ReqTradeReqBracketsGet, Who::kTrade,
       [](auto& a, auto cb) { return a.TradeReqBracketsGet(cb); }},
      {"BracketsSet values", Config_ReqTradeReqBracketsSet, Who::kTrade,
       [](auto& a, auto cb) { return a.TradeReqBracketsSet("Au(T+D)", 1.5, 2.5, true, "SGE", cb); }},
      {"BracketsSet list", Config_ReqTradeReqBracketsSet, Who::kTrade,
       [](auto& a, auto cb) { return a.TradeReqBracketsSet(std::vector<CfgApiBrackets>(1), cb); }},
      {"ActiveContractCodeGet", Config_ReqActiveContractCodeGet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqActiveContractCodeGet(cb); }},
      {"BracketsOrderSet values", Config_ReqTradeReqBracketsOrderSet, Who::kTrade,
       [](auto& a, auto cb) {
         // The value form takes the trade user from the configuration, whereas the list form of
         // the same message takes user and token from its caller.
         return a.TradeReqBracketsOrderSet("Au(T+D)", "-1", 900, 3, S, 2, BRACKETFLAG_EARN, "id1", BRACKETACTION_NEW,
                                           cb);
       }},
      {"BracketsOrderGet", Config_ReqTradeReqBracketsOrderGet, Who::kCaller,
       [](auto& a, auto cb) { return a.TradeReqBracketsOrderGet("caller-7", "caller-token", cb); }},
      {"BracketsOrderSet list", Config_ReqTradeReqBracketsOrderSet, Who::kCaller,
       [](auto& a, auto cb) {
         return a.TradeReqBracketsOrderSet("caller-7", "caller-token", CTradeCfgApi::BracketOrderRows(1), cb);
       }},
      {"GoldPriceWarningSet values", Config_ReqTradeReqGoldPriceWarningSet, Who::kQuote,
       [](auto& a, auto cb) {
         return a.TradeReqGoldPriceWarningSet("Au(T+D)", 900, ONLY_ONE, INSERT, true, 880, "1", true, 870, "w1", true,
                                              "SGE", cb);
       }},
      {"GoldPriceWarningSet list", Config_ReqTradeReqGoldPriceWarningSet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqGoldPriceWarningSet(CTradeCfgApi::WarningRows(1), cb); }},
      {"GoldPriceWarningGet", Config_ReqTradeReqGoldPriceWarningGet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqGoldPriceWarningGet(cb); }},
      {"GoldPriceWarningDelete", Config_ReqTradeReqGoldPriceWarningDelete, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqGoldPriceWarningDelete("Au(T+D)", "w1", cb); }},
      {"GoldPriceWarningDeleteAll", Config_ReqTradeReqGoldPriceWarningDelete, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqGoldPriceWarningDeleteAll(CTradeCfgApi::WarningDeleteRows(1), cb); }},
      {"WarningResultGet", Config_ReqTradeReqWarningResultGet, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqWarningResultGet(cb); }},
      {"WarningResultClearAll", Config_ReqTradeReqWarningResultClearAll, Who::kQuote,
       [](auto& a, auto cb) { return a.TradeReqWarningResultClearAll(cb); }},
      {"OptionalShareSet", Config_ReqOptionalShareSet, Who::kQuote,
       [shares](auto& a, auto cb) { return a.CfgOptionalShareSet(shares, cb); }},
      {"OptionalShareGet", Config_ReqOptionalShareGet, Who::kQuote,
       [](auto& a, auto cb) { return a.CfgOptionalShareGet(cb); }},
      {"OptionalShareDelete", Config_ReqOptionalShareDelete, Who::kQuote,
       [shares](auto& a, auto cb) { return a.CfgOptionalShareDelete(shares, cb); }},
  };
}

}  // namespace

// Issues the whole table first and checks afterwards, so many requests are pending together and
// each must still go out under its own id.
TEST_F(TradeCfgApiTest, EveryOperationSendsItsIdentityInTheConfigurationEnvelope) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  zt_test::ReplyCollector replies;
  const auto ops = AllOperations();
  std::vector<std::uint64_t> ids;
  // ids[i] belongs to ops[i]; the checks below rely on the two staying parallel.
  for (const Operation& op : ops) ids.push_back(op.call(*api, replies.Callback()));
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const Operation& op = ops[i];
    SCOPED_TRACE(op.name);
    // Zero means that nothing was sent. Stopping here avoids searching the peer for an id that
    // cannot be there.
    ASSERT_NE(ids[i], 0u);
    // For a kTrade row this gives the trader as sender, while the next line still picks the quote
    // token.
    const std::string user = op.who == Who::kQuote ? kQuoteUser : op.who == Who::kTrade ? kTrader : "caller-7";
    const std::string token = op.who == Who::kCaller ? "caller-token" : kToken;
    const ztproto::BaseMsg request = peer.Get(ids[i]);
    const auto& head = request.head();
    EXPECT_EQ(head.msgid(), op.msgId);
    EXPECT_EQ(head.sender(), user);
    // The has_ check is needed besides the comparison: in proto2 an unset text reads as its
    // default, so only presence shows that the field was sent.
    EXPECT_TRUE(head.has_token());
    EXPECT_EQ(head.token(), token);
    EXPECT_TRUE(head.has_replyto());
    EXPECT_EQ(head.replyto(), ztproto::KORVALIND);
    EXPECT_FALSE(head.has_extensions());
    EXPECT_FALSE(head.has_error());
    // Every body's field 1 is the configuration head, both texts set.
    ztproto::TradeReqBaseConfigGet body;
    // One message type can read each of these bodies because only the shared head matters. Fields
    // it does not know do not make the parse fail.
    ASSERT_TRUE(body.ParsePartialFromString(request.body().msgdata()));
    ASSERT_TRUE(body.has_head());
    EXPECT_EQ(body.head().huserid(), user);
    EXPECT_TRUE(body.head().has_husertoken());
    EXPECT_EQ(body.head().husertoken(), token);
  }
  // Replies may come in any order, so the test waits for the full number before it looks at them
  // by index.
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == ops.size(); }, 5s));
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // Delivered as the server sent it, body undecoded.
    EXPECT_TRUE(replies.At(i)->body().has_msgdata());
  }

  // The trade user is read at each call; the quote user is the one set last.
  SetTrader("1008600002");
  // The quote user is remembered inside the client, so it is changed through the client and not
  // through the configuration store.
  api->SetQuoteUserId("200002");
  // A null callback is allowed: the request is sent and its id returned, but nobody hears the
  // reply.
  EXPECT_EQ(peer.Get(api->TradeReqBracketsGet(nullptr)).head().sender(), "1008600002");
  EXPECT_EQ(peer.Get(api->TradeReqBaseConfigGet(nullptr)).head().sender(), "200002");
}

TEST_F(TradeCfgApiTest, EmptyIdentityIsSentAsEmptyTexts) {
  TUserInfo nobody;
  // Done before Api creates the client, so the client starts with an empty quote user and token.
  ZtCfg().SetUserInfo(nobody);
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  const auto request = peer.Get(api->TradeReqWarningResultGet(nullptr));
  EXPECT_TRUE(request.head().has_sender());
  EXPECT_EQ(request.head().sender(), "");
  EXPECT_TRUE(request.head().has_token());
  ztproto::TradeReqWarningResultGet body;
  // The full parse fails if a required field is missing, so it also proves that empty texts were
  // written and not left out.
  ASSERT_TRUE(body.ParseFromString(request.body().msgdata()));
  EXPECT_TRUE(body.head().has_huserid());
  EXPECT_TRUE(body.head().has_husertoken());
  EXPECT_EQ(body.head().husertoken(), "");
}

TEST(TradeCfgTimeTest, StampsAreLocalWallClockTime) {
  const struct {
    system_clock::time_point when;
    const char* stamp;
    std::int64_t millis;
  } cases[] = {
      {kWhen, "20260303100507", 1772532307123},
      {sys_days{1970y / 1 / 1} + 0ms, "19700101080000", 28800000},
      // Half a second before 1970 is still the second before.
      {sys_days{1970y / 1 / 1} - 500ms, "19700101075959", 28799500},
      {sys_days{2026y / 12 / 31} + 15h + 59min + 59s + 999ms, "20261231235959", 1798761599999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(zt_trade_cfg::LocalTimeStamp(c.when), c.stamp);
    EXPECT_EQ(zt_trade_cfg::LocalEpochMillis(c.when), c.millis);
  }
}

// Covers which requests carry a stamp and in which form. The values are exact because Api fixed
// the clock.
TEST_F(TradeCfgApiTest, TimeStampsComeFromTheClock) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  const auto base = peer.BodyOf<ztproto::TradeReqBaseConfigSet>(
      api->TradeReqBaseConfigSet(true, true, true, true, true, true, nullptr));
  EXPECT_EQ(base.baseconfigset().actiontime(), "20260303100507");

  const auto limits =
      peer.BodyOf<ztproto::TradeReqBracketsSet>(api->TradeReqBracketsSet("Au(T+D)", 1, 2, true, "SGE", nullptr));
  ASSERT_EQ(limits.bracketsset_size(), 1);
  EXPECT_EQ(limits.bracketsset(0).lastupdatetime(), "20260303100507");
  // The list form does not use the clock: it sends the stamp as a present but empty text, unlike
  // the value form above.
  const auto listed = peer.BodyOf<ztproto::TradeReqBracketsSet>(
      api->TradeReqBracketsSet(std::vector<CfgApiBrackets>{{"Ag(T+D)", 5, 6, true, "SGE"}}, nullptr));
  ASSERT_EQ(listed.bracketsset_size(), 1);
  EXPECT_TRUE(listed.bracketsset(0).has_lastupdatetime());
  EXPECT_EQ(listed.bracketsset(0).lastupdatetime(), "");
  EXPECT_EQ(listed.bracketsset(0).contractcode(), "Ag(T+D)");
  // The two prices differ so that swapped fields would show.
  EXPECT_EQ(listed.bracketsset(0).earnminprice(), 5);
  EXPECT_EQ(listed.bracketsset(0).deficitminprice(), 6);
  EXPECT_TRUE(listed.bracketsset(0).isshow());
  EXPECT_EQ(listed.bracketsset(0).contractmechanismcode(), "SGE");

  const auto warning = peer.BodyOf<ztproto::TradeReqGoldPriceWarningSet>(api->TradeReqGoldPriceWarningSet(
      "Au(T+D)", 900, ztproto::ONLY_ONE, ztproto::INSERT, true, 880, "1", true, 870.5, "w1", true, "SGE", nullptr));
  ASSERT_EQ(warning.goldpricewarningset_size(), 1);
  // The same instant in another form: decimal text of the local milliseconds, where the trade
  // settings and bracket limits use a 14-digit stamp. The watch list below sends these
  // milliseconds as a number.
  EXPECT_EQ(warning.goldpricewarningset(0).actiontime(), "1772532307123");
  // 870.5 has an exact binary form, so the comparison needs no tolerance. It also differs from the
  // 900 and 880 passed beside it, which shows that the right argument arrived.
  EXPECT_EQ(warning.goldpricewarningset(0).openprice(), 870.5);
  EXPECT_TRUE(warning.goldpricewarningset(0).IsInitialized());

  ztproto::CommonOptionalShare share;
  share.set_contractcode("Au(T+D)");
  const auto watch = peer.BodyOf<ztproto::ReqOptionalShareSet>(api->CfgOptionalShareSet({share}, nullptr));
  EXPECT_EQ(watch.modifytime(), 1772532307123);

  const auto order = peer.BodyOf<ztproto::TradeReqBracketsOrderSet>(
      api->TradeReqBracketsOrderSet("Au(T+D)", "7", 900, 3, ztproto::S, 2, ztproto::BRACKETFLAG_DEFICIT, "id1",
                                    ztproto::BRACKETACTION_UPDATE, nullptr));
  ASSERT_EQ(order.bracketsset_size(), 1);
  const auto& o = order.bracketsset(0);
  // The value form sends isactive explicitly as false, although the call has no argument for it.
  EXPECT_TRUE(o.has_isactive());
  EXPECT_FALSE(o.isactive());
  EXPECT_EQ(o.orderid(), "7");
  EXPECT_EQ(o.oneventprice(), 900);
  EXPECT_EQ(o.orderprice(), 3);
  EXPECT_EQ(o.countnumber(), 2);
  EXPECT_EQ(o.bracketflagsetenum(), ztproto::BRACKETFLAG_DEFICIT);
  EXPECT_EQ(o.bracketactionsetenum(), ztproto::BRACKETACTION_UPDATE);
}

// The list forms copy the caller's rows and write out the fields left unset, so the required ones
// are present on the wire. Each row here sets a single field, which must survive, while the others
// must show up with their defaults.
TEST_F(TradeCfgApiTest, ListFormsSetEveryFieldWithItsSchemaDefault) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  // Rows that set one field each: the others travel with their defaults.
  CTradeCfgApi::BracketOrderRows orders(1);
  orders[0].set_contractcode("Au(T+D)");
  CTradeCfgApi::WarningRows warnings(1);
  warnings[0].set_direction("2");
  CTradeCfgApi::WarningDeleteRows deletes(1);
  deletes[0].set_idnum("w9");
  CTradeCfgApi::ShareRows shares(2);
  shares[0].set_contractname("黄金延期");
  shares[1].set_orderby(3);

  const auto o =
      peer.BodyOf<ztproto::TradeReqBracketsOrderSet>(api->TradeReqBracketsOrderSet("caller-7", "t", orders, nullptr));
  ASSERT_EQ(o.bracketsset_size(), 1);
  // Fails if even one required field was left unset; the partial parse in BodyOf would not notice
  // that.
  EXPECT_TRUE(o.bracketsset(0).IsInitialized());
  EXPECT_TRUE(o.bracketsset(0).has_orderid());
  // The schema default is the text -1, not an empty one. Presence was checked first because an
  // unset field would read the same.
  EXPECT_EQ(o.bracketsset(0).orderid(), "-1");
  EXPECT_EQ(o.bracketsset(0).contractcode(), "Au(T+D)");
  EXPECT_FALSE(orders[0].has_orderid());  // the caller's list is left as it was

  const auto w = peer.BodyOf<ztproto::TradeReqGoldPriceWarningSet>(api->TradeReqGoldPriceWarningSet(warnings, nullptr));
  ASSERT_EQ(w.goldpricewarningset_size(), 1);
  EXPECT_TRUE(w.goldpricewarningset(0).IsInitialized());
  EXPECT_EQ(w.goldpricewarningset(0).direction(), "2");
  EXPECT_FALSE(w.goldpricewarningset(0).warningflag());
  EXPECT_EQ(w.goldpricewarningset(0).warnmethod(), ztproto::EVERYDAY_ONE_TIME);

  const auto d =
      peer.BodyOf<ztproto::TradeReqGoldPriceWarningDelete>(api->TradeReqGoldPriceWarningDeleteAll(deletes, nullptr));
  ASSERT_EQ(d.goldpricewarningdelete_size(), 1);
  EXPECT_TRUE(d.goldpricewarningdelete(0).IsInitialized());
  EXPECT_EQ(d.goldpricewarningdelete(0).idnum(), "w9");

  // The braced list copies both repeated fields, so they outlive the temporary bodies they come
  // from, and the same checks serve the set and the delete request.
  for (const auto& s :
       {peer.BodyOf<ztproto::ReqOptionalShareSet>(api->CfgOptionalShareSet(shares, nullptr)).common(),
        peer.BodyOf<ztproto::ReqOptionalShareDelete>(api->CfgOptionalShareDelete(shares, nullptr)).common()}) {
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].IsInitialized() && s[1].IsInitialized());
    EXPECT_EQ(s[0].contractname(), "黄金延期");  // bytes as given
    EXPECT_EQ(s[1].orderby(), 3);
  }

  // Two blank rows, with the check on the second, show that the filling does not stop after the
  // first row.
  const auto b =
      peer.BodyOf<ztproto::TradeReqBracketsSet>(api->TradeReqBracketsSet(std::vector<CfgApiBrackets>(2), nullptr));
  ASSERT_EQ(b.bracketsset_size(), 2);
  EXPECT_TRUE(b.bracketsset(1).IsInitialized());
}

// An empty list is not a reason to skip a request: BodyOf fails the test if nothing arrives under
// the returned id.
TEST_F(TradeCfgApiTest, EmptyListsAreSentWithoutEntries) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  const auto watch = peer.BodyOf<ztproto::ReqOptionalShareSet>(api->CfgOptionalShareSet({}, nullptr));
  EXPECT_EQ(watch.common_size(), 0);
  // Without rows the watch list leaves its modification time out, whereas a filled list carries
  // it. The head is sent in both cases.
  EXPECT_FALSE(watch.has_modifytime());
  EXPECT_TRUE(watch.has_head());
  EXPECT_EQ(peer.BodyOf<ztproto::TradeReqGoldPriceWarningDelete>(api->TradeReqGoldPriceWarningDeleteAll({}, nullptr))
                .goldpricewarningdelete_size(),
            0);
  EXPECT_EQ(peer.BodyOf<ztproto::TradeReqGoldPriceWarningSet>(
                    api->TradeReqGoldPriceWarningSet(CTradeCfgApi::WarningRows{}, nullptr))
                .goldpricewarningset_size(),
            0);
  EXPECT_EQ(peer.BodyOf<ztproto::TradeReqBracketsOrderSet>(
                    api->TradeReqBracketsOrderSet("caller-7", "t", CTradeCfgApi::BracketOrderRows{}, nullptr))
                .bracketsset_size(),
            0);
  EXPECT_EQ(peer.BodyOf<ztproto::ReqOptionalShareDelete>(api->CfgOptionalShareDelete({}, nullptr)).common_size(), 0);
}

TEST_F(TradeCfgApiTest, TheThreeListRequestsLogAnEmptyQuoteUser) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  // With a user nothing is logged.
  api->TradeReqActiveContractCodeGet(nullptr);
  api->TradeReqGoldPriceWarningGet(nullptr);
  api->CfgOptionalShareGet(nullptr);
  // No line from the client may be present yet, so whatever is found later comes from the calls
  // with the empty user.
  EXPECT_EQ(Log().find("CTradeCfgApi"), std::string::npos);

  // Empties the user but leaves the token, which makes the token check at the end meaningful.
  api->SetQuoteUserId("");
  const auto contracts = api->TradeReqActiveContractCodeGet(nullptr);
  const auto warnings = api->TradeReqGoldPriceWarningGet(nullptr);
  const auto watch = api->CfgOptionalShareGet(nullptr);
  // Sent all the same.
  peer.Get(contracts);
  // Get fails the test if the request did not arrive, so these calls show that the empty user is
  // logged but does not stop the sending.
  peer.Get(warnings);
  peer.Get(watch);
  const std::string log = Log();
  for (const auto& [text, id] : {std::pair{"可交易合约", contracts}, {"预警信息", warnings}, {"自选合约", watch}}) {
    // The log is written in GBK while this source is UTF-8, so the expected line is converted
    // before the search. With id 42 it ends in "reqid =42,useId=" and a newline; the newline right
    // after the equals sign proves that the user was empty.
    const std::string line =
        zt::Utf8ToGbk("CTradeCfgApi错误请求" + std::string(text) + " reqid =" + std::to_string(id) + ",useId=\n");
    EXPECT_NE(log.find("[INFO] "), std::string::npos) << log;
    EXPECT_NE(log.find(line), std::string::npos) << text << "\n" << log;
  }
  EXPECT_EQ(log.find(kToken), std::string::npos);
}

// Holding the replies gives the test time to remove a callback while its request is certainly
// still out.
TEST_F(TradeCfgApiTest, CallbacksAreTakenOnceAndBelongToTheirInstance) {
  RecordingPeer peer(/*hold=*/true);
  CTradeCfgApi* api = Api(peer);
  EXPECT_EQ(CTradeCfgApi::GetInstance(), api);
  EXPECT_EQ(CTradeCfgApi::m_pInstance.load(), api);
  // An id that was not handed out is reported as false.
  EXPECT_FALSE(api->DelCallback(12345));

  zt_test::ReplyCollector removed, kept, old;
  const auto gone = api->TradeReqBaseConfigGet(removed.Callback());
  const auto stays = api->TradeReqBaseConfigGet(kept.Callback());
  // The first removal takes the callback out and says so; the second finds nothing. The request
  // itself is not recalled, and the peer still answers it.
  EXPECT_TRUE(api->DelCallback(gone));
  EXPECT_FALSE(api->DelCallback(gone));
  // Both requests must have reached the peer before it is released, so the removal is known to
  // have come ahead of the reply.
  ASSERT_TRUE(WaitUntil([&] { return peer.Count() == 2; }, 3s));
  peer.Release();
  // Answered() == 2 makes sure that the reply to the removed callback was written too; otherwise
  // its silence would prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return kept.Count() == 1 && peer.Answered() == 2; }, 3s));
  EXPECT_EQ(kept.At(0)->head().reqid(), stays);
  EXPECT_FALSE(api->DelCallback(stays));  // answered already
  // Leaves time for a wrongly delivered reply to show up before the count is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(removed.Count(), 0u);

  // A new instance knows none of the old ids.
  api->TradeReqWarningResultGet(old.Callback());
  const auto pending = api->TradeReqWarningResultGet(old.Callback());
  // From here on api points to a destroyed object, so the test goes on with the pointer that Api
  // returns next.
  CTradeCfgApi::DestoryInstance();
  EXPECT_EQ(CTradeCfgApi::m_pInstance.load(), nullptr);
  CTradeCfgApi* fresh = Api(peer);
  EXPECT_FALSE(fresh->DelCallback(pending));
}

// The 300 ms set in SetUp run out while the peer still holds its reply, so the client itself must
// end the request with an error reply.
TEST_F(TradeCfgApiTest, LateReplyAfterTheTimeOutIsNotDelivered) {
  RecordingPeer peer(/*hold=*/true);
  CTradeCfgApi* api = Api(peer);
  zt_test::ReplyCollector replies;
  // Taken before the call, so the measured span cannot be shorter than the client's own wait.
  const auto start = steady_clock::now();
  const auto id = api->CfgOptionalShareGet(replies.Callback());
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 1; }, 3s));
  EXPECT_GE(steady_clock::now() - start, 300ms);
  const auto& error = replies.At(0)->head().error();
  // The error reply carries the id of the request, so a caller can match it like a reply from the
  // server.
  EXPECT_EQ(replies.At(0)->head().reqid(), id);
  EXPECT_EQ(error.code(), 6666);
  EXPECT_EQ(error.message(), "通信超时");
  EXPECT_EQ(error.source(), "socket");
  // The real reply is sent only now, after the callback was used up by the time-out. The count
  // must stay at one.
  peer.Release();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(replies.Count(), 1u);
}

// Uses the center without the singleton, since only here can the serial maker be replaced. Request
// ids follow from the serials, so a repeated serial means a repeated id.
TEST(ConfigCenterTest, APendingIdIsNeverHandedOutAgain) {
  RecordingPeer peer(/*hold=*/true);
  CConfigCenter center("127.0.0.1", peer.Port(), nullptr, 3000);
  // Every serial the same until told otherwise.
  center.SetSerialMaker([](const std::string& user) { return zt_serial::ComposeSerialNo(user, 555u, 1); });
  zt_test::ReplyCollector first, second, third;
  const auto id1 = center.TradeReqBaseConfigGet("100001", "t", first.Callback());
  ASSERT_NE(id1, 0u);
  // Removing the callback does not free the id while the request is out.
  ASSERT_TRUE(center.DelCallback(id1));
  // The serial 555 with 1 still belongs to the pending request, so no free id can be made. The
  // call returns 0 and sends nothing, as the peer's final count shows.
  EXPECT_EQ(center.TradeReqBaseConfigGet("100001", "t", second.Callback()), 0u);
  // A fresh serial on a later attempt: sent under a new id.
  center.SetSerialMaker([calls = 0](const std::string& user) mutable {
    return ++calls == 1 ? zt_serial::ComposeSerialNo(user, 555u, 1) : zt_serial::ComposeSerialNo(user, 777u, 2);
  });
  const auto id3 = center.TradeReqBaseConfigGet("100001", "t", third.Callback());
  EXPECT_NE(id3, 0u);
  EXPECT_NE(id3, id1);
  peer.Release();
  // Two answers are expected from three calls, because the refused one did not reach the peer.
  ASSERT_TRUE(WaitUntil([&] { return third.Count() == 1 && peer.Answered() == 2; }, 3s));
  EXPECT_FALSE(third.At(0)->head().has_error());
  EXPECT_EQ(third.At(0)->head().reqid(), id3);
  std::this_thread::sleep_for(100ms);
  // The first callback was removed and the second belongs to the refused call, so neither may be
  // run.
  EXPECT_EQ(first.Count() + second.Count(), 0u);
  EXPECT_EQ(peer.Count(), 2u);

  // Answered ids are free again.
  center.SetSerialMaker([](const std::string& user) { return zt_serial::ComposeSerialNo(user, 555u, 1); });
  // With its request answered, the old serial is accepted again and gives exactly the same id as
  // at the start.
  EXPECT_EQ(center.TradeReqBaseConfigGet("100001", "t", nullptr), id1);
}

// The user id goes into the serial that the request id is made from. Without digits there, the id
// must still not be 0, which would mean a failed send, and two requests in a row must still
// differ.
TEST_F(TradeCfgApiTest, UserIdWithoutDigitsStillGetsANonZeroId) {
  RecordingPeer peer;
  CTradeCfgApi* api = Api(peer);
  api->SetQuoteUserId("alice-of-the-trading-desk");
  zt_test::ReplyCollector replies;
  const auto a = api->TradeReqBaseConfigGet(replies.Callback());
  const auto b = api->TradeReqBaseConfigGet(replies.Callback());
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Both replies arriving shows that these ids also work for matching replies to their callbacks.
  ASSERT_TRUE(WaitUntil([&] { return replies.Count() == 2; }, 3s));
}
