// The trade login state against the in-process simulated trade server with
// the real CTradeApi (headless, boxes answered), and the fund, risk and
// error handling over built envelopes.
#include "ztwnd/trade/Trader.h"

#include <gtest/gtest.h>

#include "protocol/msgid.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

namespace {

using zt_test::DispatcherRun;

// Drives the one CTrader instance in two ways: through real logins and queries against the
// simulated server, or by handing it built envelopes. Handlers run when the dispatcher is flushed,
// so a test calls Settle before it looks at their results.
class TraderTest : public testing::Test {
 protected:
  void SetUp() override { trader_ = CTrader::GetInstance(); }
  // Runs before the fixture's members are destroyed, so the opener, which may capture a test's
  // locals, and the trade client are gone while session_ still stands.
  void TearDown() override {
    trader_->SetLoginDlgOpener(nullptr);
    CTradeApi::DeleteTradeApi();
  }

  // Delivers what was raised before, then what its handlers raised.
  static bool Settle() { return DispatcherRun::Flush() && DispatcherRun::Flush(); }

  // Sets just the global flag; no server is asked. Tests with built envelopes need it on, because
  // fund replies are dropped while it is off.
  static void SetTradeLogin(bool login) { ZtGlobal::GetInstance()->Set(zt::gkey::TradeisLogin, login, false); }

  // What the trade-account login dialog does: the key, the login, Init.
  static INT_PTR DialogLogin(const std::string& password) {
    CTradeApi* api = AfxGetTradeApi();
    // The key and IV have to be in place before the login is sent, and must be those the simulator
    // uses.
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", password, login.Callback());
    if (!login.WaitFor(1)) return IDCANCEL;
    ztproto::TradeRspLogin reply;
    reply.ParseFromString(login.At(0)->body().msgdata());
    // A refusal can come at two levels: as an error in the envelope's head or as a non-zero code
    // in the reply body. Init runs only when both are zero, so a failed login leaves the trader as
    // it was.
    if (login.At(0)->head().error().code() != 0 || reply.head().hrspcode() != 0) return IDCANCEL;
    CTrader::GetInstance()->Init();
    return IDOK;
  }

  std::string TraderLog() const {
    // The log file is GBK; converted to UTF-8, it can be searched with the literals of this
    // source.
    return zt::GbkToUtf8(zt_test::ReadFile(session_.Program().Path() + "log/trader.log"));
  }

  // Declared first, so it is built before the recorders below and destroyed after them.
  zt_test::StoreSession session_;
  zt_test::IdRecorder ids_;
  zt_test::BoxAnswers boxes_;
  CTrader* trader_ = nullptr;
};

// An envelope of `msgId` carrying `body`.
template <class Body>
std::shared_ptr<ztproto::BaseMsg> Envelope(ztproto::EnumMsgID msgId, const Body& body) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  msg->mutable_head()->set_msgid(msgId);
  // The partial form serializes even when required fields are unset, so a test fills in only the
  // fields it checks.
  msg->mutable_body()->set_msgdata(body.SerializePartialAsString());
  return msg;
}

ztproto::TradeRspFundQuery Funds(std::int64_t code, std::initializer_list<std::pair<const char*, double>> entries) {
  ztproto::TradeRspFundQuery reply;
  reply.mutable_head()->set_hrspcode(code);
  for (const auto& [currency, balance] : entries) {
    auto* f = reply.add_fundquery();
    f->set_currencyid(currency);
    f->set_currbal(balance);
    // Usable funds are half the balance and the floating result is -10. A balance of 20 thus gives
    // 10 usable and a dynamic equity of 20 - 10 = 10.
    f->set_currcanuse(balance / 2);
    f->set_floatsurplus(-10);
  }
  return reply;
}

ztproto::TradeRspRiskQuery Risk(std::int64_t code, std::initializer_list<const char*> degrees) {
  ztproto::TradeRspRiskQuery reply;
  reply.mutable_head()->set_hrspcode(code);
  double debt = 0;
  for (const char* degree : degrees) {
    auto* r = reply.add_riskquery();
    r->set_riskdegree(degree);
    r->set_riskgrade(std::string("g") + degree);
    // Debt counts up from 1, which tells the entries apart: for "10", "20", "30" the last one
    // carries grade "g30" and debt 3.
    r->set_debtcall(++debt);
  }
  return reply;
}

std::vector<std::string> Currencies(const CTrader& trader) {
  std::vector<std::string> ids;
  for (const auto& fund : trader.GetFundDataVec()) ids.push_back(fund->CurrencyId);
  return ids;
}

TEST_F(TraderTest, GuestIsSentToTheQuoteLoginFirst) {
  int opened = 0;
  // Would report success if asked. That `opened` stays 0 shows the guest check ends Login before
  // the dialog is reached.
  trader_->SetLoginDlgOpener([&] { return ++opened, IDOK; });
  boxes_.Answer(2);
  EXPECT_FALSE(trader_->Login());
  ASSERT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(boxes_.Seen()[0].text, L"您好，请先登录默玄台客户端!");
  EXPECT_EQ(boxes_.Seen()[1].text, L"请先登录行情，再登录交易!");
  EXPECT_EQ(opened, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ids_.Count(ZTM_TRADE_LOGIN), 0);
}

TEST_F(TraderTest, TheDialogDecidesAndInitAndUnInitAreLogged) {
  // The quote login gets Login past the guest check, so from here on the dialog's result decides.
  ASSERT_TRUE(session_.LogIn());
  // No dialog installed yet.
  EXPECT_FALSE(trader_->Login());

  // The server refuses this password, so DialogLogin returns IDCANCEL without calling Init: no
  // login event and no log line may follow.
  trader_->SetLoginDlgOpener([] { return DialogLogin("wrong"); });
  EXPECT_FALSE(trader_->Login());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ids_.Count(ZTM_TRADE_LOGIN), 0);
  EXPECT_EQ(TraderLog().find("交易登录成功"), std::string::npos);

  trader_->SetLoginDlgOpener([] { return DialogLogin("trade123"); });
  EXPECT_TRUE(trader_->Login());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ids_.Count(ZTM_TRADE_LOGIN), 1);
  EXPECT_TRUE(boxes_.Seen().empty());
  // All ones marks that no fund request has been made since Init; ids start at 0, so zero could
  // not serve as the mark.
  EXPECT_EQ(trader_->GetFundReqId(), ~std::uint64_t{0});
  EXPECT_NE(TraderLog().find("[INFO]"), std::string::npos);
  EXPECT_NE(TraderLog().find("交易登录成功"), std::string::npos);

  // Right after Init the all-ones ids drop nothing; the client goes.
  trader_->UnInit();
  EXPECT_NE(TraderLog().find("退出交易"), std::string::npos);
}

TEST_F(TraderTest, FundsOfTheSimulatorThenItsRiskFigures) {
  ASSERT_TRUE(session_.LogIn());
  ASSERT_EQ(DialogLogin("trade123"), IDOK);
  // DialogLogin was called directly, not through the trader's Login, so the test sets the flag
  // that lets the replies through.
  SetTradeLogin(true);
  // These queries bypass the trader and fetch the same figures from the same server, to serve as
  // the expected values.
  zt_test::ReplyCollector direct, directRisk;
  AfxGetTradeApi()->FundQuery(direct.Callback());
  const auto record = direct.Body<ztproto::TradeRspFundQuery>();
  ASSERT_EQ(record.fundquery_size(), 1);
  AfxGetTradeApi()->RiskQuery(directRisk.Callback());
  const auto risk = directRisk.Body<ztproto::TradeRspRiskQuery>();
  ASSERT_EQ(risk.riskquery_size(), 1);

  const std::uint64_t id = trader_->ReqFundInfo();
  EXPECT_NE(id, ~std::uint64_t{0});
  EXPECT_EQ(trader_->GetFundReqId(), id);
  // One request sets off a chain: the fund reply sends the risk query, and the risk reply raises
  // ZTM_FUND_UPDATED. Waiting for that event therefore means both replies have been handled.
  ASSERT_TRUE(session_.PassUntil([&] { return ids_.Count(ZTM_FUND_UPDATED) > 0; }));
  EXPECT_NE(trader_->GetRiskReqId(), ~std::uint64_t{0});
  ASSERT_EQ(trader_->GetFundDataVec().size(), 1u);
  const auto& fund = *trader_->GetFundDataVec()[0];
  const auto& want = record.fundquery(0);
  EXPECT_EQ(fund.CurrencyId, want.currencyid());
  // Vector and map share one record per currency, so risk figures merged into it show up through
  // both.
  EXPECT_EQ(trader_->GetFundDataMap().at(want.currencyid()).get(), &fund);
  EXPECT_DOUBLE_EQ(fund.CurrBal, 1000000);
  EXPECT_DOUBLE_EQ(fund.CurrCanUse, want.currcanuse());
  EXPECT_DOUBLE_EQ(fund.CurrCanGet, want.currcanget());
  EXPECT_DOUBLE_EQ(fund.ExchFrozBal, want.exchfrozbal());
  EXPECT_DOUBLE_EQ(fund.PosiMargin, want.posimargin());
  EXPECT_DOUBLE_EQ(fund.ExchFare, want.exchfare());
  // Dynamic equity is derived on the client, as balance plus floating result, and is not a field
  // copied from the reply.
  EXPECT_DOUBLE_EQ(fund.DynamicEquity, want.currbal() + want.floatsurplus());
  EXPECT_EQ(fund.RiskDegree, risk.riskquery(0).riskdegree());
  EXPECT_EQ(fund.RiskGrade, "0");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(TraderTest, FundRepliesReplaceTheRecordsAndRiskRepliesMergeTheLastEntry) {
  SetTradeLogin(true);
  // Without a trade link the risk query each fund reply sends fails; its
  // error shows nothing: only queued errors have boxes.
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(0, {{"CNY", 100}, {"USD", 20}})));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Currencies(*trader_), (std::vector<std::string>{"CNY", "USD"}));
  EXPECT_EQ(trader_->GetFundDataMap().size(), 2u);
  EXPECT_DOUBLE_EQ(trader_->GetFundDataMap().at("USD")->DynamicEquity, 10);
  EXPECT_DOUBLE_EQ(trader_->GetFundDataMap().at("USD")->CurrCanUse, 10);
  // A fund reply alone does not raise this; the event waits for the risk reply, which cannot come
  // without a link.
  EXPECT_EQ(ids_.Count(ZTM_FUND_UPDATED), 0);

  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(0, {{"HKD", 5}})));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Currencies(*trader_), (std::vector<std::string>{"HKD"}));
  EXPECT_EQ(trader_->GetFundDataMap().count("CNY"), 0u);

  // A refused fund reply empties both containers, and the CNY entry it carries is ignored. A
  // refused risk reply, further down, keeps what is there.
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(1, {{"CNY", 100}})));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(trader_->GetFundDataVec().empty());
  EXPECT_TRUE(trader_->GetFundDataMap().empty());

  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(0, {{"CNY", 100}, {"USD", 20}})));
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspRiskQuery, Risk(0, {"10", "20", "30"})));
  ASSERT_TRUE(Settle());
  // Take hands out the counts and starts again from zero, so the next Take sees only later events.
  EXPECT_EQ(ids_.Take()[ZTM_FUND_UPDATED], 1);
  // Risk entries are not matched to currencies: the last one is written into each fund, so CNY and
  // USD both end with "30", "g30" and 3.
  for (const auto& fund : trader_->GetFundDataVec()) {
    EXPECT_EQ(fund->RiskDegree, "30");
    EXPECT_EQ(fund->RiskGrade, "g30");
    EXPECT_DOUBLE_EQ(fund->DebtCall, 3);
  }

  // A refused risk reply keeps the figures and still raises 10.
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspRiskQuery, Risk(5, {"99"})));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ids_.Take()[ZTM_FUND_UPDATED], 1);
  EXPECT_EQ(trader_->GetFundDataVec()[1]->RiskDegree, "30");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(TraderTest, UnreadableForeignAndUnloggedRepliesKeepTheRecords) {
  SetTradeLogin(true);
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(0, {{"CNY", 100}})));
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspRiskQuery, Risk(0, {"12"})));
  ASSERT_TRUE(Settle());
  // Drops the counts of the setup, so that the checks below see only the odd replies.
  ids_.Take();

  // An envelope with a message id but no body to read.
  auto bare = [](ztproto::EnumMsgID msgId) {
    auto msg = std::make_shared<ztproto::BaseMsg>();
    msg->mutable_head()->set_msgid(msgId);
    return msg;
  };
  trader_->OnTradeRespone(bare(ztproto::Msg_RspFundQuery));
  trader_->OnTradeRespone(bare(ztproto::Msg_RspRiskQuery));
  // A readable fund body under a foreign id: the id decides the handling, so USD must not appear.
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspOrderQuery, Funds(0, {{"USD", 1}})));
  trader_->OnTradeRespone(nullptr);
  // An error reply raises 28 but is not queued for a box.
  auto refused = bare(ztproto::Msg_RspFundQuery);
  refused->mutable_head()->mutable_error()->set_code(7001);
  refused->mutable_head()->mutable_error()->set_message("请求数据格式错误");
  trader_->OnTradeRespone(refused);
  ASSERT_TRUE(Settle());
  auto seen = ids_.Take();
  EXPECT_EQ(seen[ZTM_TRADE_FUND_DATA], 1);
  // Replies without a readable body are still announced to listeners, although the CNY record and
  // its degree "12" stay untouched.
  EXPECT_EQ(seen[ZTM_FUND_UPDATED], 1);
  EXPECT_GE(seen[ZTM_TRADE_SVR_ERR], 1);
  EXPECT_TRUE(boxes_.Seen().empty());
  ASSERT_EQ(Currencies(*trader_), (std::vector<std::string>{"CNY"}));
  EXPECT_EQ(trader_->GetFundDataVec()[0]->RiskDegree, "12");

  SetTradeLogin(false);
  trader_->OnTradeRespone(Envelope(ztproto::Msg_RspFundQuery, Funds(0, {{"USD", 1}})));
  ASSERT_TRUE(Settle());
  // With the login flag off, even a good reply is dropped before it is announced, unlike the
  // unreadable ones above.
  EXPECT_EQ(ids_.Take().count(ZTM_TRADE_FUND_DATA), 0u);
  EXPECT_EQ(Currencies(*trader_), (std::vector<std::string>{"CNY"}));
}

TEST_F(TraderTest, SettersCopyAndRaise) {
  auto fund = std::make_shared<zt_trade::AccountMoneyInfo>();
  fund->CurrencyId = "CNY";
  // Nothing to copy into yet; still raised. Delivered before counting, as
  // raises not yet delivered are merged into one.
  trader_->SetRiskData({"1", "2", 3});
  ASSERT_TRUE(Settle());
  // This is a map lookup: it tells that the event was raised, not how often.
  EXPECT_EQ(ids_.Take().count(ZTM_RISK_UPDATED), 1u);
  trader_->SetFundData({fund}, {{"CNY", fund}});
  trader_->SetRiskData({"50.00", "1", 7});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ids_.Count(ZTM_FUND_UPDATED), 1);
  EXPECT_EQ(ids_.Count(ZTM_RISK_UPDATED), 1);
  EXPECT_EQ(trader_->GetFundDataMap().at("CNY")->RiskDegree, "50.00");
  // The trader keeps the shared record itself, so the merge is visible through the test's own
  // pointer.
  EXPECT_DOUBLE_EQ(fund->DebtCall, 7);
}

TEST_F(TraderTest, QueuedErrorsBecomeBoxesExceptTheLoginElsewhere) {
  // Boxes need no trade login; configuration replies do.
  SetTradeLogin(true);
  // Five errors are raised below but four boxes are expected: the trade server's 7000, a login
  // elsewhere, gets none.
  boxes_.Answer(4);
  // One list at a time: a box's loop runs the next list's handler inside it.
  trader_->AddTradeSrvErrInfo({7000, 1, 0, 0, "异地登录"});
  trader_->AddTradeSrvErrInfo({7001, 2, 0, 0, "请求数据无法解密"});
  ASSERT_TRUE(Settle());
  trader_->AddCfgSrvErrInfo({5, 3, 0, 0, "配置错误"});
  ASSERT_TRUE(Settle());
  // The same code 7000 does show a box here: the exception holds for the trade server's list only.
  trader_->AddQuoteSrvErrInfo({7000, 4, 0, 0, "行情错误"});
  ASSERT_TRUE(Settle());
  auto cfg = std::make_shared<ztproto::BaseMsg>();
  cfg->mutable_head()->mutable_error()->set_code(9);
  cfg->mutable_head()->mutable_error()->set_message("无权限");
  // This error arrives inside a configuration reply instead of being queued by the test, and ends
  // in the same kind of box.
  trader_->UpdateCfgTrade(cfg);
  ASSERT_TRUE(Settle());
  std::vector<std::wstring> texts;
  for (const auto& box : boxes_.Seen()) {
    texts.push_back(box.text);
    EXPECT_EQ(box.caption, L"提示");
  }
  // Each text is prefixed with the server whose list it came from, and the boxes follow the order
  // in which the lists were settled.
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"交易服务器:请求数据无法解密", L"配置服务器:配置错误",
                                              L"行情服务器:行情错误", L"配置服务器:无权限"}));
  // Each list was emptied: a second raise shows nothing.
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TRADE_SVR_ERR);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(boxes_.Done());
}

TEST_F(TraderTest, IsLoginPromptsOnlyWhenAsked) {
  boxes_.Answer(1);
  EXPECT_FALSE(trader_->IsLogin(false));
  EXPECT_TRUE(boxes_.Seen().empty());
  EXPECT_FALSE(trader_->IsLogin(true));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, L"交易未登录，请登录后操作");
  SetTradeLogin(true);
  EXPECT_TRUE(trader_->IsLogin(true));
  // Seen is cumulative, so a count still at 1 means that the logged-in call asked nothing.
  EXPECT_EQ(boxes_.Seen().size(), 1u);
}

// A task that counts its runs and may add another task from Excute.
class CountingTask : public ITradeBusiness {
 public:
  explicit CountingTask(std::function<void()> onRun = {}) : onRun_(std::move(onRun)) {}
  void Excute() override {
    // Counted before the callback, so a run is on record even while the callback changes the
    // queue.
    ++runs;
    if (onRun_) onRun_();
  }
  int runs = 0;

 private:
  std::function<void()> onRun_;
};

TEST_F(TraderTest, TaskQueueRunsReadyTasksOnceAndTasksMayAddTasks) {
  // Held by the test as a shared pointer, so the queue can still be inspected after UnInit.
  std::shared_ptr<CTradeTaskMgr> mgr = trader_->GetTradeTaskMgrPtr();
  trader_->Init();
  auto second = std::make_shared<CountingTask>();
  std::uint64_t firstId = 0;
  // The first task adds the second and finishes itself while it runs.
  auto first = std::make_shared<CountingTask>([&] {
    // The queue grows while it is being worked through. The new task must wait for the next raise,
    // which is why second->runs is still 0 after the first one.
    mgr->AddTask(second);
    mgr->FinishTask(firstId);
  });
  // AddTask only queues, so firstId, captured by reference, is set before the task runs and uses
  // it.
  firstId = mgr->AddTask(first);
  EXPECT_EQ(firstId, 0u);
  EXPECT_EQ(first->GetTaskId(), 0u);

  CMsgDipatch::GetInstance()->Dispatch(ZTM_TASK_EXECUTE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(first->runs, 1);
  // Finishing moves the task to the finished list but leaves its status at running.
  EXPECT_EQ(first->GetStatus(), RUN_STATUS_RUNNING);
  EXPECT_EQ(second->runs, 0);
  EXPECT_EQ(second->GetTaskId(), 1u);

  // The running second task is not run again by a third raise.
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TASK_EXECUTE);
  // Settled between the raises, as two undelivered ones would merge into one and the repeat would
  // go untested.
  ASSERT_TRUE(Settle());
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TASK_EXECUTE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(first->runs, 1);
  // Nobody finishes the second task, so it stays pending in the running state, and that state
  // keeps it from running again.
  EXPECT_EQ(second->runs, 1);

  CMsgDipatch::GetInstance()->Dispatch(ZTM_TASK_CLEAR);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(mgr->FinishedCount(), 0u);
  CMsgDipatch::GetInstance()->Dispatch(ZTM_TASK_CLEAR);
  ASSERT_TRUE(Settle());
  const std::string log = TraderLog();
  EXPECT_NE(log.find("CTradeTaskMgr::ExcuteTask taskId = 0"), std::string::npos);
  EXPECT_NE(log.find("CTradeTaskMgr::ExcuteTask taskId = 1"), std::string::npos);
  // One line for the one finished task, none for the empty list.
  ASSERT_NE(log.find("ClearWasteVec taskId = 0"), std::string::npos);
  // First and last match at the same place means the line occurs exactly once, although the clear
  // was raised twice.
  EXPECT_EQ(log.find("ClearWasteVec taskId = 0"), log.rfind("ClearWasteVec taskId = 0"));
  EXPECT_EQ(log.find("ClearWasteVec taskId = 1"), std::string::npos);

  trader_->UnInit();
  // The second task was still pending until now; UnInit drops unfinished tasks.
  EXPECT_EQ(mgr->PendingCount(), 0u);
}

}  // namespace
