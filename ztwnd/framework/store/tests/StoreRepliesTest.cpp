// The store's frame without a network: replies no simulated server sends,
// fed to the store's callables as built envelopes; where they are queued,
// which ids they raise, the error boxes and their log lines, guests, the
// login prompt and the store's clock.
#include <gtest/gtest.h>

#include <thread>

#include "protocol/config.pb.h"
#include "protocol/msgid.pb.h"
#include "protocol/push.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/framework/DispatchIds.h"
#include "ztwnd/framework/store/tests/DataStorageProbe.h"
#include "ztwnd/framework/store/tests/StoreTesting.h"

using namespace std::chrono;
using zt_test::BoxAnswers;
using zt_test::MakeEnvelope;

namespace {

// The error is a block in the envelope's own head and the body stays unset. The message id still
// names the kind of answer that failed; the log line prints it as the request type.
ztproto::BaseMsg ErrorEnvelope(std::uint64_t reqId, ztproto::EnumMsgID msgId, std::int64_t code,
                               const std::string& text) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(msgId);
  msg.mutable_head()->mutable_error()->set_code(code);
  msg.mutable_head()->mutable_error()->set_message(text);
  return msg;
}

// A configuration answer that is only its message id and request id.
ztproto::BaseMsg CfgAnswer(std::uint64_t reqId, int msgId) {
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_reqid(reqId);
  msg.mutable_head()->set_msgid(static_cast<ztproto::EnumMsgID>(msgId));
  return msg;
}

// The tip travels as plain text inside PushData, which is the envelope's body.
ztproto::BaseMsg PushEnvelope(std::uint64_t reqId, const std::string& tip) {
  ztproto::PushData push;
  push.set_msg(tip);
  return MakeEnvelope(reqId, ztproto::Msg_PushData, push);
}

// Feeds single envelopes to the store's callables and then looks into the queues directly, mostly
// without a pass, so that the queueing is tested apart from what the handlers do with the replies.
class StoreRepliesTest : public ::testing::Test {
 protected:
  zt_test::StoreSession session;
  zt_test::IdRecorder ids;
  CDataStorageProbe probe;
  CDataStorage& store = session.Store();
};

TEST_F(StoreRepliesTest, ConfigurationAnswersWaitUnderTheIdThatAnnouncesThem) {
  session.StoreUser("100001", false);
  ASSERT_TRUE(store.IsLogin(false));
  // keepsEach marks the kinds whose answers line up; for the others a later answer replaces the
  // one before. Two answers 208 leave requests 1 and 2 waiting, two answers 202 leave only request
  // 2.
  const struct {
    int msgId;
    int key;  // 0: dropped
    bool keepsEach;
  } rows[] = {
      {202, ZTM_TRADE_SETTING_QUEUED, false},
      {204, ZTM_TRADE_SETTING_QUEUED, false},
      {206, ZTM_WARNING_QUEUED, true},
      {208, ZTM_WARNING_QUEUED, true},
      {210, ZTM_WARNING_QUEUED, true},
      {212, ZTM_WARNING_QUEUED, true},
      {214, ZTM_WARNING_QUEUED, true},
      {224, ZTM_ACTIVE_QUEUED, false},
      {226, ZTM_OPTIONAL_QUEUED, false},
      {228, ZTM_OPTIONAL_QUEUED, false},
      {230, ZTM_OPTIONAL_QUEUED, false},
      {216, 0, false},
      {301, 0, false},
  };
  CInitDataMap& queue = *probe.Queues().spCfgData;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.msgId);
    // From the configuration client's thread, twice, as two answers of one kind.
    std::thread([&] {
      probe.FeedCfg(CfgAnswer(1, row.msgId));
      probe.FeedCfg(CfgAnswer(2, row.msgId));
    }).join();
    // The feeding thread has been joined, so both answers are in by now. A dropped one must not
    // turn up under any of the keys, hence the loop over all of them.
    if (row.key == 0) {
      for (int key : {19, 20, 21, 22}) EXPECT_TRUE(queue.TakeAll(key).empty());
      continue;
    }
    // Taking empties the key. Rows that share one, such as 206 to 214, would otherwise count each
    // other's answers.
    const std::vector<CInitDataMap::MsgPtr> waiting = queue.TakeAll(row.key);
    ASSERT_EQ(waiting.size(), row.keepsEach ? 2u : 1u);
    EXPECT_EQ(waiting.back()->head().reqid(), 2u);
    if (row.keepsEach) {
      EXPECT_EQ(waiting.front()->head().reqid(), 1u);
    }
  }
  // Every raised id reached its targets; the active list's own handler
  // found nothing left to fold in.
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  const std::map<int, int> raised = ids.Take();
  // At least once and not an exact number, because several rows raise the same id.
  for (int id : {19, 20, 21, 22}) EXPECT_GE(raised.count(id), 1u) << id;
  EXPECT_EQ(raised.count(ZTM_CFG_SVR_ERR), 0u);
}

TEST_F(StoreRepliesTest, AGuestsConfigurationAnswersAndPushesAreDropped) {
  session.StoreUser("", true);
  EXPECT_FALSE(store.IsLogin(false));
  // An error, an ordinary answer and a push: each would go to a different queue, and all three
  // must stay empty for a guest.
  probe.FeedCfg(ErrorEnvelope(5, ztproto::Config_RspActiveContractCodeGet, 7001, "拒绝"));
  probe.FeedCfg(CfgAnswer(6, 224));
  probe.FeedQuote(7, PushEnvelope(7, "{}"));
  EXPECT_TRUE(probe.Queues().spCfgSvrErr->TakeAll().empty());
  EXPECT_TRUE(probe.Queues().spCfgData->TakeAll(ZTM_ACTIVE_QUEUED).empty());
  EXPECT_TRUE(probe.Queues().spPushData->TakeAll(7).empty());
  // Quotes are everybody's: a guest's quote replies are kept.
  probe.FeedQuote(8, zt_test::ResponseEnvelope(8, ztproto::ServiceDyna, {zt_test::DynaData("Au(T+D).SGE", 1)}));
  EXPECT_EQ(probe.Queues().spQuoteData->TakeAll(8).size(), 1u);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Count(ZTM_CFG_SVR_ERR), 0);
  EXPECT_EQ(ids.Count(ZTM_PUSH_QUEUED), 0);
}

TEST_F(StoreRepliesTest, ConfigurationErrorsShowOneBoxEachButNoData) {
  session.StoreUser("100001", false);
  ASSERT_TRUE(store.IsLogin(false));
  BoxAnswers boxes;
  // Two answers for three errors: code 9000 means there is no data, and it must open no box and
  // write no log line.
  boxes.Answer(2);
  probe.FeedCfg(ErrorEnvelope(11, ztproto::Config_RspTradeRspGoldPriceWarningGet, 9000, "没有数据"));
  probe.FeedCfg(ErrorEnvelope(12, ztproto::Config_RspOptionalShareGet, 7001, "请求数据格式错误"));
  probe.FeedCfg(ErrorEnvelope(13, ztproto::Config_RspActiveContractCodeGet, 7999, "不支持的请求"));
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_TRUE(boxes.Done());
  ASSERT_EQ(boxes.Seen().size(), 2u);
  EXPECT_EQ(boxes.Seen()[0].text, L"配置服务器:请求数据格式错误");
  EXPECT_EQ(boxes.Seen()[1].text, L"配置服务器:不支持的请求");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
  // Errors are not answers: nothing waits for the list handlers.
  EXPECT_TRUE(probe.Queues().spCfgData->TakeAll(ZTM_OPTIONAL_QUEUED).empty());

  // The log is written in GBK while the literals here are UTF-8, so each expected text is
  // converted before the search.
  const std::string log = session.WndLog();
  const std::string line12 = "配置请求错误，请求ID =12,错误码 =7001,请求类型=228,错误消息=请求数据格式错误";
  const std::string line13 = "配置请求错误，请求ID =13,错误码 =7999,请求类型=224,错误消息=不支持的请求";
  EXPECT_NE(log.find(zt::Utf8ToGbk(line12)), std::string::npos) << log;
  EXPECT_NE(log.find(zt::Utf8ToGbk(line13)), std::string::npos) << log;
  EXPECT_EQ(log.find(zt::Utf8ToGbk("没有数据")), std::string::npos);
  // Request 11 is the one with code 9000. Its id followed by a comma, as the log writes it, would
  // betray a line even if the message text were different.
  EXPECT_EQ(log.find("=11,"), std::string::npos);
}

TEST_F(StoreRepliesTest, AQuoteErrorShowsTheQuoteServersText) {
  BoxAnswers boxes;
  boxes.Answer();
  // The error arrives on a worker thread, but the box opens only during the flush below, on the
  // test's own thread.
  std::thread([&] { probe.FeedQuote(21, ErrorEnvelope(21, ztproto::Msg_PushSubRsp, 7000, "未登录")); }).join();
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, L"行情服务器:未登录");
  EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
  // The error went with its box; nothing of it was queued as a reply.
  EXPECT_TRUE(probe.Queues().spQuoteSvrErr->TakeAll().empty());
  EXPECT_TRUE(probe.Queues().spQuoteData->TakeAll(21).empty());
}

TEST_F(StoreRepliesTest, IsLoginOffersTheLoginWindowToAGuest) {
  const std::string loginCommand = "Status=Open&Wnd=userLoginWnd";
  std::vector<std::string> commands;
  bool logsIn = false;
  // Takes the place of the window that receives the login command. It notes the parameters and,
  // when logsIn is set, stores a user as a completed login would; IsLogin must look again
  // afterwards to return true.
  ASSERT_TRUE(CCmdCenter::getInstance()->Register("ztclientDlg", [&](std::string, std::string params) {
    commands.push_back(params);
    if (logsIn) session.StoreUser("100001", false);
    return true;
  }));
  session.StoreUser("", true);
  EXPECT_FALSE(store.IsLogin(false));  // no box: none is answered

  // The row that logs in has to be last: with a user stored, IsLogin(true) opens no box and a
  // later row would find none. The escape row sets logsIn too, so a login command sent by mistake
  // would turn its result to true.
  const struct {
    UINT button;
    bool logsIn;
    bool result;
    size_t commands;
  } rows[] = {
      {CMsgBoxDlgEx::kOkId, false, false, 1},  // the login window closed without a login
      {BoxAnswers::kEscape, true, false, 0},   // the box closed: no login window
      {CMsgBoxDlgEx::kOkId, true, true, 1},
  };
  for (const auto& row : rows) {
    commands.clear();
    logsIn = row.logsIn;
    BoxAnswers boxes;
    boxes.Answer(1, row.button);
    EXPECT_EQ(store.IsLogin(true), row.result);
    // An ASSERT, since the next two lines index the box.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, L"您好，请先登录默玄台客户端!");
    EXPECT_EQ(boxes.Seen()[0].caption, L"提示");
    ASSERT_EQ(commands.size(), row.commands);
    if (!commands.empty()) {
      EXPECT_EQ(commands[0], loginCommand);
    }
  }
  // Logged in now: no box.
  EXPECT_TRUE(store.IsLogin(true));
  // The handler refers to local variables of this test and must be gone before they are.
  CCmdCenter::getInstance()->UnRegister("ztclientDlg");
}

TEST_F(StoreRepliesTest, CurrentTimeIsLocalMillisecondsCountedAsUtc) {
  const system_clock::time_point when = sys_days{2026y / 3 / 3} + 1h + 2min + 3s + 456ms;
  store.SetClock([when] { return when; });
  const std::uint64_t utc = duration_cast<milliseconds>(when.time_since_epoch()).count();
  // 28800000 is 8 * 3600 * 1000, eight hours in milliseconds: 01:02:03.456 UTC is counted as
  // 09:02:03.456.
  EXPECT_EQ(probe.CurrTime(), std::to_string(utc + 28800000));
  store.SetClock(nullptr);
}

TEST_F(StoreRepliesTest, UnInitDropsTheUsersDataAndKeepsTheContracts) {
  session.StoreUser("100001", false);
  ASSERT_TRUE(store.IsLogin(false));
  probe.Contracts()["Au(T+D).SGE"] = std::make_shared<ztwnd_data::Contract>();
  probe.DynaSubscriptions()["Au(T+D).SGE"] = 40;
  probe.FeedCfg(CfgAnswer(1, 208));
  probe.FeedQuote(50, PushEnvelope(50, "{\"a\":1}"));
  probe.FeedQuote(40, zt_test::ResponseEnvelope(40, ztproto::ServiceDyna, {zt_test::DynaData("Au(T+D).SGE", 1)}));
  // Put straight into the queues: an error fed through a callable would also raise the id that
  // opens its box in the flush below.
  probe.Queues().spQuoteSvrErr->Put({1, 2, 3, 0, "x"});
  probe.Queues().spCfgSvrErr->Put({1, 2, 3, 0, "y"});

  // False is the expected result even though the user's data is dropped, as the checks below show.
  EXPECT_FALSE(store.UnInit());
  EXPECT_TRUE(probe.Queues().spCfgData->TakeAll(ZTM_WARNING_QUEUED).empty());
  EXPECT_TRUE(probe.Queues().spPushData->TakeAll(50).empty());
  EXPECT_TRUE(probe.Queues().spQuoteSvrErr->TakeAll().empty());
  EXPECT_TRUE(probe.Queues().spCfgSvrErr->TakeAll().empty());
  EXPECT_TRUE(store.GetCurrWarningTipJson().empty());
  EXPECT_EQ(store.GetContractsMap().size(), 1u);
  // Quotes belong to no user, so the subscription and the snapshot still waiting under it outlive
  // UnInit.
  EXPECT_EQ(probe.DynaSubscriptions().at("Au(T+D).SGE"), 40);
  EXPECT_EQ(probe.Queues().spQuoteData->TakeAll(40).size(), 1u);
  ASSERT_TRUE(zt_test::DispatcherRun::Flush());
  EXPECT_EQ(ids.Count(ZTM_STORAGE_UNINITED), 1);
}

}  // namespace
