// The cached path of the data centre against a scripted quote server:
// answers from the cache on the caller's thread, one reply fanned out to
// every request naming its objects, static requests that wait for all their
// exchanges, the SGE black list, and the market reset.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/config/ZtCfg.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"

namespace {

using zt_test::DynaData;
using zt_test::MakeRequest;
using zt_test::ObjsOf;
using zt_test::ReplyLog;
using zt_test::RequestOf;
using zt_test::ResponseEnvelope;
using zt_test::ResponseOf;
using zt_test::StaticCodeData;
using Objs = std::vector<std::string>;

constexpr const char* kAu = "Au(T+D).SGE";
constexpr const char* kAg = "Ag(T+D).SGE";

class CachedPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQuoteTimings t;
    t.stallMs = 300;
    t.reconnectPauseMs = 100;
    t.cachedPassMs = 20;
    SetQuoteTimings(t);
  }
  void TearDown() override { CDataCenter::DestroyDataCenter(); }

  CDataCenter* Started() {
    peer.Publish();
    dc = CDataCenter::getInstance();
    EXPECT_TRUE(peer.Accept());
    ztproto::BaseMsg info;
    EXPECT_TRUE(peer.ReadEnvelope(info));
    EXPECT_EQ(info.head().msgid(), ztproto::Msg_ClientInfoSetReq);
    return dc;
  }

  ztproto::BaseMsg Next() {
    ztproto::BaseMsg msg;
    EXPECT_TRUE(peer.ReadEnvelope(msg));
    return msg;
  }

  // Returns once a pass of the cached-reply thread ran after everything the
  // peer wrote so far was routed: the peer's frames arrive in order, and
  // each pass serves every kind.
  void Sync() {
    ReplyLog sync;
    const int id = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {"SYNC"}), sync.Callback());
    ztproto::BaseMsg sent = Next();
    ASSERT_EQ(static_cast<int>(sent.head().reqid()), id);
    ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(id, ztproto::ServiceDyna, {DynaData("SYNC", 0)})));
    ASSERT_TRUE(sync.WaitFor(1));
  }

  zt_test::ScriptedPeer peer;
  CDataCenter* dc = nullptr;
};

TEST_F(CachedPathTest, CachedStaticCodesAnswerOnTheCallersThreadOnceAndOnlyOnce) {
  Started();
  ReplyLog first;
  const int firstId =
      dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubNone, {"SGE"}), first.Callback());
  ztproto::BaseMsg sent = Next();
  EXPECT_EQ(static_cast<int>(sent.head().reqid()), firstId);
  EXPECT_EQ(ObjsOf(RequestOf(sent)), Objs{"SGE"});
  EXPECT_EQ(first.Count(), 0u);
  ASSERT_TRUE(peer.WriteEnvelope(
      ResponseEnvelope(firstId, ztproto::ServiceStaticCode, {StaticCodeData("SGE", {"Au(T+D)", "Ag(T+D)"})})));
  ASSERT_TRUE(first.WaitFor(1));
  EXPECT_NE(first.At(0).thread, std::this_thread::get_id());
  EXPECT_EQ(first.At(0).msg.head().reqid(), static_cast<std::uint64_t>(firstId));

  // Now cached: answered before ReqQuote returns, on this thread, under the
  // id it returns, and nothing goes to the server.
  ReplyLog once, kept, none;
  std::atomic<bool> returned{false};
  std::atomic<bool> beforeReturn{false};
  const int onceId = dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubNone, {"SGE"}),
                                  [&](int id, google::protobuf::Message* msg) {
                                    beforeReturn = !returned;
                                    once.Callback()(id, msg);
                                  });
  returned = true;
  EXPECT_TRUE(beforeReturn);
  ASSERT_EQ(once.Count(), 1u);
  EXPECT_EQ(once.At(0).id, onceId);
  EXPECT_EQ(once.At(0).thread, std::this_thread::get_id());
  EXPECT_FALSE(once.At(0).msg.head().has_reqid());
  ztproto::Response rsp = ResponseOf(once.At(0).msg);
  EXPECT_EQ(rsp.service(), ztproto::ServiceStaticCode);
  ASSERT_EQ(rsp.data_size(), 1);
  EXPECT_EQ(zt_test::InstrumentsOf(rsp.data(0).staticcodes()), (Objs{"Au(T+D)", "Ag(T+D)"}));

  dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubOn, {"SGE"}), kept.Callback());
  dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubNone, {}), none.Callback());
  ASSERT_EQ(kept.Count(), 1u);
  ASSERT_EQ(none.Count(), 1u);
  rsp = ResponseOf(none.At(0).msg);
  EXPECT_EQ(rsp.result(), ztproto::ErrServiceOK);
  EXPECT_EQ(rsp.service(), ztproto::ServiceStaticCode);
  EXPECT_EQ(rsp.data_size(), 0);

  // A later change reaches the kept subscription only; the one-shot request
  // answered at once is done and never called again.
  ASSERT_TRUE(
      peer.WriteEnvelope(ResponseEnvelope(firstId, ztproto::ServiceStaticCode, {StaticCodeData("SGE", {"Au(T+D)"})})));
  ASSERT_TRUE(kept.WaitFor(2));
  EXPECT_EQ(zt_test::InstrumentsOf(ResponseOf(kept.At(1).msg).data(0).staticcodes()), Objs{"Au(T+D)"});
  Sync();  // also shows that no at-once request reached the server
  EXPECT_EQ(once.Count(), 1u);
  EXPECT_EQ(none.Count(), 1u);
  EXPECT_EQ(first.Count(), 1u);
}

TEST_F(CachedPathTest, StaticRequestWaitsForAllItsExchangesAndIsDeliveredOnce) {
  Started();
  ReplyLog both;
  ztproto::StaticReq req;
  req.add_exchangeids("SHFE");
  req.add_exchangeids("SGE");
  const int id = dc->ReqStatic(req, both.Callback());
  ztproto::BaseMsg sent = Next();
  EXPECT_EQ(sent.head().msgid(), ztproto::Msg_StaticReq);
  EXPECT_EQ(static_cast<int>(sent.head().reqid()), id);

  auto staticRsp = [&](std::initializer_list<ztproto::StaticCode> codes) {
    ztproto::StaticRsp rsp;
    for (const ztproto::StaticCode& c : codes) *rsp.add_staticcodes() = c;
    return zt_test::MakeEnvelope(id, ztproto::Msg_StaticRsp, rsp);
  };
  ASSERT_TRUE(peer.WriteEnvelope(staticRsp({zt_test::StaticCodeOf("SGE", {"Au(T+D)"})})));
  Sync();
  EXPECT_EQ(both.Count(), 0u);

  ASSERT_TRUE(peer.WriteEnvelope(staticRsp({zt_test::StaticCodeOf("SHFE", {"au2702"})})));
  ASSERT_TRUE(both.WaitFor(1));
  EXPECT_EQ(both.At(0).id, id);
  EXPECT_EQ(both.At(0).msg.head().msgid(), ztproto::Msg_StaticRsp);
  ztproto::StaticRsp delivered;
  ASSERT_TRUE(delivered.ParseFromString(both.At(0).msg.body().msgdata()));
  ASSERT_EQ(delivered.staticcodes_size(), 2);
  EXPECT_EQ(delivered.staticcodes(0).exchangeid(), "SHFE");  // request order, not arrival order
  EXPECT_EQ(delivered.staticcodes(1).exchangeid(), "SGE");

  // Answered at once when cached, and then done as well.
  ReplyLog cached;
  ztproto::StaticReq sge;
  sge.add_exchangeids("SGE");
  const int cachedId = dc->ReqStatic(sge, cached.Callback());
  ASSERT_EQ(cached.Count(), 1u);
  EXPECT_EQ(cached.At(0).id, cachedId);
  EXPECT_EQ(cached.At(0).thread, std::this_thread::get_id());

  ASSERT_TRUE(peer.WriteEnvelope(staticRsp({zt_test::StaticCodeOf("SGE", {"Ag(T+D)"})})));
  Sync();
  Sync();
  EXPECT_EQ(both.Count(), 1u);
  EXPECT_EQ(cached.Count(), 1u);
}

TEST_F(CachedPathTest, OneReplyReachesEveryRequestNamingItsObjectsOncePerPass) {
  Started();
  ReplyLog sub1, sub2, both, once;
  const int id1 = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu}), sub1.Callback());
  const int id2 = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu}), sub2.Callback());
  const int idBoth = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu, kAg}), both.Callback());
  const int idOnce = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {kAu}), once.Callback());
  // Each goes to the server under its own id.
  for (int id : {id1, id2, idBoth, idOnce}) {
    EXPECT_EQ(static_cast<int>(Next().head().reqid()), id);
  }
  auto last = [](const ReplyLog::Entry& e, int i) { return ResponseOf(e.msg).data(i).dynas().lastprice(0); };

  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(id1, ztproto::ServiceDyna, {DynaData(kAu, 1)})));
  ASSERT_TRUE(sub1.WaitFor(1) && sub2.WaitFor(1) && both.WaitFor(1) && once.WaitFor(1));
  EXPECT_EQ(sub2.At(0).msg.head().reqid(), static_cast<std::uint64_t>(id2));
  EXPECT_EQ(ObjsOf(ResponseOf(both.At(0).msg)), Objs{kAu});  // Ag not cached yet

  // Ag alone: the request naming both gets Au from the cache with it.
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(id2, ztproto::ServiceDyna, {DynaData(kAg, 2)})));
  ASSERT_TRUE(both.WaitFor(2));
  EXPECT_EQ(ObjsOf(ResponseOf(both.At(1).msg)), (Objs{kAu, kAg}));
  EXPECT_EQ(last(both.At(1), 0), 1);
  EXPECT_EQ(last(both.At(1), 1), 2);

  // The cache keeps the last record only; an error reply stores nothing but
  // still makes the subscribers hear what is cached.
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(idBoth, ztproto::ServiceDyna, {DynaData(kAu, 3)})));
  ASSERT_TRUE(sub1.WaitFor(2) && sub2.WaitFor(2) && both.WaitFor(3));
  EXPECT_EQ(last(sub1.At(1), 0), 3);
  ASSERT_TRUE(peer.WriteEnvelope(
      ResponseEnvelope(id1, ztproto::ServiceDyna, {DynaData(kAu, 9)}, ztproto::ErrServiceObjFormat)));
  ASSERT_TRUE(sub1.WaitFor(3) && sub2.WaitFor(3) && both.WaitFor(4));
  EXPECT_EQ(last(sub1.At(2), 0), 3);
  ztproto::Response two = ResponseOf(sub1.At(2).msg);
  EXPECT_EQ(two.data_size(), 1);

  // Cancelled: no more deliveries; the others go on.
  dc->ReqCancel(id2, ztproto::ServiceDyna);
  ztproto::Request off = RequestOf(Next());
  EXPECT_EQ(off.sub(), ztproto::SubOff);
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(id1, ztproto::ServiceDyna, {DynaData(kAu, 4)})));
  ASSERT_TRUE(sub1.WaitFor(4) && both.WaitFor(5));
  Sync();
  EXPECT_EQ(sub2.Count(), 3u);
  EXPECT_EQ(once.Count(), 1u);

  // A book request goes the same path and answers with the book's service.
  ReplyLog book;
  const int bookId = dc->ReqQuote(MakeRequest(ztproto::ServiceMmp, ztproto::SubNone, {kAu, kAg}), book.Callback());
  EXPECT_EQ(RequestOf(Next()).service(), ztproto::ServiceMmp);
  ztproto::QuoteData au, ag;
  au.set_obj(kAu);
  au.mutable_mmps()->add_buyprice1(879);
  ag.set_obj(kAg);
  ag.mutable_mmps()->add_buyprice1(10499);
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(bookId, ztproto::ServiceMmp, {au, ag})));
  ASSERT_TRUE(book.WaitFor(1));
  ztproto::Response books = ResponseOf(book.At(0).msg);
  EXPECT_EQ(books.service(), ztproto::ServiceMmp);
  EXPECT_EQ(ObjsOf(books), (Objs{kAu, kAg}));
  EXPECT_EQ(books.data(1).mmps().buyprice1(0), 10499);
}

TEST_F(CachedPathTest, BlackListedInstrumentsLeaveTheSgeStaticCodesOnly) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("blackstatic.json"), R"j({"BlackStaticCodes": ["Ag(T+D)", "au2702"]})j");
  ASSERT_TRUE(ZtCfg().LoadOtherFile());
  Started();  // reads the black list

  ReplyLog codes;
  const int id =
      dc->ReqQuote(MakeRequest(ztproto::ServiceStaticCode, ztproto::SubOn, {"sge", "SHFE"}), codes.Callback());
  Next();
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(id, ztproto::ServiceStaticCode,
                                                  {StaticCodeData("sge", {"Au(T+D)", "Ag(T+D)", "ag(t+d)", "au2702"}),
                                                   StaticCodeData("SHFE", {"au2702", "Ag(T+D)"})})));
  ASSERT_TRUE(codes.WaitFor(1));
  ztproto::Response rsp = ResponseOf(codes.At(0).msg);
  ASSERT_EQ(rsp.data_size(), 2);
  // Exchange "sge" matches in any case, instruments only exactly.
  EXPECT_EQ(zt_test::InstrumentsOf(rsp.data(0).staticcodes()), (Objs{"Au(T+D)", "ag(t+d)"}));
  EXPECT_EQ(rsp.data(0).staticcodes().exchangename(), "sge exchange");
  EXPECT_EQ(rsp.data(0).staticcodes().tradingday(), "20260303");
  EXPECT_EQ(zt_test::InstrumentsOf(rsp.data(1).staticcodes()), (Objs{"au2702", "Ag(T+D)"}));

  // The static requests by exchange keep every instrument.
  ReplyLog byExchange;
  ztproto::StaticReq req;
  req.add_exchangeids("SGE");
  const int staticId = dc->ReqStatic(req, byExchange.Callback());
  Next();
  ztproto::StaticRsp answer;
  *answer.add_staticcodes() = zt_test::StaticCodeOf("SGE", {"Au(T+D)", "Ag(T+D)"});
  ASSERT_TRUE(peer.WriteEnvelope(zt_test::MakeEnvelope(staticId, ztproto::Msg_StaticRsp, answer)));
  ASSERT_TRUE(byExchange.WaitFor(1));
  ztproto::StaticRsp delivered;
  ASSERT_TRUE(delivered.ParseFromString(byExchange.At(0).msg.body().msgdata()));
  EXPECT_EQ(zt_test::InstrumentsOf(delivered.staticcodes(0)), (Objs{"Au(T+D)", "Ag(T+D)"}));
}

// The server resets SGE and SHFE: the centre asks for their static codes and
// subscribes to the snapshots, books and ticks of the contracts of both; a
// second reset of SGE cancels what SGE got the first time, and only that.
TEST_F(CachedPathTest, MarketResetResubscribesEveryMarketItNamesWithoutPilingUp) {
  Started();
  ReplyLog caller;
  const int callerId = dc->ReqQuote(MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {kAu}), caller.Callback());
  Next();
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(callerId, ztproto::ServiceDyna, {DynaData(kAu, 1)})));
  ASSERT_TRUE(caller.WaitFor(1));

  auto reset = [&](std::initializer_list<std::string> markets) {
    ztproto::MarketReset body;
    for (const std::string& m : markets) body.add_markets(m);
    ASSERT_TRUE(peer.WriteEnvelope(zt_test::MakeEnvelope(0, ztproto::Msg_MarketReset, body)));
  };
  // The next requests the centre makes: (id, service, sub, objs).
  struct Sent {
    int id;
    ztproto::ServiceType service;
    ztproto::SubType sub;
    Objs objs;
  };
  auto next = [&] {
    ztproto::BaseMsg msg = Next();
    ztproto::Request req = RequestOf(msg);
    return Sent{static_cast<int>(msg.head().reqid()), req.service(), req.sub(), ObjsOf(req)};
  };

  reset({"SGE", "SHFE"});
  const Sent codes = next();
  EXPECT_EQ(codes.service, ztproto::ServiceStaticCode);
  EXPECT_EQ(codes.sub, ztproto::SubOn);
  EXPECT_EQ(codes.objs, (Objs{"SGE", "SHFE"}));
  ASSERT_TRUE(peer.WriteEnvelope(
      ResponseEnvelope(codes.id, ztproto::ServiceStaticCode,
                       {StaticCodeData("SGE", {"Au(T+D)", "Ag(T+D)"}), StaticCodeData("SHFE", {"au2702"})})));
  std::vector<Sent> first;
  for (int i = 0; i < 6; ++i) first.push_back(next());
  const ztproto::ServiceType order[] = {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first[i].service, order[i % 3]);
    EXPECT_EQ(first[i].sub, ztproto::SubOn);
    EXPECT_EQ(first[i].objs, i < 3 ? (Objs{kAu, kAg}) : (Objs{"au2702.SHFE"}));
  }
  // The caller's own subscription hears the centre's fresh snapshot.
  ASSERT_TRUE(peer.WriteEnvelope(ResponseEnvelope(first[0].id, ztproto::ServiceDyna, {DynaData(kAu, 2)})));
  ASSERT_TRUE(caller.WaitFor(2));
  EXPECT_EQ(ResponseOf(caller.At(1).msg).data(0).dynas().lastprice(0), 2);

  reset({"SGE"});
  const Sent off = next();
  EXPECT_EQ(off.id, codes.id);
  EXPECT_EQ(off.sub, ztproto::SubOff);
  const Sent again = next();
  EXPECT_EQ(again.service, ztproto::ServiceStaticCode);
  EXPECT_EQ(again.objs, Objs{"SGE"});
  // A static-code reply under another id starts nothing.
  ASSERT_TRUE(
      peer.WriteEnvelope(ResponseEnvelope(codes.id, ztproto::ServiceStaticCode, {StaticCodeData("SGE", {"Au(T+D)"})})));
  ASSERT_TRUE(
      peer.WriteEnvelope(ResponseEnvelope(again.id, ztproto::ServiceStaticCode, {StaticCodeData("SGE", {"Au(T+D)"})})));
  for (int i = 0; i < 3; ++i) {
    const Sent cancel = next();
    EXPECT_EQ(cancel.id, first[i].id);
    EXPECT_EQ(cancel.sub, ztproto::SubOff);
  }
  for (int i = 0; i < 3; ++i) {
    const Sent sub = next();
    EXPECT_EQ(sub.service, order[i]);
    EXPECT_EQ(sub.objs, Objs{kAu});
  }

  // A reset naming no market is no reset.
  reset({});
  Sync();
}

}  // namespace
