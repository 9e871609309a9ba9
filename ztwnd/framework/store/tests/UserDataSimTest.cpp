// The user's price warnings, watch list and trade settings against the
// in-process simulator's configuration server through the real
// configuration client, for a logged-in user: what the store sends (read
// back from the server), what its tables become, the boxes it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/json/JsonFile.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/trade/tests/ReplyCollector.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

using ztwnd_data::OptionalContract;
using ztwnd_data::TWarningInfo;

namespace {

using ServerWarning = ztproto::TradeRspGoldPriceWarningGet_ReqGoldPriceWarningGet;

// Runs the store's user data through round trips. A test calls the store, lets the session pass
// until a table shows the answer, then compares the tables with the rows the server hands out when
// asked directly. Request counts show what was sent or held back, and recorded ids show what was
// announced. SetUp logs in, waits for the first lists and drops their ids, so a test counts only
// its own. Answers take effect while the session passes, so table checks follow PassUntil, and
// checks that nothing was sent follow Settle.
class UserDataSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts with an empty watch list, because the watch list tests expect exact sizes, such as
    // three entries after adding three.
    ASSERT_TRUE(session.LogIn(zt_test::WithoutStartingWatchLists));
    // The lists Init asked for have come.
    ASSERT_TRUE(session.PassUntil([&] {
      return ids.Count(ZTM_WARNINGS_UPDATED) > 0 && ids.Count(ZTM_WARNING_RESULTS_UPDATED) > 0 &&
             ids.Count(ZTM_OPTIONAL_UPDATED) > 0;
    }));
    // Without this, a later wait for a count above zero could be met by an id left from the login.
    ids.Take();
  }

  // What the server keeps, asked for past the store.
  std::vector<ServerWarning> ServerWarnings() {
    // A collector of its own per call, so the reply read below can only belong to this request.
    zt_test::ReplyCollector reply;
    // A request number of 0 counts as not sent. EXPECT is used because ASSERT returns without a
    // value, which does not compile in a function that returns one.
    EXPECT_NE(CTradeCfgApi::GetInstance()->TradeReqGoldPriceWarningGet(reply.Callback()), 0u);
    const auto rsp = reply.Body<ztproto::TradeRspGoldPriceWarningGet>();
    // The rows are copied into the vector, since rsp ends with this function.
    return {rsp.goldpricewarningget().begin(), rsp.goldpricewarningget().end()};
  }
  std::vector<ztproto::CommonOptionalShare> ServerWatchList() {
    zt_test::ReplyCollector reply;
    EXPECT_NE(CTradeCfgApi::GetInstance()->CfgOptionalShareGet(reply.Callback()), 0u);
    const auto rsp = reply.Body<ztproto::RspOptionalShareGet>();
    return {rsp.common().begin(), rsp.common().end()};
  }

  // An unknown id makes at() throw, which gtest reports as a failure of the running test. The
  // result refers to the store's own contract, so copy a value that must stay fixed.
  const ztwnd_data::Contract& ContractOf(const std::string& id) { return *store.GetContractsMap().at(id); }
  const TWarningInfo* StoredWarning(const std::string& id) {
    // Gives null when the contract has no warning, which the tests use to wait for both arrival
    // and removal. The map's entry keeps ownership, so look the record up again after a change
    // instead of keeping the pointer.
    auto it = store.GetWarnInfosMap().find(id);
    return it == store.GetWarnInfosMap().end() ? nullptr : it->second.get();
  }
  // A warning of the contract that no move of the market meets.
  static TWarningInfo QuietWarning(const std::string& id) {
    TWarningInfo info;
    info.strContract = id;
    info.bFallRatio = true;
    info.dFallRatio = 99;
    return info;
  }
  // Adds warnings and waits for the list that holds them.
  void AddWarnings(const std::vector<TWarningInfo>& warnings) {
    // The wait below looks only for the contract ids, so a contract that already has a warning
    // would meet it at once. A failed ASSERT leaves only this helper; the calling test runs on.
    for (const TWarningInfo& w : warnings) store.WarningAdd(w);
    ASSERT_TRUE(session.PassUntil([&] {
      return std::all_of(warnings.begin(), warnings.end(),
                         [&](const TWarningInfo& w) { return StoredWarning(w.strContract) != nullptr; });
    }));
  }
  std::string CfgErrorLine(int msgId) {
    // The window log is searched byte for byte and holds GBK text, so the expected line has to be
    // converted from UTF-8 first.
    return zt::Utf8ToGbk("错误码 =18446744073709551615,请求类型=" + std::to_string(msgId));
  }

  zt_test::ConfigRequests requests;  // outlives the simulator
  // Members are built in the order they are declared and destroyed in reverse. The session must
  // therefore stay below requests and above store, which is bound from it.
  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
  CDataStorageProbe probe;
  CDataStorage& store = session.Store();
};

// ---- Price warnings ---------------------------------------------------------------

TEST_F(UserDataSimTest, AWarningGoesAsSixRowsAndComesBackAsOneRecord) {
  const ztwnd_data::Contract& au = ContractOf("Au(T+D).SGE");
  // Copied, because au refers to the store's contract and would follow a later quote, while the
  // targets and expected scores below are all built on this one price.
  const double last = au.dyna.dLastPrice;
  ASSERT_GT(last, 0);
  TWarningInfo info;
  info.strContract = "Au(T+D).SGE";
  info.bPriceUp = true;
  info.dPriceUp = last + 50;
  info.dPriceDown = last + 50;  // off, and above the price: no flag
  info.bRiseRatio = true;
  info.dRiseRatio = 3;
  info.bLimitDown = true;
  info.strId = "ignored";
  store.WarningAdd(info);
  EXPECT_TRUE(store.GetWarnInfosMap().empty());  // until the list comes
  ASSERT_TRUE(session.PassUntil([&] { return StoredWarning("Au(T+D).SGE") != nullptr; }));

  const std::vector<ServerWarning> rows = ServerWarnings();
  // ASSERT, because rows[0] and the loop up to index 5 would read past the end of a shorter list.
  ASSERT_EQ(rows.size(), 6u);
  // One line per condition, in the order the rows come back. The shown column follows the switches
  // set above. A score is sent even for a condition that is off: row 4 has the untouched 0, and
  // rows 5 and 6 take the contract's limit prices, which the caller never gave. With bOnlyOnce
  // unset, the two price rows are ONLY_ONE and the other four EVERYDAY_ONE_TIME.
  const struct {
    const char* direction;
    double score;
    bool shown;
    bool flag;
    ztproto::WarnMethodEnum method;
  } expected[] = {
      {"1", last + 50, true, true, ztproto::ONLY_ONE},
      {"2", last + 50, false, false, ztproto::ONLY_ONE},
      {"3", 3, true, false, ztproto::EVERYDAY_ONE_TIME},
      {"4", 0, false, false, ztproto::EVERYDAY_ONE_TIME},
      {"5", au.dUpperLimitPrice, false, false, ztproto::EVERYDAY_ONE_TIME},
      {"6", au.dLowerLimitPrice, true, false, ztproto::EVERYDAY_ONE_TIME},
  };
  // The six rows share one id, which ties them together as a single warning. It is not the strId
  // the caller passed to WarningAdd.
  const std::string id = rows[0].idnum();
  EXPECT_EQ(id.size(), 16u);
  EXPECT_NE(id, "ignored");
  for (size_t i = 0; i < 6; ++i) {
    // Adds the direction to a failure message, as the checks are the same for all six rows.
    SCOPED_TRACE(expected[i].direction);
    const ServerWarning& row = rows[i];
    EXPECT_EQ(row.direction(), expected[i].direction);
    EXPECT_DOUBLE_EQ(row.scores(), expected[i].score);
    EXPECT_EQ(row.isshow(), expected[i].shown);
    EXPECT_EQ(row.warningflag(), expected[i].flag);
    EXPECT_EQ(row.warnmethod(), expected[i].method);
    EXPECT_EQ(row.contractcode(), "Au(T+D)");
    EXPECT_EQ(row.marketcode(), "SGE");
    EXPECT_EQ(row.idnum(), id);
    EXPECT_EQ(row.actionenum(), ztproto::INSERT);
    EXPECT_TRUE(row.subisactive());
    EXPECT_EQ(row.currentprice(), last);
    EXPECT_EQ(row.openprice(), au.dyna.dOpenPrice);
    EXPECT_EQ(row.actiontime().size(), 13u);
  }
  // Rows 5 and 6 were compared with these same fields, so two zeros would have matched there.
  // These checks make sure the contract really has limits.
  EXPECT_GT(au.dUpperLimitPrice, au.dLowerLimitPrice);
  EXPECT_GT(au.dLowerLimitPrice, 0);

  ASSERT_EQ(store.GetWarnInfosVec().size(), 1u);
  // Refers to the record in the store's table. The test takes its copy before WarningModify and
  // from then on looks the record up anew.
  const TWarningInfo& stored = *StoredWarning("Au(T+D).SGE");
  EXPECT_EQ(stored.strId, id);
  EXPECT_TRUE(stored.bActive);
  // The rows mix ONLY_ONE and EVERYDAY_ONE_TIME here, and that reads back as not once only. After
  // the change below all six are ONLY_ONE and the flag reads true.
  EXPECT_FALSE(stored.bOnlyOnce);
  EXPECT_TRUE(stored.bPriceUp && stored.bRiseRatio && stored.bLimitDown);
  EXPECT_FALSE(stored.bPriceDown || stored.bFallRatio || stored.bLimitUp);
  EXPECT_EQ(stored.dPriceUp, last + 50);
  EXPECT_EQ(stored.dRiseRatio, 3);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());  // the ids the last handler raised
  EXPECT_GE(ids.Count(ZTM_WARNINGS_UPDATED), 1);

  // A second warning of the contract: a box, nothing sent.
  const int sets = requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningSet);
  {
    zt_test::BoxAnswers boxes;
    boxes.Answer();
    store.WarningAdd(info);
    // Read with no pass in between: the box comes up inside WarningAdd itself, before any server
    // is involved.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, L"该合约已设置预警");
  }
  // A request still on its way would be missed by comparing the counts right after the call.
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningSet), sets);

  // Changed: the same id, updated rows; once only now for every condition.
  TWarningInfo changed = stored;
  // The new price is also the sign to wait for: the stored value turns from last + 50 to last + 80
  // only when the updated list is in. The wait reads the record without a null check, so it relies
  // on the warning staying in the table throughout.
  changed.dPriceUp = last + 80;
  changed.bOnlyOnce = true;
  store.WarningModify(changed);
  ASSERT_TRUE(session.PassUntil([&] { return StoredWarning("Au(T+D).SGE")->dPriceUp == last + 80; }));
  EXPECT_TRUE(StoredWarning("Au(T+D).SGE")->bOnlyOnce);
  for (const ServerWarning& row : ServerWarnings()) {
    EXPECT_EQ(row.actionenum(), ztproto::UPDATE) << row.direction();
    EXPECT_EQ(row.idnum(), id);
    EXPECT_EQ(row.warnmethod(), ztproto::ONLY_ONE) << row.direction();
  }

  // Switched off, then on again: every row each time.
  for (bool disable : {true, false}) {
    SCOPED_TRACE(disable);
    // Off must come before on. The warning is active at this point, so each round really changes
    // bActive; in the other order the first wait would be met before an answer came.
    store.WarningDisable("Au(T+D).SGE", disable);
    ASSERT_TRUE(session.PassUntil([&] { return StoredWarning("Au(T+D).SGE")->bActive == !disable; }));
    const std::vector<ServerWarning> switched = ServerWarnings();
    ASSERT_EQ(switched.size(), 6u);
    for (const ServerWarning& row : switched) {
      EXPECT_EQ(row.subisactive(), !disable) << row.direction();
      EXPECT_EQ(row.actionenum(), ztproto::UPDATE);
    }
  }
}

TEST_F(UserDataSimTest, DeletingOneWarningAndAllOfThem) {
  AddWarnings({QuietWarning("Au(T+D).SGE"), QuietWarning("Ag(T+D).SGE"), QuietWarning("au2702.SHFE")});
  // Six rows per warning: three warnings make 18, and deleting one leaves 12.
  ASSERT_EQ(ServerWarnings().size(), 18u);

  store.WarningDelete("Au(T+D).SGE");
  ASSERT_TRUE(session.PassUntil([&] { return StoredWarning("Au(T+D).SGE") == nullptr; }));
  EXPECT_EQ(store.GetWarnInfosVec().size(), 2u);
  EXPECT_EQ(ServerWarnings().size(), 12u);

  // Puts the deleted warning back, so that deleting all works on three warnings from two
  // exchanges.
  AddWarnings({QuietWarning("Au(T+D).SGE")});
  // Taken after the single delete above. The count may then rise by just one, which shows that the
  // whole list goes in one request and not one per warning.
  const int deletes = requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningDelete);
  store.WarningDeleteAll();
  ASSERT_TRUE(session.PassUntil([&] { return store.GetWarnInfosVec().empty(); }));
  // The server matches the codes without their exchange.
  EXPECT_TRUE(ServerWarnings().empty());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningDelete), deletes + 1);

  // None left: nothing to send.
  store.WarningDeleteAll();
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningDelete), deletes + 1);
}

TEST_F(UserDataSimTest, AWarningTheMarketMeetsIsPushedAndListedUntilCleared) {
  TWarningInfo info;
  info.strContract = "Au(T+D).SGE";
  info.bPriceUp = true;
  info.dPriceUp = 1;  // met at once
  AddWarnings({info});
  ASSERT_TRUE(store.GetWarnResultInfosVec().empty());
  // Drops the ids raised by adding the warning, so the counts below belong to the market's move.
  ids.Take();

  session.Sim().Advance(60);
  // Waits for both the listed result and the pushed tip, since the checks below compare one with
  // the other.
  ASSERT_TRUE(session.PassUntil(
      [&] { return store.GetWarnResultInfosVec().size() == 1 && !store.GetCurrWarningTipJson().empty(); }));
  const ztwnd_data::TWarningResultInfo& result = *store.GetWarnResultInfosVec()[0];
  // A result carries the code without its exchange, and the results map is keyed the same way. The
  // warnings map is keyed by the full id, "Au(T+D).SGE".
  EXPECT_EQ(result.strContract, "Au(T+D)");
  EXPECT_EQ(result.strTip, "Au(T+D) 价格涨到1.00元");
  EXPECT_EQ(result.strTime.size(), 19u);
  EXPECT_EQ(result.strReason, store.GetCurrWarningTipJson());
  // The same address, not just equal content: the vector and the map hold one shared object.
  EXPECT_EQ(store.GetWarnResultInfosMap().at("Au(T+D)").get(), &result);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_GE(ids.Count(ZTM_WARNING_TIP_PUSHED), 1);
  EXPECT_GE(ids.Count(ZTM_WARNING_RESULTS_UPDATED), 1);

  ids.Take();
  // Takes the entry that result refers to out of both tables, so result must not be read from here
  // on.
  store.WaringClearHistory();
  ASSERT_TRUE(session.PassUntil([&] { return store.GetWarnResultInfosVec().empty(); }));
  EXPECT_TRUE(store.GetWarnResultInfosMap().empty());
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_GE(ids.Count(ZTM_WARNING_RESULTS_UPDATED), 1);
  EXPECT_EQ(store.GetWarnInfosVec().size(), 1u);  // the warning itself stays
}

TEST_F(UserDataSimTest, ARefusedRowIsShownAndNoListIsAskedFor) {
  AddWarnings({QuietWarning("Au(T+D).SGE")});
  ids.Take();
  const int lists = requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningGet);
  zt_test::BoxAnswers boxes;
  boxes.Answer();
  // A copy of the stored warning that differs only in its id, so the refusal can have no other
  // cause.
  TWarningInfo unknown = *StoredWarning("Au(T+D).SGE");
  unknown.strId = "0000000000000000";  // an update of rows the server has not
  store.WarningModify(unknown);
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen()[0].text, L"配置服务器:预警不存在");
  // First the requests come to rest, then the session passes once more so that late handlers run.
  // Only after both does an unchanged count mean that no list was asked for.
  ASSERT_TRUE(requests.Settle());
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeReqGoldPriceWarningGet), lists);
  EXPECT_EQ(ids.Count(ZTM_CFG_SVR_ERR), 1);
  EXPECT_NE(session.WndLog().find(CfgErrorLine(ztproto::Config_RspTradeRspGoldPriceWarningSet)), std::string::npos);
}

// ---- Watch list ---------------------------------------------------------------------

TEST_F(UserDataSimTest, TheWatchListGrowsAtOnceAndIsRebuiltFromTheServersList) {
  std::vector<OptionalContract> entries;
  for (int i = 0; i < 4; ++i) {
    const std::string& id = store.GetActiveContractsVec().at(i);
    // Splits at the last point: "Au(T+D).SGE" gives the code "Au(T+D)" and the market "SGE". The
    // entry's order number is its index, 0 to 3.
    const size_t point = id.rfind('.');
    entries.push_back({id.substr(point + 1), id.substr(0, point), ContractOf(id).strName, i});
  }
  auto codesOf = [](const auto& rows) {
    std::vector<std::pair<std::string, int>> codes;
    for (const auto& r : rows) {
      // Store entries and server rows name their fields differently. The branch is chosen at
      // compile time, so each type compiles only the names it has, and both end up as comparable
      // pairs of code and order number.
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, OptionalContract>) {
        codes.emplace_back(r.strContractCode, r.nOrderBy);
      } else {
        codes.emplace_back(r.contractcode(), r.orderby());
      }
    }
    return codes;
  };

  store.AddOptionalContracts({entries[0], entries[1], entries[2]});
  // Waits on the map, because the vector can hold new entries before the server has answered.
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractMap().size() == 3; }));
  EXPECT_EQ(codesOf(store.GetOptionalContractVec()), codesOf(std::vector(entries.begin(), entries.begin() + 3)));
  EXPECT_EQ(store.GetOptionalContractMap().at(entries[1].strContractCode).strContractName, entries[1].strContractName);
  EXPECT_EQ(store.GetOptionalContractMap().at(entries[1].strContractCode).strMarketCode, entries[1].strMarketCode);

  // The fourth: in the vector at once, in the map with the server's list.
  ids.Take();
  const int sets = requests.Count(ztproto::Config_ReqOptionalShareSet);
  store.AddOptionalContract(entries[3]);
  EXPECT_EQ(store.GetOptionalContractVec().size(), 4u);
  EXPECT_EQ(store.GetOptionalContractMap().size(), 3u);
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractMap().size() == 4; }));
  EXPECT_EQ(requests.Count(ztproto::Config_ReqOptionalShareSet), sets + 1);
  EXPECT_EQ(codesOf(ServerWatchList()), codesOf(entries));
  EXPECT_EQ(codesOf(store.GetOptionalContractVec()), codesOf(entries));
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  // Take also empties the recorder, so the next step starts counting from zero.
  EXPECT_GE(ids.Take()[ZTM_OPTIONAL_UPDATED], 1);

  {
    zt_test::BoxAnswers boxes;
    boxes.Answer();
    store.AddOptionalContract(entries[1]);
    // The duplicate is turned down inside the call, and the counts below confirm that nothing was
    // sent for it.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, L"该合约已添加自选！");
  }
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqOptionalShareSet), sets + 1);
  EXPECT_EQ(store.GetOptionalContractVec().size(), 4u);

  // The second goes; the others keep their numbers.
  store.DeleteOptionalContract(entries[1].strContractCode);
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractMap().size() == 3; }));
  const std::vector<std::pair<std::string, int>> left = {
      {entries[0].strContractCode, 0}, {entries[2].strContractCode, 2}, {entries[3].strContractCode, 3}};
  EXPECT_EQ(codesOf(store.GetOptionalContractVec()), left);
  EXPECT_EQ(codesOf(ServerWatchList()), left);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_GE(ids.Take()[ZTM_OPTIONAL_UPDATED], 1);

  store.DeleteOptionalContractAll();
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractVec().empty(); }));
  EXPECT_TRUE(store.GetOptionalContractMap().empty());
  EXPECT_TRUE(ServerWatchList().empty());
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_GE(ids.Take()[ZTM_OPTIONAL_UPDATED], 1);

  // An empty list is still sent, as zero rows, and answered.
  const int deletes = requests.Count(ztproto::Config_ReqOptionalShareDelete);
  store.DeleteOptionalContractAll();
  // Both tables are already empty, so the id is the only sign that the answer came. This works
  // because the Take above removed the earlier ones.
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_OPTIONAL_UPDATED) > 0; }));
  EXPECT_EQ(requests.Count(ztproto::Config_ReqOptionalShareDelete), deletes + 1);
  EXPECT_EQ(ids.Count(ZTM_CFG_SVR_ERR), 0);
}

TEST_F(UserDataSimTest, AnEntryTheServerRefusedIsNotAppendedAgain) {
  const OptionalContract bad{"SGE", "", "无代码", 0};  // the server wants a contract code
  zt_test::BoxAnswers boxes;
  // Two boxes are expected: the server's refusal of the first add, then the store's own refusal of
  // the second.
  boxes.Answer(2);
  store.AddOptionalContract(bad);
  // The refusal arrives as an answer, so this box needs the session to pass; the second one is
  // there as soon as its call returns.
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Seen().size() == 1; }));
  EXPECT_EQ(boxes.Seen()[0].text, L"配置服务器:自选合约参数无效");
  EXPECT_EQ(store.GetOptionalContractVec().size(), 1u);  // kept until the next list
  EXPECT_TRUE(store.GetOptionalContractMap().empty());

  const int sets = requests.Count(ztproto::Config_ReqOptionalShareSet);
  // The entry is only in the vector, not in the map, and is still found to be a duplicate. The
  // check therefore goes by the vector.
  store.AddOptionalContract(bad);
  ASSERT_TRUE(boxes.Done());
  EXPECT_EQ(boxes.Seen()[1].text, L"该合约已添加自选！");
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqOptionalShareSet), sets);
  EXPECT_EQ(store.GetOptionalContractVec().size(), 1u);
}

TEST_F(UserDataSimTest, ACodeOnTwoExchangesKeepsItsFirstEntryInTheMap) {
  store.AddOptionalContracts({{"SGE", "Au(T+D)", "黄金延期", 0}, {"SHFE", "Au(T+D)", "另一个", 1}});
  ASSERT_TRUE(session.PassUntil([&] { return store.GetOptionalContractVec().size() == 2; }));
  // The map is keyed by the code alone, so the two entries compete for one place and the SGE one,
  // listed first, keeps it. The vector holds both.
  ASSERT_EQ(store.GetOptionalContractMap().size(), 1u);
  EXPECT_EQ(store.GetOptionalContractMap().at("Au(T+D)").strMarketCode, "SGE");
  EXPECT_EQ(store.GetOptionalContractVec()[1].strMarketCode, "SHFE");
}

// ---- Trade settings -------------------------------------------------------------------

TEST_F(UserDataSimTest, TheServersSettingsGoIntoTheStoreAndTheConfigurationFile) {
  TDealInfo on;
  // Everything starts as on, so the all-off content found in the file later can only have been
  // written after this point.
  on.ShowMonInfo = on.IsOrder = on.QukUnWind = on.CancelOrder = on.AllCancelOrder = on.StopLoss = true;
  ASSERT_TRUE(ZtCfg().SetDealInfo(on));
  const std::string configFile = session.Program().Path() + "cfg/config.json";
  // Reads the file anew on each call, so it shows what is on disk at that moment. It needs a
  // DealInfo object whose values are all booleans, since rapidjson asserts on a missing member or
  // another type.
  auto dealInfoOnFile = [&] {
    rapidjson::Document doc;
    EXPECT_EQ(zt::json::ReadFile(configFile, doc), zt::json::FileState::kRead);
    std::map<std::string, bool> keys;
    for (const auto& m : doc["DealInfo"].GetObject()) keys[m.name.GetString()] = m.value.GetBool();
    return keys;
  };

  const ztwnd_data::TradeSettingData off{false, false, false, false, false, false};
  store.SetTradeSeting(off);
  EXPECT_TRUE(store.GetTradeSetting().bShowFundsColumn);  // until the settings come
  ASSERT_TRUE(session.PassUntil([&] { return ids.Count(ZTM_TRADE_SETTING_UPDATED) > 0; }));
  const ztwnd_data::TradeSettingData& s = store.GetTradeSetting();
  EXPECT_FALSE(s.bShowFundsColumn || s.bOrdersConfirm || s.bFastPcFsConfirm || s.bOrderRemoveConfirm ||
               s.bOrderAllRemoveConfirm || s.bAutoBrackets);
  const std::map<std::string, bool> allOff = {{"ShowMonInfo", false}, {"IsOrder", false},        {"QukUnWind", false},
                                              {"CancelOrder", false}, {"AllCancelOrder", false}, {"StopLoss", false}};
  EXPECT_EQ(dealInfoOnFile(), allOff);
  // One more pass gives a second update the chance to show up; the count must still be exactly
  // one.
  ASSERT_TRUE(session.Pass());
  EXPECT_EQ(ids.Take()[ZTM_TRADE_SETTING_UPDATED], 1);

  ztwnd_data::TradeSettingData brackets = off;
  // A single switch is turned on to show where it lands: bAutoBrackets becomes StopLoss in the
  // file, while ShowMonInfo stays false.
  brackets.bAutoBrackets = true;
  store.SetTradeSeting(brackets);
  ASSERT_TRUE(session.PassUntil([&] { return store.GetTradeSetting().bAutoBrackets; }));
  EXPECT_TRUE(dealInfoOnFile().at("StopLoss"));
  EXPECT_FALSE(dealInfoOnFile().at("ShowMonInfo"));

  // A refused set is shown and followed by a get all the same.
  const int gets = requests.Count(ztproto::Config_ReqTradeBaseConfigGet);
  zt_test::BoxAnswers boxes;
  boxes.Answer();
  // The refusal is built by hand and fed to the store directly, so no set request goes out. The
  // answer is serialized into the body of a BaseMsg, whose msgid tells which type those bytes are.
  ztproto::TradeRspBaseConfigSet refused;
  refused.mutable_head()->set_huserid(session.UserId());
  refused.mutable_head()->set_hrspcode(ztproto::FAILURE);
  refused.mutable_head()->set_hrspmsg("请求数据格式错误");
  ztproto::BaseMsg envelope;
  envelope.mutable_head()->set_reqid(77);
  envelope.mutable_head()->set_msgid(ztproto::Config_RspTradeBaseConfigSet);
  envelope.mutable_body()->set_msgdata(refused.SerializeAsString());
  probe.FeedCfg(envelope);
  ASSERT_TRUE(session.PassUntil([&] { return boxes.Done(); }));
  EXPECT_EQ(boxes.Seen()[0].text, L"配置服务器:请求数据格式错误");
  // The wait proves that at least one get went out, and the equal count after Settle proves that
  // there was no second.
  ASSERT_TRUE(requests.WaitFor(ztproto::Config_ReqTradeBaseConfigGet, gets + 1));
  ASSERT_TRUE(requests.Settle());
  EXPECT_EQ(requests.Count(ztproto::Config_ReqTradeBaseConfigGet), gets + 1);
}

TEST_F(UserDataSimTest, OfTwoQueuedSettingsOnlyTheNewerApplies) {
  // Two answers of the server, handed to the store's callable before its
  // handler runs (each request has a connection of its own: their answers
  // come in any order).
  CTradeCfgApi& api = *CTradeCfgApi::GetInstance();
  // The patterns are opposite in all six places, so neither the older settings nor a mixture of
  // both could pass the final comparison.
  const bool patterns[2][6] = {{true, false, true, false, true, false}, {false, true, false, true, false, true}};
  std::vector<std::shared_ptr<ztproto::BaseMsg>> answers;
  for (const auto& p : patterns) {
    zt_test::ReplyCollector set;
    ASSERT_NE(api.TradeReqBaseConfigSet(p[0], p[1], p[2], p[3], p[4], p[5], set.Callback()), 0u);
    // The set must be answered before the get is sent, or the get could return the settings from
    // before it.
    ASSERT_TRUE(set.WaitFor(1));
    zt_test::ReplyCollector get;
    ASSERT_NE(api.TradeReqBaseConfigGet(get.Callback()), 0u);
    ASSERT_TRUE(get.WaitFor(1));
    answers.push_back(get.At(0));
  }
  // Both answers go in back to back, oldest first; the handler gets its turn only in the Pass that
  // follows.
  for (const auto& answer : answers) probe.CfgCallback()(answer);
  ASSERT_TRUE(session.Pass());
  const ztwnd_data::TradeSettingData& s = store.GetTradeSetting();
  // Keeps the argument order of TradeReqBaseConfigSet, so got[i] is compared with the value sent
  // as p[i].
  const bool got[6] = {s.bShowFundsColumn,    s.bOrdersConfirm,         s.bFastPcFsConfirm,
                       s.bOrderRemoveConfirm, s.bOrderAllRemoveConfirm, s.bAutoBrackets};
  EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(patterns[1])));
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  // One id for two answers: the older one is dropped without being announced.
  EXPECT_EQ(ids.Take()[ZTM_TRADE_SETTING_UPDATED], 1);
}

}  // namespace
