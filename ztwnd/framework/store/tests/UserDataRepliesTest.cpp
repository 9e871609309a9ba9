// The user's data in the store without a network: warning ids by a set
// clock and random source, the display texts of tips, and answers no
// simulated server sends, fed to the store's callables as built envelopes:
// lists that repeat contracts, tips that are not JSON, answers without
// their head, settings without their switches.
#include <gtest/gtest.h>

#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/tradecfg/TradeCfgApi.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

using namespace std::chrono;

namespace {

// A configuration answer; its body may leave out required fields.
ztproto::BaseMsg CfgEnvelope(std::uint64_t reqId, int msgId, const google::protobuf::Message& body) {
  // The partial form of serializing skips the check for required fields, which lets the tests
  // build incomplete answers. The request id matters only where a test looks for it in the log.
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  msg.mutable_body()->set_msgdata(body.SerializePartialAsString());
  return msg;
}

// A template because each answer type has its own head accessor. The user id is the one SetUp
// stores.
template <typename Rsp>
void SetSuccess(Rsp& rsp) {
  rsp.mutable_head()->set_huserid("100001");
  rsp.mutable_head()->set_hrspcode(ztproto::SUCCESS);
  rsp.mutable_head()->set_hrspmsg("成功");
}

class UserDataRepliesTest : public ::testing::Test {
 protected:
  // The session starts as a guest, so a real user has to be stored before IsLogin(false) can
  // succeed. No simulator is started: replies come in through FeedCfg alone.
  void SetUp() override {
    session.StoreUser("100001", false);
    ASSERT_TRUE(store.IsLogin(false));
  }

  // Must stay the first member: the recorder, the probe and the store reference are made after the
  // session and go before it.
  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
  CDataStorageProbe probe;
  CDataStorage& store = session.Store();
};

// Digits of the local time in milliseconds are filled up to sixteen characters with alternating
// letters and digits. The expected ids fit a draw divided by nine choosing the character, and a
// draw divided by the current length less one choosing the place.
TEST_F(UserDataRepliesTest, WarningIdsAreTheTimeWithLettersAndDigitsPutIn) {
  const struct {
    std::int64_t localMillis;
    std::vector<unsigned> draws;  // character, place; character, place; ...
    const char* id;
    std::vector<size_t> inserted;  // where the id holds the inserted characters, ascending
  } rows[] = {
      {1700000000123, {0, 0, 5, 3, 8, 100}, "a1i7500000000123", {0, 2, 4}},
      // Twelve digits take four; the largest draws too stay before the last digit.
      {987654321012, {4294967295, 4294967295, 13, 7, 2, 11, 17, 1}, "9887d6544321c012", {2, 4, 8, 12}},
  };
  // In the first row 0 puts "a" at place 0, then 5 puts "5" at place 3, giving "a17500000000123",
  // and 8 puts "i" at 100 % 14 = 2. Dividing by the length less one keeps the time's last digit at
  // the end.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // The rows hold local time at UTC+8 while the clock gives UTC, so eight hours come off here
    // and CurrTime must add them again: 1699971200123 reads as 1700000000123.
    const system_clock::time_point when{milliseconds(row.localMillis - 8 * 3600 * 1000)};
    store.SetClock([when] { return when; });
    size_t next = 0;
    // at() throws when more numbers are drawn than the row holds; the comparison of next with the
    // size below catches fewer.
    store.SetRandomSource([&] { return row.draws.at(next++); });
    const std::string text = probe.CurrTime();
    ASSERT_EQ(text, std::to_string(row.localMillis));
    const std::string id = probe.GenerateId();
    EXPECT_EQ(id, row.id);
    EXPECT_EQ(next, row.draws.size());
    std::string restored = id;
    // Erases from the back so that the places still to come keep their positions: 4, then 2, then
    // 0. What is left must be the time itself, digit for digit.
    for (auto it = row.inserted.rbegin(); it != row.inserted.rend(); ++it) restored.erase(*it, 1);
    EXPECT_EQ(restored, text);
  }
  // The random source refers to locals of the loop, so both sources are reset before the store is
  // used again.
  store.SetClock(nullptr);
  store.SetRandomSource(nullptr);
  // The runtime's own generator: sixteen characters ending as the time does.
  const std::string id = probe.GenerateId();
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.back(), probe.CurrTime().back());
}

TEST_F(UserDataRepliesTest, TipsReadAsOneLine) {
  // Flags 1 and 2 are prices, 3 and 4 daily percentages, and 5 and 6 price limits that need no
  // score. The score is copied as text, so "3900.50" keeps its zero. An unknown flag leaves the
  // contract and a space, a missing contract leaves the space in front, and anything but a JSON
  // object gives an empty text.
  const struct {
    const char* tip;
    const wchar_t* text;
  } rows[] = {
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"1","idNum":"x","score":"4100","userI":"1"})j",
       L"Ag(T+D) 价格涨到4100元"},
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"2","score":"3900.50"})j", L"Ag(T+D) 价格跌到3900.50元"},
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"3","score":"2.5"})j", L"Ag(T+D) 日涨幅达2.5%"},
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"4","score":"1"})j", L"Ag(T+D) 日跌幅达1%"},
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"5","score":"4500"})j", L"Ag(T+D) 涨停"},
      {R"j({"contractCode":"黄金","directionFlag":"6"})j", L"黄金 跌停"},
      {R"j({"contractCode":"Ag(T+D)","directionFlag":"7","score":"1"})j", L"Ag(T+D) "},
      {R"j({"directionFlag":"5"})j", L" 涨停"},
      {"not json", L""},
      {R"j(["contractCode"])j", L""},
      {"", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(CDataStorageProbe::TipText(row.tip), row.text) << row.tip;
}

// Ten rows make four entries, one per contract, in the order in which the contracts first appear.
// Each row fills the part of its entry that its direction names.
TEST_F(UserDataRepliesTest, TheWarningListIsRebuiltPerContract) {
  ztproto::TradeRspGoldPriceWarningGet list;
  SetSuccess(list);
  auto addRow = [&](const char* code, const char* direction, const char* id, bool shown, double score, bool active,
                    ztproto::WarnMethodEnum method) {
    auto& r = *list.add_goldpricewarningget();
    r.set_contractcode(code);
    r.set_marketcode("SGE");
    r.set_direction(direction);
    r.set_idnum(id);
    r.set_isshow(shown);
    r.set_scores(score);
    r.set_subisactive(active);
    r.set_warnmethod(method);
  };
  // The price rows always go once only; the method is the record's in the others.
  addRow("Au(T+D)", "1", "first", true, 410, true, ztproto::ONLY_ONE);
  addRow("Ag(T+D)", "4", "other", true, 3, true, ztproto::EVERYDAY_ONE_TIME);
  addRow("Au(T+D)", "2", "second", false, 390, true, ztproto::EVERYDAY_ONE_TIME);
  addRow("Au(T+D)", "3", "x", true, 2.5, true, ztproto::ONLY_ONE);
  // Direction 9 must leave no trace: its 77 appears in none of the values checked below.
  addRow("Au(T+D)", "9", "x", true, 77, true, ztproto::EVERYDAY_ONE_TIME);  // no such condition
  addRow("Au(T+D)", "5", "x", true, 450, true, ztproto::EVERYDAY_ONE_TIME);
  addRow("Au(T+D)", "6", "x", false, 350, false, ztproto::EVERYDAY_ONE_TIME);
  addRow("Au99.99", "1", "level", true, 400, true, ztproto::ONLY_ONE);  // price rows only
  addRow("Au99.95", "1", "level", true, 400, true, ztproto::ONLY_ONE);
  addRow("Au99.95", "3", "level", true, 1, true, ztproto::EVERYDAY_ONE_TIME);
  probe.FeedCfg(CfgEnvelope(1, ztproto::Config_RspTradeRspGoldPriceWarningGet, list));
  // FeedCfg only hands the answer in; the store builds its tables when the pass runs the handler.
  ASSERT_TRUE(session.Pass());

  ASSERT_EQ(store.GetWarnInfosVec().size(), 4u);
  EXPECT_EQ(store.GetWarnInfosVec()[0]->strContract, "Au(T+D).SGE");
  // The vector and the map must share one entry per contract, not hold equal copies.
  EXPECT_EQ(store.GetWarnInfosVec()[1], store.GetWarnInfosMap().at("Ag(T+D).SGE"));
  const ztwnd_data::TWarningInfo& au = *store.GetWarnInfosMap().at("Au(T+D).SGE");
  // The id comes from the contract's first row; the later "second" and "x" do not replace it.
  EXPECT_EQ(au.strId, "first");
  // The rise row says ONLY_ONE, and the limit rows after it do not clear the flag although they
  // say EVERYDAY_ONE_TIME. For Au99.95 below, a rise row with EVERYDAY_ONE_TIME does clear what
  // the price row set.
  EXPECT_TRUE(au.bOnlyOnce);
  EXPECT_FALSE(au.bActive);  // its last row's
  EXPECT_TRUE(au.bPriceUp);
  EXPECT_EQ(au.dPriceUp, 410);
  // A row that is not shown switches its condition off but still delivers its value, here 390.
  EXPECT_FALSE(au.bPriceDown);
  EXPECT_EQ(au.dPriceDown, 390);
  EXPECT_TRUE(au.bRiseRatio);
  EXPECT_EQ(au.dRiseRatio, 2.5);
  EXPECT_FALSE(au.bFallRatio);
  // No row of this contract has direction 4, so the value stays 0.
  EXPECT_EQ(au.dFallRatio, 0);
  EXPECT_TRUE(au.bLimitUp);
  EXPECT_FALSE(au.bLimitDown);
  const ztwnd_data::TWarningInfo& ag = *store.GetWarnInfosMap().at("Ag(T+D).SGE");
  EXPECT_FALSE(ag.bOnlyOnce);
  EXPECT_TRUE(ag.bFallRatio);
  EXPECT_EQ(ag.dFallRatio, 3);
  EXPECT_TRUE(store.GetWarnInfosMap().at("Au99.99.SGE")->bOnlyOnce);
  EXPECT_FALSE(store.GetWarnInfosMap().at("Au99.95.SGE")->bOnlyOnce);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  // Take also clears the counts, so the second check below sees only what the empty list raised.
  // Indexing the returned map gives 0 for an id that did not arrive.
  EXPECT_EQ(ids.Take()[ZTM_WARNINGS_UPDATED], 1);

  // A list without rows empties the table and says so.
  ztproto::TradeRspGoldPriceWarningGet empty;
  // The success head is what makes this a valid empty list; an answer without a head must leave
  // the table alone.
  SetSuccess(empty);
  probe.FeedCfg(CfgEnvelope(2, ztproto::Config_RspTradeRspGoldPriceWarningGet, empty));
  ASSERT_TRUE(session.Pass());
  EXPECT_TRUE(store.GetWarnInfosVec().empty());
  EXPECT_TRUE(store.GetWarnInfosMap().empty());
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Take()[ZTM_WARNINGS_UPDATED], 1);
}

TEST_F(UserDataRepliesTest, ABodyCutShortIsUsedAsFarAsItReads) {
  ztproto::TradeRspGoldPriceWarningGet list;
  SetSuccess(list);
  for (const char* code : {"Au(T+D)", "Ag(T+D)"}) {
    auto& r = *list.add_goldpricewarningget();
    r.set_contractcode(code);
    r.set_marketcode("SGE");
    r.set_direction("1");
    r.set_idnum("id");
  }
  ztproto::BaseMsg envelope = CfgEnvelope(1, ztproto::Config_RspTradeRspGoldPriceWarningGet, list);
  // A copy is cut and set back, since the envelope hands its body out read-only.
  std::string body = envelope.body().msgdata();
  // Into the second row: what the runtime makes of a row cut short is its
  // own affair; the whole first row counts.
  body.resize(body.size() - 3);
  envelope.mutable_body()->set_msgdata(body);
  probe.FeedCfg(envelope);
  ASSERT_TRUE(session.Pass());
  // Only the first row is certain, so the test asks for a table that is not empty and does not fix
  // its size.
  ASSERT_FALSE(store.GetWarnInfosVec().empty());
  const ztwnd_data::TWarningInfo& first = *store.GetWarnInfosVec()[0];
  EXPECT_EQ(first.strContract, "Au(T+D).SGE");
  EXPECT_EQ(first.strId, "id");
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Take()[ZTM_WARNINGS_UPDATED], 1);
}

// No simulator runs and no static data is fed, so the contract table is empty and any contract is
// unknown to it.
TEST_F(UserDataRepliesTest, AWarningOfAContractTheStoreDoesNotHoldIsNotSent) {
  ztwnd_data::TWarningInfo info;
  info.strContract = "Nothing.SGE";
  info.bPriceUp = true;
  store.WarningAdd(info);
  // Nothing was asked of a configuration client: none was made.
  EXPECT_EQ(CTradeCfgApi::m_pInstance.load(), nullptr);
  const std::string log = session.WndLog();
  // The log file is GBK while the source is UTF-8, so the text has to be converted before the
  // search.
  const std::string line = zt::Utf8ToGbk("预警合约不在合约表中，未发送: Nothing.SGE");
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // The first and the last match being the same place means the line was logged exactly once.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

// The vector keeps all three rows in the order of the answer, while the map keeps one entry per
// contract. Its keys are the bare codes, without the ".SGE" that the warning table adds.
TEST_F(UserDataRepliesTest, FiredWarningsKeepEveryRowAndTheFirstOfAContract) {
  ztproto::TradeRsqWarningResultGet results;
  SetSuccess(results);
  const struct {
    const char* code;
    const char* reason;
  } rows[] = {
      {"Au(T+D)", R"j({"contractCode":"Au(T+D)","directionFlag":"1","score":"410.00"})j"},
      {"Au(T+D)", "not json"},
      {"Ag(T+D)", R"j({"contractCode":"Ag(T+D)","directionFlag":"6","score":"3500"})j"},
  };
  for (const auto& row : rows) {
    auto& r = *results.add_warningresultget();
    r.set_contractcode(row.code);
    r.set_warningtime("2026-12-17 10:00:00");
    r.set_warningreason(row.reason);
    r.set_updatetime("2026-12-17 10:00:01");
  }
  probe.FeedCfg(CfgEnvelope(1, ztproto::Config_RspTradeReqWarningResultGet, results));
  ASSERT_TRUE(session.Pass());

  const CDataStorage::WarningResultVec& all = store.GetWarnResultInfosVec();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->strTip, "Au(T+D) 价格涨到410.00元");
  EXPECT_EQ(all[0]->strTime, "2026-12-17 10:00:00");
  EXPECT_EQ(all[0]->strReason, rows[0].reason);
  EXPECT_EQ(all[1]->strTip, "");  // not JSON: no text, the row stays
  EXPECT_EQ(all[1]->strReason, "not json");
  EXPECT_EQ(all[2]->strTip, "Ag(T+D) 跌停");
  ASSERT_EQ(store.GetWarnResultInfosMap().size(), 2u);
  // The second row of the contract must not replace the first; the map points at the same entry as
  // the vector.
  EXPECT_EQ(store.GetWarnResultInfosMap().at("Au(T+D)"), all[0]);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Take()[ZTM_WARNING_RESULTS_UPDATED], 1);
}

TEST_F(UserDataRepliesTest, AnswersWithoutTheirHeadChangeNothing) {
  ztproto::TradeRspGoldPriceWarningGet list;
  SetSuccess(list);
  auto& row = *list.add_goldpricewarningget();
  row.set_contractcode("Au(T+D)");
  row.set_marketcode("SGE");
  row.set_direction("1");
  // Puts one valid warning into the table, so that a wrongly accepted empty list would show as a
  // loss.
  probe.FeedCfg(CfgEnvelope(1, ztproto::Config_RspTradeRspGoldPriceWarningGet, list));
  ASSERT_TRUE(session.Pass());
  ASSERT_EQ(store.GetWarnInfosVec().size(), 1u);

  TDealInfo deal;
  // The switches are turned on and saved first, so that an answer wrongly read as all off would
  // change the file compared below.
  deal.ShowMonInfo = deal.IsOrder = deal.StopLoss = true;
  ASSERT_TRUE(ZtCfg().SetDealInfo(deal));
  const std::string configFile = session.Program().Path() + "cfg/config.json";
  const std::string before = zt_test::ReadFile(configFile);

  // Read as proto2 reads them, both would say SUCCESS: an empty warning
  // list, six switches off.
  zt_test::BoxAnswers boxes;
  // Two answers are refused and each raises a box. The replies are scripted before the pass
  // because an unanswered box stays open.
  boxes.Answer(2);
  // This answer has no head at all, while the next has a head with a user but no result code. Both
  // must count as failures.
  const ztproto::TradeRspGoldPriceWarningGet headless;
  probe.FeedCfg(CfgEnvelope(2, ztproto::Config_RspTradeRspGoldPriceWarningGet, headless));
  ztproto::TradeRspBaseConfigGet codeless;
  codeless.mutable_head()->set_huserid("100001");
  codeless.mutable_baseconfigget()->set_isshowfundscolumn(false);
  probe.FeedCfg(CfgEnvelope(3, ztproto::Config_RspTradeBaseConfigGet, codeless));
  // Drops the ids counted for the valid list, so that the zero counts below speak of the two
  // refused answers.
  ids.Take();
  ASSERT_TRUE(session.Pass());
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());

  EXPECT_EQ(store.GetWarnInfosVec().size(), 1u);
  // No settings answer was accepted before, so this is the store's starting value, and the false
  // that was sent must not have reached it.
  EXPECT_TRUE(store.GetTradeSetting().bShowFundsColumn);
  EXPECT_EQ(zt_test::ReadFile(configFile), before);
  EXPECT_TRUE(boxes.Done());
  // The text ends after the prefix because neither answer carries a message to put behind it.
  for (const auto& box : boxes.Seen()) EXPECT_EQ(box.text, L"配置服务器:");
  const std::map<int, int> raised = ids.Take();
  EXPECT_EQ(raised.count(ZTM_WARNINGS_UPDATED), 0u);
  EXPECT_EQ(raised.count(ZTM_TRADE_SETTING_UPDATED), 0u);
  const std::string log = session.WndLog();
  for (const char* line :
       {"=2,错误码 =18446744073709551615,请求类型=208", "=3,错误码 =18446744073709551615,请求类型=204"}) {
    EXPECT_NE(log.find(zt::Utf8ToGbk(line)), std::string::npos) << line;
  }
}

// The counterpart of the test before: with a success head, a switch the answer leaves out counts
// as false and is applied, not skipped.
TEST_F(UserDataRepliesTest, SwitchesLeftOutOfHeadedSettingsAreOff) {
  ztproto::TradeRspBaseConfigGet settings;
  SetSuccess(settings);
  settings.mutable_baseconfigget()->set_isautobrackets(true);
  probe.FeedCfg(CfgEnvelope(1, ztproto::Config_RspTradeBaseConfigGet, settings));
  ASSERT_TRUE(session.Pass());
  const ztwnd_data::TradeSettingData& s = store.GetTradeSetting();
  // Joined with "or", so a single switch left on fails the check.
  EXPECT_FALSE(s.bShowFundsColumn || s.bOrdersConfirm || s.bFastPcFsConfirm || s.bOrderRemoveConfirm ||
               s.bOrderAllRemoveConfirm);
  EXPECT_TRUE(s.bAutoBrackets);
  TDealInfo deal;
  // The settings must reach the saved configuration as well, where StopLoss is expected to be on
  // like the brackets switch, and ShowMonInfo off like the funds column.
  ASSERT_TRUE(ZtCfg().GetDealInfo(deal));
  EXPECT_TRUE(deal.StopLoss);
  EXPECT_FALSE(deal.ShowMonInfo);
}

}  // namespace
