// The store against the in-process simulator through the real data centre
// and configuration client: the market becomes contracts, a new login
// starts the user's data again, pushes become the warning tip, and after
// Exit nothing more arrives.
#include <gtest/gtest.h>

#include <map>

#include "protocol/msgid.pb.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

namespace {

constexpr const char* kTip =
    R"json({"contractCode":"Au(T+D)","directionFlag":"1","idNum":"w1","score":"400","userI":"100001"})json";

class StoreSimTest : public ::testing::Test {
 protected:
  zt_test::ConfigRequests requests;  // outlives the simulator
  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
  CDataStorageProbe probe;
  CDataStorage& store = session.Store();
};

TEST_F(StoreSimTest, TheShownMarketsAndTheActiveListBecomeContracts) {
  ASSERT_TRUE(session.StartSimulator());
  ASSERT_TRUE(session.QuoteLogin());
  store.ReqStatic();
  store.ReqStatic();                             // a second quote login subscribes nothing more
  EXPECT_EQ(probe.StaticRequests().size(), 4u);  // SGE, SHFE, GOLD and FOREX: not the watch list
  ASSERT_TRUE(store.IsLogin(false));
  EXPECT_FALSE(store.Init());
  // Each pass raises each of its ids at most once.
  const bool ready = session.PassUntil([&] {
    const std::map<int, int> raised = ids.Take();
    for (int id : {ZTM_CONTRACTS_LOADED, ZTM_ACTIVE_CONTRACTS_UPDATED, ZTM_DYNA_UPDATED, ZTM_MMP_UPDATED}) {
      auto it = raised.find(id);
      EXPECT_LE(it == raised.end() ? 0 : it->second, 1) << id;
    }
    return session.MarketReady();
  });
  ASSERT_TRUE(ready) << session.WaitForMarket().message();

  // Every contract of every market; the Shanghai ones tradable.
  EXPECT_EQ(store.GetContractsVec().size(), 17u);
  EXPECT_EQ(store.GetActiveContractsVec().size(), 7u);
  const ztwnd_data::Contract& au = *store.GetContractsMap().at("Au(T+D).SGE");
  EXPECT_EQ(au.strName, "黄金延期");
  EXPECT_EQ(au.strExchange, "SGE");
  EXPECT_EQ(au.nPriceDecimals, 2);
  EXPECT_EQ(store.GetContractsMap().at("Ag(T+D).SGE")->nPriceDecimals, 0);
  // The trading units of the market file, from each exchange's own block.
  for (const auto& [id, unit] : std::map<std::string, int>{
           {"Au(T+D).SGE", 1000}, {"Ag(T+D).SGE", 1}, {"Au99.99.SGE", 10}, {"ag2702.SHFE", 15}, {"XAU.GOLD", 1}}) {
    EXPECT_EQ(store.GetContractsMap().at(id)->nTradingUnit, unit) << id;
  }
  EXPECT_GT(au.dPreClosePrice, 0);
  EXPECT_GT(au.dPreSettlementPrice, 0);
  EXPECT_GT(au.dyna.dLastPrice, 0);
  EXPECT_GT(au.mmp.dSellPrice[0], au.mmp.dBuyPrice[0]);
  // A market open at every hour: two spans of the trading day.
  ASSERT_EQ(au.vecTradeTimes.size(), 4u);
  EXPECT_EQ(au.vecTradeTimes[3] - au.vecTradeTimes[0], 86400);
  EXPECT_EQ(probe.DynaSubscriptions().size(), 7u);
  EXPECT_EQ(probe.MmpSubscriptions().size(), 7u);

  // The market moves: the snapshots follow.
  const std::uint64_t ticks = au.dyna.nTickCount;
  session.Sim().Advance(120);
  ASSERT_TRUE(session.PassUntil([&] { return au.dyna.nTickCount > ticks; }));
}

TEST_F(StoreSimTest, ANewLoginKeepsTheContractsAndAsksForTheUsersDataAgain) {
  ASSERT_TRUE(session.LogIn());
  const CDataStorage::ContractVec contracts = store.GetContractsVec();
  const CDataStorage::ReqIdMap dynas = probe.DynaSubscriptions();
  const CDataStorage::ReqIdMap books = probe.MmpSubscriptions();
  const std::int64_t active = probe.ActiveReqId();
  const std::int64_t warnings = probe.WarningReqId();
  const std::int64_t watchList = probe.OptionalReqId();
  const std::int64_t push = probe.PushReqId();
  ASSERT_NE(push, -1);
  ASSERT_TRUE(
      session.PassUntil([&] { return ids.Count(ZTM_WARNING_QUEUED) > 0 && ids.Count(ZTM_OPTIONAL_QUEUED) > 0; }));
  ids.Take();

  EXPECT_FALSE(store.UnInit());
  EXPECT_TRUE(store.GetActiveContractsVec().empty());
  EXPECT_FALSE(store.Init());
  ASSERT_TRUE(session.PassUntil([&] {
    return ids.Count(ZTM_ACTIVE_CONTRACTS_UPDATED) > 0 && ids.Count(ZTM_WARNING_QUEUED) > 0 &&
           ids.Count(ZTM_OPTIONAL_QUEUED) > 0;
  }));
  EXPECT_EQ(ids.Count(ZTM_STORAGE_UNINITED), 1);
  EXPECT_EQ(ids.Count(ZTM_STORAGE_INITED), 1);
  EXPECT_EQ(store.GetContractsVec(), contracts);
  EXPECT_EQ(probe.DynaSubscriptions(), dynas);
  EXPECT_EQ(probe.MmpSubscriptions(), books);
  EXPECT_EQ(store.GetActiveContractsVec().size(), 7u);
  for (std::int64_t before : {active, warnings, watchList}) EXPECT_NE(before, -1);
  EXPECT_NE(probe.ActiveReqId(), active);
  EXPECT_NE(probe.WarningReqId(), warnings);
  EXPECT_NE(probe.OptionalReqId(), watchList);
  EXPECT_NE(probe.PushReqId(), push);

  // The new subscription hears the pushes (once the server has it).
  ASSERT_TRUE(session.Drain());
  session.Sim().Push(kTip, {session.UserId()});
  ASSERT_TRUE(session.PassUntil([&] { return store.GetCurrWarningTipJson() == kTip; }));
}

TEST_F(StoreSimTest, APushSubscriptionBeforeTheQuoteLoginShowsTheServersRefusal) {
  ASSERT_TRUE(session.StartSimulator());
  session.StoreUser("100001", false);
  zt_test::BoxAnswers boxes;
  boxes.Answer();
  store.ReqPushData();
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, L"行情服务器:not logged in as this user");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
}

TEST_F(StoreSimTest, TwoTipsBeforeTheHandlerStoreTheSecondAndAskForTheWarningsOnce) {
  ASSERT_TRUE(session.StartSimulator());
  ASSERT_TRUE(session.QuoteLogin());
  ASSERT_TRUE(store.IsLogin(false));
  CTradeCfgApi::GetInstance()->SetQuoteUserId(session.UserId());
  store.ReqPushData();
  ASSERT_NE(probe.PushReqId(), -1);
  ASSERT_TRUE(session.Drain());  // the server has the subscription
  const std::string first = R"({"idNum":"first"})";
  const int lists = requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningGet);
  const int results = requests.Count(ztproto::Config_ReqTradeReqWarningResultGet);
  session.Sim().Push(first, {session.UserId()});
  session.Sim().Push(kTip, {session.UserId()});
  ASSERT_TRUE(session.Drain());
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(store.GetCurrWarningTipJson(), kTip);

  // One warning list and one result list were asked for, as the server saw.
  ASSERT_TRUE(requests.WaitFor(ztproto::Config_ReqTradeReqGoldPriceWarningGet, lists + 1));
  ASSERT_TRUE(requests.WaitFor(ztproto::Config_ReqTradeReqWarningResultGet, results + 1));
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningGet), lists + 1);
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqWarningResultGet), results + 1);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Count(ZTM_WARNING_TIP_PUSHED), 1);

  // A tip queued when the user's data is dropped goes with it.
  session.Sim().Push(first, {session.UserId()});
  ASSERT_TRUE(session.Drain());
  EXPECT_FALSE(store.UnInit());
  EXPECT_TRUE(store.GetCurrWarningTipJson().empty());
  EXPECT_TRUE(probe.Queues().spPushData->TakeAll(probe.PushReqId()).empty());
}

TEST_F(StoreSimTest, AfterExitNoRepliesArrive) {
  ASSERT_TRUE(session.LogIn());
  const CDataStorage::ReqIdMap dynas = probe.DynaSubscriptions();
  const std::vector<std::int64_t> statics = probe.StaticRequests();
  store.Exit();
  EXPECT_TRUE(store.GetContractsVec().empty());
  EXPECT_TRUE(store.GetContractsMap().empty());
  EXPECT_TRUE(probe.DynaSubscriptions().empty());
  EXPECT_TRUE(probe.MmpSubscriptions().empty());
  EXPECT_TRUE(probe.StaticRequests().empty());
  // A reply that came before Exit may have its id raised still.
  ASSERT_TRUE(session.Pass());

  // Before Exit these would have brought snapshots, books and (after the
  // reset) static tables.
  session.Sim().Advance(120);
  session.Sim().AnnounceMarketReset();
  ids.Take();
  ASSERT_TRUE(session.Drain());
  ASSERT_TRUE(session.Pass());
  ASSERT_TRUE(session.Pass());
  for (int id : {ZTM_STATIC_QUEUED, ZTM_DYNA_UPDATED, ZTM_MMP_UPDATED, ZTM_CONTRACTS_LOADED}) {
    EXPECT_EQ(ids.Count(id), 0) << id;
  }
  for (const auto& [obj, id] : dynas) EXPECT_TRUE(probe.Queues().spQuoteData->TakeAll(id).empty()) << obj;
  for (std::int64_t id : statics) EXPECT_TRUE(probe.Queues().spQuoteData->TakeAll(id).empty());
  EXPECT_TRUE(store.GetContractsVec().empty());
}

}  // namespace
