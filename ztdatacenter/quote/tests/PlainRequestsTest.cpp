// The plain-struct request family driven by hand, as its outside callers
// drive it: replies fed to the Handle_ operations, delivery procedures run
// on threads of the test, requests seen on a scripted quote server.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "ztbase/text/Encoding.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/ScriptedPeer.h"

namespace {

using zt_test::MakeEnvelope;
using zt_test::ScriptedPeer;
using zt_test::WaitUntil;

// The part after the dot is the exchange id, and StaticReply uses the whole string as the
// instrument id under exchange SGE.
constexpr const char* kAu = "Au(T+D).SGE";
constexpr const char* kAg = "Ag(T+D).SGE";

// Makes a heap copy, since the Handle_ operations take a shared pointer; the caller's message
// stays independent of what the centre receives.
std::shared_ptr<ztproto::BaseMsg> Shared(const ztproto::BaseMsg& msg) {
  return std::make_shared<ztproto::BaseMsg>(msg);
}

// A Response of the service with one QuoteData per (object, last prices).
std::shared_ptr<ztproto::BaseMsg> DynaReply(ztproto::ServiceType service,
                                            const std::vector<std::pair<std::string, std::vector<double>>>& objs) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(service);
  for (const auto& [obj, prices] : objs) {
    ztproto::QuoteData* data = rsp.add_data();
    data->set_obj(obj);
    // Each row gets values that show its place: prices {7, 8} become times 1000 and 1001 and
    // volumes 10 and 20, so a mix-up of rows or columns shows in the checks.
    for (size_t i = 0; i < prices.size(); ++i) {
      data->mutable_dynas()->add_time(1000 + static_cast<std::int64_t>(i));
      data->mutable_dynas()->add_lastprice(prices[i]);
      data->mutable_dynas()->add_volume(10 * static_cast<std::int64_t>(i + 1));
    }
  }
  // The envelope carries request id 0, while the requests in these tests get ids from 1 up, so a
  // delivery cannot depend on the reply naming its request.
  return Shared(MakeEnvelope(0, ztproto::Msg_Response, rsp));
}

// One bar with just its time and close filled in; the close tells one reply from the next.
std::shared_ptr<ztproto::BaseMsg> KLineReply(const std::string& obj, double close) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(ztproto::ServiceKline);
  ztproto::QuoteData* data = rsp.add_data();
  data->set_obj(obj);
  data->mutable_klines()->add_time(1);
  data->mutable_klines()->add_close(close);
  return Shared(MakeEnvelope(0, ztproto::Msg_Response, rsp));
}

// One exchange with one instrument, the names in UTF-8 as they travel; the tests expect them in
// GBK after the centre has stored them.
std::shared_ptr<ztproto::BaseMsg> StaticReply() {
  ztproto::StaticRsp rsp;
  ztproto::StaticCode* code = rsp.add_staticcodes();
  code->set_exchangeid("SGE");
  // The name starts with a UTF-8 byte order mark. The expected value is converted from the bare
  // name, so a centre that passed the mark on would fail the comparison.
  code->set_exchangename("\xEF\xBB\xBF上海黄金交易所");
  code->set_tradingday("20260303");
  code->mutable_tradetime()->set_timezone(8);
  // Two entries here are what DurationCount == 2 checks later.
  code->mutable_tradetime()->add_duration(1);
  code->mutable_tradetime()->add_duration(2);
  ztproto::InstrumentInfo* info = code->add_instruments();
  info->set_instrumentid(kAu);
  info->set_instrumentname("黄金延期");
  info->set_upperlimitprice(500);
  return Shared(MakeEnvelope(0, ztproto::Msg_StaticRsp, rsp));
}

// Counts the deliveries of one request and keeps the last.
template <typename Record>
class Deliveries {
 public:
  // The records arrive untyped, so Record must be the element type of the request's kind:
  // tagExchange for static codes, tagQuoteRows of the row type for snapshots and K-lines. The
  // vector is copied under the lock, because the delivery thread writes while the test's thread
  // reads.
  PlainReplyCallback Callback() {
    return [this](int number, void* records) {
      std::lock_guard<std::mutex> lock(mutex_);
      numbers_.push_back(number);
      last_ = *static_cast<std::vector<Record>*>(records);
    };
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return numbers_.size();
  }
  std::vector<int> Numbers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return numbers_;
  }
  // Returns a copy, so the test can inspect it without holding the lock while further deliveries
  // arrive.
  std::vector<Record> Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }

 private:
  std::mutex mutex_;
  std::vector<int> numbers_;
  std::vector<Record> last_;
};

// Gives each test a fresh centre connected to a scripted server. Tests that expect callbacks start
// the matching delivery procedure with Run; without it a reply would be stored but no callback
// would be seen.
class PlainRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.connectTimeoutMs = 1000;
    t.reconnectPauseMs = 100;
    // Timings and the server's address are set before getInstance, because the connection accepted
    // just below is made with them.
    SetQuoteTimings(t);
    peer.Publish();
    dc = CDataCenter::getInstance();
    ASSERT_TRUE(peer.Accept());
    // The centre sends one envelope of its own once connected. Reading it here makes the next
    // ReadEnvelope in a test return that test's first request.
    ztproto::BaseMsg info;
    ASSERT_TRUE(peer.ReadEnvelope(info));
  }
  // Ends the delivery procedures too.
  void TearDown() override {
    // Destroying the centre has to come before the joins: the procedures run until the centre ends
    // them, so joining first would wait for ever.
    CDataCenter::DestroyDataCenter();
    for (std::thread& t : threads) t.join();
  }
  // The procedure gets the centre as its argument, so Run may be called after SetUp has set dc;
  // std::thread drops the unsigned result.
  void Run(unsigned (*proc)(CDataCenter*)) { threads.emplace_back(proc, dc); }

  ScriptedPeer peer;
  CDataCenter* dc = nullptr;
  std::vector<std::thread> threads;
};

TEST_F(PlainRequestsTest, ADynaRequestIsAnsweredFromTheRecordsOrSent) {
  dc->Handle_DynaRsp(DynaReply(ztproto::ServiceDyna, {{kAu, {1, 2}}, {kAg, {3}}}));
  // The second reply for a contract replaces its rows; one column shorter
  // than Time reads as zero beyond its end.
  auto second = DynaReply(ztproto::ServiceDyna, {{kAu, {7, 8}}});
  // The body is held as serialised bytes, so it is parsed, shortened and written back. Volumes
  // {10, 20} lose the 20 while both times stay, which gives row 0 volume 10 and row 1 volume 0.
  ztproto::Response rsp;
  rsp.ParseFromString(second->body().msgdata());
  rsp.mutable_data(0)->mutable_dynas()->mutable_volume()->RemoveLast();
  second->mutable_body()->set_msgdata(rsp.SerializeAsString());
  dc->Handle_DynaRsp(second);
  // Another service stores nothing.
  dc->Handle_DynaRsp(DynaReply(ztproto::ServiceMmp, {{"X.SGE", {5}}}));

  tagDynaRsp answer;
  // The result 1 means answered from the records, 2 means sent to the server. The answer follows
  // the order of the request, Ag before Au, although Au was stored first.
  EXPECT_EQ(dc->Req_QuoteDyna({ztproto::SubNone, {kAg, kAu}}, nullptr, answer), 1);
  ASSERT_EQ(answer.vecQuotes.size(), 2u);
  EXPECT_EQ(answer.vecQuotes[0].strObj, kAg);
  EXPECT_EQ(answer.vecQuotes[1].strObj, kAu);
  ASSERT_EQ(answer.vecQuotes[1].vecRows.size(), 2u);
  EXPECT_EQ(answer.vecQuotes[1].vecRows[0].LastPrice, 7);
  EXPECT_EQ(answer.vecQuotes[1].vecRows[0].Volume, 10);
  EXPECT_EQ(answer.vecQuotes[1].vecRows[1].Time, 1001);
  EXPECT_EQ(answer.vecQuotes[1].vecRows[1].Volume, 0);

  tagDynaRsp untouched;
  untouched.vecQuotes.push_back({"kept", {}});
  // One object without records is enough to send the whole request, including the contract that
  // could have been answered. The answer structure must then stay as the caller left it.
  EXPECT_EQ(dc->Req_QuoteDyna({ztproto::SubOn, {kAu, "X.SGE"}}, nullptr, untouched), 2);
  ASSERT_EQ(untouched.vecQuotes.size(), 1u);
  EXPECT_EQ(untouched.vecQuotes[0].strObj, "kept");
  ztproto::BaseMsg sent;
  // This being the first envelope read shows that the request answered from the records sent
  // nothing, though its number 1 was used up.
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(sent.head().reqid(), 2u);  // the family's own second id
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_Request);
  ztproto::Request req;
  ASSERT_TRUE(req.ParseFromString(sent.body().msgdata()));
  EXPECT_EQ(req.service(), ztproto::ServiceDyna);
  EXPECT_EQ(req.sub(), ztproto::SubOn);
  ASSERT_EQ(req.objs_size(), 2);
  EXPECT_EQ(req.objs(1), "X.SGE");
}

TEST_F(PlainRequestsTest, AKeptStaticRequestGetsEveryWakeUntilItIsClosed) {
  Run(&CDataCenter::CBStaticCodeThreadProc);
  // The first member of each request below decides its life: true keeps it registered for later
  // replies, false ends it after one delivery.
  Deliveries<tagExchange> kept, once;
  tagStaticRsp answer;
  int keptId = 0;
  EXPECT_EQ(dc->Req_StaticCode({true, {"SGE"}}, kept.Callback(), answer, &keptId), 2);
  EXPECT_EQ(keptId, 1);
  EXPECT_EQ(dc->Req_StaticCode({false, {"SGE"}}, once.Callback(), answer), 2);
  ztproto::BaseMsg sent;
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_StaticReq);

  dc->Handle_StaticRsp(StaticReply());
  ASSERT_TRUE(WaitUntil([&] { return kept.Count() == 1 && once.Count() == 1; }));
  EXPECT_EQ(kept.Numbers()[0], keptId);  // static codes are called back with their id
  const std::vector<tagExchange> got = kept.Last();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].strExchangeName, zt::Utf8ToGbk("上海黄金交易所"));
  EXPECT_EQ(got[0].Timezone, 8);
  EXPECT_EQ(got[0].DurationCount, 2);
  ASSERT_EQ(got[0].vecInstruments.size(), 1u);
  EXPECT_EQ(got[0].vecInstruments[0].strInstrumentName, zt::Utf8ToGbk("黄金延期"));
  EXPECT_EQ(got[0].vecInstruments[0].dUpperLimitPrice, 500);

  dc->Handle_StaticRsp(StaticReply());
  // Waiting for the kept request's second delivery puts the second wake behind us; the one-shot's
  // count is checked at the end and must still be 1.
  ASSERT_TRUE(WaitUntil([&] { return kept.Count() == 2; }));

  // Closed, the kept request hears no more. Of two new ones answered from
  // the records at once, the one-shot is done, while the kept one is
  // delivered at the next wake too, which shows the wake came.
  dc->CloaseReqDef(keptId);
  Deliveries<tagExchange> onceAtOnce, keptAtOnce;
  tagStaticRsp cached;
  // The earlier replies left SGE in the records, so both new requests return 1 with the data in
  // the answer, and neither callback has run yet.
  EXPECT_EQ(dc->Req_StaticCode({false, {"SGE"}}, onceAtOnce.Callback(), cached), 1);
  ASSERT_EQ(cached.vecExchange.size(), 1u);
  EXPECT_EQ(cached.vecExchange[0].strExchangeID, "SGE");
  EXPECT_EQ(dc->Req_StaticCode({true, {"SGE"}}, keptAtOnce.Callback(), cached), 1);
  dc->Handle_StaticRsp(StaticReply());
  ASSERT_TRUE(WaitUntil([&] { return keptAtOnce.Count() == 1; }));
  // These counts must not have grown, which can be judged once a later wake has been seen. The
  // closed request stays at its two deliveries and the first one-shot at one.
  EXPECT_EQ(onceAtOnce.Count(), 0u);
  EXPECT_EQ(kept.Count(), 2u);
  EXPECT_EQ(once.Count(), 1u);
}

TEST_F(PlainRequestsTest, ClosingAKLineRequestLeavesTheOtherKinds) {
  // Each kind has its own delivery procedure, so both must run for the two callbacks to be
  // reached.
  Run(&CDataCenter::CBQuoteKLineThreadProc);
  Run(&CDataCenter::CBQuoteDynaThreadProc);
  Deliveries<tagQuoteRows<tagKLineRow>> kline, laterKLine;
  Deliveries<tagQuoteRows<tagDynaRow>> dyna;
  tagKLineRsp klineAnswer;
  tagDynaRsp dynaAnswer;
  int klineId = 0;
  EXPECT_EQ(dc->Req_QuoteKLine({{kAu}, ztproto::SubOn, ztproto::Day}, kline.Callback(), klineAnswer, &klineId), 2);
  EXPECT_EQ(dc->Req_QuoteDyna({ztproto::SubOn, {kAu}}, dyna.Callback(), dynaAnswer), 2);
  ztproto::BaseMsg sent;
  // One envelope is read, and it must be the K-line request, because that was asked first.
  ASSERT_TRUE(peer.ReadEnvelope(sent));
  ztproto::Request req;
  ASSERT_TRUE(req.ParseFromString(sent.body().msgdata()));
  EXPECT_EQ(req.service(), ztproto::ServiceKline);
  EXPECT_EQ(req.period(), ztproto::Day);

  dc->Handle_KLineRsp(KLineReply(kAu, 410));
  dc->Handle_DynaRsp(DynaReply(ztproto::ServiceDyna, {{kAu, {1}}}));
  ASSERT_TRUE(WaitUntil([&] { return kline.Count() == 1 && dyna.Count() == 1; }));
  // K-line and snapshot callbacks receive the number of their kind, unlike static codes, which
  // receive the request id.
  EXPECT_EQ(kline.Numbers()[0], PlainKind_KLine);
  EXPECT_EQ(kline.Last().at(0).vecRows.at(0).Close, 410);
  EXPECT_EQ(dyna.Numbers()[0], PlainKind_Dyna);

  dc->CloaseReqDef(klineId);
  // The bar of 410 is still in the records after the close, so this request is answered at once
  // with 1; as a SubOn request it also hears the next reply.
  EXPECT_EQ(dc->Req_QuoteKLine({{kAu}, ztproto::SubOn, ztproto::Day}, laterKLine.Callback(), klineAnswer), 1);
  dc->Handle_KLineRsp(KLineReply(kAu, 420));
  dc->Handle_DynaRsp(DynaReply(ztproto::ServiceDyna, {{kAu, {2}}}));
  // The second round must reach the new K-line request and the snapshot request, whose count goes
  // from 1 to 2. The closed request stays at 1, so closing went by request and not by contract or
  // kind.
  ASSERT_TRUE(WaitUntil([&] { return laterKLine.Count() == 1 && dyna.Count() == 2; }));
  EXPECT_EQ(kline.Count(), 1u);
}

}  // namespace
