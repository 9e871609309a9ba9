// Trade business tasks against the in-process simulator with the real trade,
// configuration and quote clients: replies reach the task that asked, on
// the UI thread, once per batch; and over direct calls of the callbacks:
// a destroyed task, observers, defaults, pushes from several threads.
#include "ztwnd/trade/TradeBusiness.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/trade.pb.h"
#include "sim/trade/TradeAccounts.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/trade/TradeApi.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/MsgDipatch.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

namespace {

using zt_test::DispatcherRun;

// Sends what it is told and takes every reply of its requests.
class ProbeTask : public ITradeBusiness {
 public:
  // Empty because the tests send requests through the Ask methods instead of running the task.
  void Excute() override {}

  void AskFundsAndRisk() {
    // A braced list is evaluated left to right, so the fund query goes out first and its id is
    // tradeIds[0]. The ids must be stored before the dispatcher runs the handler, which looks
    // replies up by them.
    tradeIds = {AfxGetTradeApi()->FundQuery(CreateTradeCallBack()), AfxGetTradeApi()->RiskQuery(CreateTradeCallBack())};
  }
  void AskSettings() { cfgIds = {CTradeCfgApi::GetInstance()->TradeReqBaseConfigGet(CreateCfgCallBack())}; }
  void AskSnapshot(const std::string& instrument) {
    ztproto::Request req;
    req.set_service(ztproto::ServiceDyna);
    req.set_sub(ztproto::SubOn);
    req.add_objs(instrument);
    quoteIds = {static_cast<std::uint64_t>(CDataCenter::getInstance()->ReqQuote(req, CreateQuoteCallBack()))};
  }

  // The three handlers differ only in the queue, ids, counter and list they hand to Take.
  bool ReqTradeCallBack() override { return Take(*GetDataQueue()->spTradeData, tradeIds, tradeCalls, trade); }
  bool ReqCfgCallBack() override { return Take(*GetDataQueue()->spCfgData, cfgIds, cfgCalls, cfg); }
  bool ReqQuoteCallBack() override { return Take(*GetDataQueue()->spQuoteData, quoteIds, quoteCalls, quote); }
  void ChildBusinessCallBack(TradeTaskInfo info, Any any) override {
    // Get returns a null pointer when the value is not an int, so an empty Any adds nothing:
    // "done" with Any(1) gives "done1", with Any() just "done".
    childTexts.push_back(info.TaskText + (any.Get<int>() ? std::to_string(*any.Get<int>()) : ""));
  }

  using ITradeBusiness::CreateCfgCallBack;
  using ITradeBusiness::CreateChildBusinessCallBack;
  using ITradeBusiness::CreateQuoteCallBack;
  using ITradeBusiness::CreateTradeCallBack;
  using ITradeBusiness::GetDataQueue;
  using ITradeBusiness::NotifyAll;

  std::vector<std::uint64_t> tradeIds, cfgIds, quoteIds;
  int tradeCalls = 0, cfgCalls = 0, quoteCalls = 0;
  std::vector<std::shared_ptr<ztproto::BaseMsg>> trade, cfg, quote;
  std::vector<std::string> childTexts;

 private:
  // Empties the queue of the replies to the given ids. The counter goes up even when nothing is
  // found, so it measures handler runs, not replies.
  static bool Take(CInitDataMap& map, const std::vector<std::uint64_t>& ids, int& calls,
                   std::vector<std::shared_ptr<ztproto::BaseMsg>>& into) {
    ++calls;
    // Replies are collected in the order of the ids, not of their arrival.
    for (std::uint64_t id : ids)
      for (auto& msg : map.TakeAll(static_cast<std::int64_t>(id))) into.push_back(std::move(msg));
    return true;
  }
};

class TradeBusinessTest : public testing::Test {
 protected:
  // Runs after the test's local tasks are gone but before session_ is destroyed, so the trade
  // client goes while the session still exists.
  void TearDown() override { CTradeApi::DeleteTradeApi(); }

  void TradeLogin() {
    CTradeApi* api = AfxGetTradeApi();
    api->SetKeyAndIvparameter(ztsim::trade::kDefaultKey, ztsim::trade::kDefaultIv);
    zt_test::ReplyCollector login;
    api->Login("1008600001", "trade123", login.Callback());
    ASSERT_EQ(login.Body<ztproto::TradeRspLogin>().head().hrspcode(), 0);
  }

  // Members are destroyed in reverse order, so ids_ goes before the session it was built after.
  zt_test::StoreSession session_;
  zt_test::IdRecorder ids_;
};

// A bare reply carrying only its request id, which is what the queue files it under.
std::shared_ptr<ztproto::BaseMsg> Reply(std::uint64_t reqId) {
  auto msg = std::make_shared<ztproto::BaseMsg>();
  msg->mutable_head()->set_reqid(reqId);
  return msg;
}

TEST_F(TradeBusinessTest, RepliesReachTheAskingTaskOnTheUiThreadOncePerBatch) {
  ASSERT_TRUE(session_.LogIn());
  TradeLogin();
  ProbeTask asking, other;

  // Both trade replies arrive before the UI thread runs: one handler call takes both.
  asking.AskFundsAndRisk();
  // Waits on the queue, not on the handler's counter: both replies must be there before the Flush
  // below, or the single expected call would not show that one run takes a whole batch.
  ASSERT_TRUE(zt_test::WaitUntil([&] { return asking.GetDataQueue()->spTradeData->Size() == 2; }));
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(asking.tradeCalls, 1);
  ASSERT_EQ(asking.trade.size(), 2u);
  // Compared as a set, so the order of the two replies does not matter.
  std::set<int> msgIds = {asking.trade[0]->head().msgid(), asking.trade[1]->head().msgid()};
  EXPECT_EQ(msgIds, (std::set<int>{ztproto::Msg_RspFundQuery, ztproto::Msg_RspRiskQuery}));
  EXPECT_GE(ids_.Count(ZTM_BUSINESS_TRADE_RSP), 1);
  EXPECT_EQ(other.tradeCalls, 0);

  // The other task receives 24 as well, but its handler is not called.
  asking.AskSettings();
  ASSERT_TRUE(session_.PassUntil([&] { return asking.cfgCalls > 0; }));
  EXPECT_GE(ids_.Count(ZTM_BUSINESS_CFG_RSP), 1);
  EXPECT_EQ(other.cfgCalls, 0);
  ASSERT_EQ(asking.cfg.size(), 1u);
  EXPECT_EQ(asking.cfg[0]->head().reqid(), asking.cfgIds[0]);

  asking.AskSnapshot("Au(T+D).SGE");
  // Waits for a message taken rather than for a handler call, since Take also counts calls that
  // find nothing.
  ASSERT_TRUE(session_.PassUntil([&] { return !asking.quote.empty(); }));
  EXPECT_EQ(other.quoteCalls, 0);
  EXPECT_EQ(asking.quote[0]->head().msgid(), ztproto::Msg_Response);
}

TEST_F(TradeBusinessTest, ADestroyedTaskDropsItsLateReplies) {
  // Held by pointer so that the task can be destroyed midway while the callbacks made from it live
  // on.
  auto task = std::make_unique<ProbeTask>();
  TradeReplyCallback trade = task->CreateTradeCallBack();
  TradeReplyCallback cfg = task->CreateCfgCallBack();
  QuoteReplyCallback quote = task->CreateQuoteCallBack();
  ITradeBusiness::Observer child = task->CreateChildBusinessCallBack();
  // An empty reply does nothing while the task lives.
  trade(nullptr);
  cfg(nullptr);
  quote(1, nullptr);
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_TRUE(ids_.Take().empty());
  EXPECT_EQ(task->GetDataQueue()->spTradeData->Size(), 0u);

  // From here the callbacks outlive their task. Each call must return without touching it, and no
  // dispatcher id may be posted on its behalf.
  task.reset();
  trade(Reply(1));
  cfg(Reply(2));
  ztproto::BaseMsg snapshot;
  quote(3, &snapshot);
  TradeTaskInfo info;
  child(info, Any(1));
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_TRUE(ids_.Take().empty());
}

TEST_F(TradeBusinessTest, ALaterReplyOfARequestReplacesTheWaitingOne) {
  ProbeTask task;
  // Set by hand, as no request is sent; without the id, Take would leave the reply in the queue.
  task.tradeIds = {7};
  TradeReplyCallback trade = task.CreateTradeCallBack();
  auto first = Reply(7);
  auto second = Reply(7);
  trade(first);
  trade(second);
  ASSERT_TRUE(DispatcherRun::Flush());
  ASSERT_EQ(task.trade.size(), 1u);
  // Compares pointers, since the two replies have equal contents and only identity tells which one
  // was kept.
  EXPECT_EQ(task.trade[0], second);
  // The quote callback keeps its own copy, under the id widened with its sign.
  task.quoteIds = {static_cast<std::uint64_t>(std::int64_t{-2})};
  ztproto::BaseMsg snapshot;
  snapshot.mutable_head()->set_msgid(ztproto::Msg_Response);
  task.CreateQuoteCallBack()(-2, &snapshot);
  // Altered after the callback but before the handler runs: a queue that kept only the pointer
  // would deliver Msg_PushData.
  snapshot.mutable_head()->set_msgid(ztproto::Msg_PushData);
  ASSERT_TRUE(DispatcherRun::Flush());
  ASSERT_EQ(task.quote.size(), 1u);
  EXPECT_EQ(task.quote[0]->head().msgid(), ztproto::Msg_Response);
}

TEST_F(TradeBusinessTest, DefaultsObserversAndChildren) {
  ProbeTask task;
  EXPECT_EQ(task.GetStatus(), RUN_STATUS_READY);
  // With all bits set, the id marks a task that has not been given one by SetTaskId.
  EXPECT_EQ(task.GetTaskId(), ~std::uint64_t{0});
  const TradeTaskInfo& info = task.GetTaskInfo();
  EXPECT_EQ(info.TaskCode, 2);
  EXPECT_TRUE(info.TaskText.empty());
  EXPECT_EQ(info.TaskDetail.DetailCode, 3);
  for (std::int64_t v : info.TaskDetail.DetailValues) EXPECT_EQ(v, -1);
  EXPECT_EQ(alignof(TradeTaskInfo::Detail), 8u);
  task.SetTaskId(5);
  EXPECT_EQ(task.GetTaskId(), 5u);
  // The qualified names bypass ProbeTask's overrides and call the base class's own handlers, which
  // must return true.
  EXPECT_TRUE(task.ITradeBusiness::ReqTradeCallBack() && task.ITradeBusiness::ReqCfgCallBack() &&
              task.ITradeBusiness::ReqQuoteCallBack());

  // In the order added; an empty one is skipped; one added during the loop
  // is called too; each gets its own clone of the value.
  std::vector<std::string> calls;
  // This observer adds another while NotifyAll is walking the list, so the walk has to survive the
  // list growing. "late" lands behind "b" and is therefore called last.
  task.SetObserver([&](TradeTaskInfo got, Any any) {
    calls.push_back("a" + got.TaskText + std::to_string(*any.Get<int>()));
    task.SetObserver([&](TradeTaskInfo, Any) { calls.push_back("late"); });
  });
  task.SetObserver(nullptr);
  task.SetObserver(
      [&](TradeTaskInfo got, Any any) { calls.push_back("b" + got.TaskText + std::to_string(*any.Get<int>())); });
  TradeTaskInfo outcome;
  outcome.TaskText = "done";
  task.NotifyAll(outcome, Any(42));
  EXPECT_EQ(calls, (std::vector<std::string>{"adone42", "bdone42", "late"}));

  ProbeTask parent;
  // The parent's callback is itself an observer, so a child's NotifyAll ends in the parent's
  // ChildBusinessCallBack. No Flush follows, so the call has to be direct.
  ITradeBusiness::Observer forward = parent.CreateChildBusinessCallBack();
  ProbeTask child;
  child.SetObserver(forward);
  child.NotifyAll(outcome, Any(1));
  child.NotifyAll(outcome, Any());
  EXPECT_EQ(parent.childTexts, (std::vector<std::string>{"done1", "done"}));
  Any copy(std::string("x"));
  Any clone = copy;
  EXPECT_EQ(*clone.Get<std::string>(), "x");
  EXPECT_EQ(clone.Get<int>(), nullptr);
  EXPECT_TRUE(Any().Empty());
}

TEST_F(TradeBusinessTest, RepliesFromFourThreadsAllArrive) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 50;
  ProbeTask task;
  // Filled before the threads start, because Take reads the list without a lock while they push.
  for (std::uint64_t id = 0; id < kThreads * kPerThread; ++id) task.tradeIds.push_back(id);
  TradeReplyCallback trade = task.CreateTradeCallBack();
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread has its own range of ids, for example 100 to 149 for t = 2. A shared id would
      // let one reply replace another and lower the final count.
      for (int i = 0; i < kPerThread; ++i) trade(Reply(static_cast<std::uint64_t>(t * kPerThread + i)));
      // Lowered only after the thread's last push, so at zero every reply has been handed over.
      --running;
    });
  }
  // The UI thread handles replies while the others still push.
  while (running > 0) DispatcherRun::Flush();
  for (auto& thread : threads) thread.join();
  // Handles the replies pushed after the loop's last Flush; only then must all 200 be taken and
  // the queue be empty.
  ASSERT_TRUE(DispatcherRun::Flush());
  EXPECT_EQ(task.trade.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_EQ(task.GetDataQueue()->spTradeData->Size(), 0u);
}

}  // namespace
