// The quote server over a real socket, driven by a plain client: client
// information, login, static codes, snapshots, books, ticks, minute lines,
// K-lines with their live updates and cancel, the market reset and pushes.
// Requests of the client's own making are written down byte by byte.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/clientinfo.pb.h"
#include "protocol/information.pb.h"
#include "protocol/push.pb.h"
#include "protocol/quote.pb.h"
#include "protocol/service.pb.h"
#include "protocol/static.pb.h"
#include "protocol/user.pb.h"
#include "sim/tests/SimFixture.h"
#include "sim/tests/TestClient.h"

namespace {

using simtest::Bytes;
using simtest::Hex;
using simtest::TestClient;

// Fills in just the service, the subscription mode and the objects. Period, start, count, begin
// time and user data stay unset, so a test that needs them sets them on the returned request. The
// objects keep their order, which matters where a test reads the answer's records by index.
ztproto::Request MakeRequest(ztproto::ServiceType service, ztproto::SubType sub, std::vector<std::string> objs) {
  ztproto::Request r;
  r.set_service(service);
  r.set_sub(sub);
  for (const std::string& o : objs) r.add_objs(o);
  return r;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one. After a failed check the caller still gets a message, possibly an
// empty one.
ztproto::Response ResponseOf(const ztproto::BaseMsg& msg) {
  ztproto::Response rsp;
  EXPECT_EQ(msg.head().msgid(), ztproto::Msg_Response);
  EXPECT_TRUE(simtest::ParseInner(msg, rsp));
  return rsp;
}

// Asks once and returns the answer.
ztproto::Response Ask(TestClient& client, uint64_t reqId, const ztproto::Request& request) {
  // A missing answer is recorded as a failure and turned into an empty Response. Tests that go on
  // to index data(0) therefore depend on a record being there; where the count matters they check
  // data_size() first.
  EXPECT_TRUE(client.Send(reqId, ztproto::Msg_Request, request));
  auto reply = client.ReadFor(reqId, ztproto::Msg_Response);
  EXPECT_TRUE(reply) << "no answer to request " << reqId;
  return reply ? ResponseOf(*reply) : ztproto::Response();
}

TEST(Quote, ClientInfoAndLogin) {
  // Declared before the simulator, so it exists before the simulator starts and is destroyed after
  // it.
  simtest::LogCapture log;
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));

  // ClientInfoSetReq {"pc", "1.3.1.117"} under request id 1; the answer is the empty ClientInfoSetRsp.
  ASSERT_TRUE(
      client.SendRaw(Bytes("00 00 00 19 0a 04 08 01 48 13 12 11 0a 0f "
                           "0a 02 70 63 12 09 31 2e 33 2e 31 2e 31 31 37")));
  auto frame = client.ReadFrame();
  ASSERT_TRUE(frame);
  // The compared bytes leave out the four-byte length prefix that SendRaw has to supply. In the
  // head, 08 01 repeats request id 1 and 48 14 is message id 20, one above the request's 48 13;
  // the body 12 02 wraps 0a 00, an inner message of length zero.
  EXPECT_EQ(Hex(*frame), "0a 04 08 01 48 14 12 02 0a 00");

  // UserLoginReq {"demo", "demo123", "mxt", "1", "0", service ""} under request id 2.
  ASSERT_TRUE(
      client.SendRaw(Bytes("00 00 00 26 0a 04 08 02 48 0d 12 1e 0a 1c "
                           "0a 04 64 65 6d 6f 12 07 64 65 6d 6f 31 32 33 1a 03 6d 78 74 "
                           "22 01 31 2a 01 30 32 00")));
  auto reply = client.ReadFor(2, ztproto::Msg_UserLoginRsp);
  ASSERT_TRUE(reply);
  ztproto::UserLoginRsp login;
  ASSERT_TRUE(simtest::ParseInner(*reply, login));
  EXPECT_EQ(login.code(), 0);
  EXPECT_EQ(login.result().id(), "100001");
  EXPECT_EQ(login.result().nickname(), "演示用户");
  EXPECT_EQ(login.result().token().size(), 32u);
  EXPECT_FALSE(login.result().tgt().empty());
  // The login data arrives as a list of key and value pairs. Copied into a map, a key that was not
  // sent reads as an empty string, so the checks below fail cleanly instead of reading out of
  // range.
  std::map<std::string, std::string> data;
  for (const auto& kv : login.result().data().elements()) data[kv.key()] = kv.value();
  // The expected time is the simulated clock's starting time, which is what lets the test compare
  // it with a fixed text.
  EXPECT_EQ(data["loginTime"], "2026-03-03 10:00:00");
  EXPECT_EQ(data["isBindingQq"], "false");
  EXPECT_EQ(data["CASCOOKIE"].size(), 32u);

  // Two logins give two tokens.
  ASSERT_TRUE(client.SendLogin(3, "demo", "demo123"));
  reply = client.ReadFor(3, ztproto::Msg_UserLoginRsp);
  ASSERT_TRUE(reply);
  ztproto::UserLoginRsp second;
  ASSERT_TRUE(simtest::ParseInner(*reply, second));
  EXPECT_NE(second.result().token(), login.result().token());

  // A wrong password and an unknown account fail with a text for the login window.
  for (auto [user, password] : {std::pair{"demo", "wrong"}, std::pair{"nobody", "demo123"}}) {
    // Both attempts can share request id 4 because each reply is read before the next request goes
    // out. They run on a connection that has already logged in, and must be refused all the same.
    ASSERT_TRUE(client.SendLogin(4, user, password));
    reply = client.ReadFor(4, ztproto::Msg_UserLoginRsp);
    ASSERT_TRUE(reply);
    ztproto::UserLoginRsp refused;
    ASSERT_TRUE(simtest::ParseInner(*reply, refused));
    EXPECT_NE(refused.code(), 0) << user;
    EXPECT_FALSE(refused.msg().empty()) << user;
    // The absent result matters as much as the code: it is the part that carries the user id and
    // the tokens.
    EXPECT_FALSE(refused.has_result()) << user;
  }

  // The log names the accounts and never a password or a token.
  const std::string text = log.Text();
  EXPECT_NE(text.find("\"demo\""), std::string::npos);
  // Each value searched for has to be non-empty, since find("") returns position 0 and would count
  // as a leak. The checks on the first login above cover its token, tgt and cookie.
  for (const std::string& secret : {std::string("demo123"), std::string("wrong"), login.result().token(),
                                    login.result().tgt(), data["CASCOOKIE"], second.result().token()}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

// Runs the same exchange on two connections, one after the other, against one simulator. Both must
// see 1, 2, 3; with a counter shared by the whole server, the second connection would start above
// 3.
TEST(Quote, FramesAreNumberedPerConnectionWhenAsked) {
  ztsim::SimOptions options = simtest::TestOptions();
  options.frameSequence = true;
  auto sim = simtest::StartSim(options);
  for (int connection = 0; connection < 2; ++connection) {
    TestClient client;
    ASSERT_TRUE(client.Connect(sim->QuotePort()));
    // An answer, an error reply and a push each take the next number.
    ASSERT_TRUE(
        client.Send(1, ztproto::Msg_Request, MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {"Au(T+D).SGE"})));
    // The frame is four bytes long and holds just a head with request id 2.
    ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 04 0a 02 08 02")));  // no message id
    auto answer = client.ReadFor(1, ztproto::Msg_Response);
    // Read() takes the next frame whatever it is. ReadFor() needs a message id to wait for, and
    // the error reply to a request without one names none.
    auto error = client.Read();
    ASSERT_TRUE(answer && error);
    EXPECT_EQ(answer->head().replyid(), 1u);
    EXPECT_EQ(error->head().reqid(), 2u);
    EXPECT_EQ(error->head().replyid(), 2u);
    // Nothing is sent between the error reply and this step, so the first push caused by the
    // moving clock must take number 3.
    sim->Advance(60);
    auto push = client.ReadFor(1, ztproto::Msg_Response);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->head().replyid(), 3u);
  }

  // Off by default: the head carries no ReplyID.
  auto plain = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(plain->QuotePort()));
  ASSERT_TRUE(
      client.Send(1, ztproto::Msg_Request, MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {"Au(T+D).SGE"})));
  auto answer = client.ReadFor(1, ztproto::Msg_Response);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->head().has_replyid());
}

TEST(Quote, StaticCodesOfSge) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  // Request {ServiceStaticCode, SubNone, Objs "SGE"} under request id 3.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 13 0a 04 08 03 48 01 12 0b 0a 09 08 06 10 01 1a 03 53 47 45")));
  auto reply = client.ReadFor(3, ztproto::Msg_Response);
  ASSERT_TRUE(reply);
  const ztproto::Response rsp = ResponseOf(*reply);
  EXPECT_EQ(rsp.result(), ztproto::ErrServiceOK);
  EXPECT_EQ(rsp.service(), ztproto::ServiceStaticCode);
  ASSERT_EQ(rsp.data_size(), 1);
  EXPECT_EQ(rsp.data(0).obj(), "SGE");
  // A reference into rsp, which stays alive and unchanged for the rest of the test.
  const ztproto::StaticCode& code = rsp.data(0).staticcodes();
  EXPECT_EQ(code.exchangeid(), "SGE");
  EXPECT_EQ(code.exchangename(), "上海黄金交易所");
  EXPECT_EQ(code.tradingday(), "20260303");
  // The numbers are pairs of HHMM times, and a minus sign puts the time on the evening before. The
  // three spans are 20:00 to 02:30 (390 minutes), 09:00 to 11:30 (150) and 13:30 to 15:30 (120),
  // 660 minutes together, the length the history test expects of a full day.
  EXPECT_EQ(std::vector<int64_t>(code.tradetime().duration().begin(), code.tradetime().duration().end()),
            (std::vector<int64_t>{-2000, 230, 900, 1130, 1330, 1530}));
  ASSERT_EQ(code.instruments_size(), 2);
  const ztproto::InstrumentInfo& au = code.instruments(0);
  EXPECT_EQ(au.instrumentid(), "Au(T+D)");
  EXPECT_EQ(au.instrumentname(), "黄金延期");
  // Contract details sit in a block that depends on the exchange: sgeinfo here, ctpinfo for the
  // SHFE contract further down. Checking that the other block is absent keeps a client from
  // picking the wrong one.
  ASSERT_TRUE(au.has_sgeinfo());
  EXPECT_FALSE(au.has_ctpinfo());
  EXPECT_EQ(au.sgeinfo().instrumentid(), "Au(T+D)");
  EXPECT_EQ(au.sgeinfo().tradingunit(), 1000);
  EXPECT_EQ(au.sgeinfo().weighttype(), 1);
  EXPECT_EQ(au.sgeinfo().pricemoneytype(), 1);
  EXPECT_EQ(au.sgeinfo().tradetime().duration_size(), 6);
  EXPECT_GT(au.precloseprice(), 0);
  EXPECT_GT(au.presettlementprice(), 0);
  // The daily limits lie 7% either side of the previous settlement: 1000.00 gives 1070.00 and
  // 930.00. The tolerance of 0.011 lets a limit be off by a hundredth through rounding.
  EXPECT_NEAR(au.upperlimitprice(), au.presettlementprice() * 1.07, 0.011);
  EXPECT_NEAR(au.lowerlimitprice(), au.presettlementprice() * 0.93, 0.011);
  EXPECT_EQ(code.instruments(1).sgeinfo().weighttype(), 3);

  // The older static request names exchanges and answers with StaticRsp; futures carry ctpinfo.
  ztproto::StaticReq old;
  old.add_exchangeids("SHFE");
  old.add_exchangeids("LME");
  ASSERT_TRUE(client.Send(5, ztproto::Msg_StaticReq, old));
  reply = client.ReadFor(5, ztproto::Msg_StaticRsp);
  ASSERT_TRUE(reply);
  ztproto::StaticRsp staticRsp;
  ASSERT_TRUE(simtest::ParseInner(*reply, staticRsp));
  // Two exchanges were named and one comes back: the unknown LME is left out of the answer without
  // failing the whole request.
  ASSERT_EQ(staticRsp.staticcodes_size(), 1);
  EXPECT_EQ(staticRsp.staticcodes(0).instruments(0).ctpinfo().tradingunit(), 1000);
  EXPECT_EQ(staticRsp.staticcodes(0).tradetime().duration_size(), 8);

  // No exchange named: every exchange.
  EXPECT_EQ(Ask(client, 6, MakeRequest(ztproto::ServiceStaticCode, ztproto::SubNone, {})).data_size(), 2);
}

TEST(Quote, KlineSubscriptionGetsHistoryThenLiveBarsUntilCancelled) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  // Request {ServiceKline, SubOn, Objs "Au(T+D).SGE", Period Min1} under request id 4.
  ASSERT_TRUE(
      client.SendRaw(Bytes("00 00 00 1d 0a 04 08 04 48 01 12 15 0a 13 "
                           "08 02 10 02 1a 0b 41 75 28 54 2b 44 29 2e 53 47 45 48 01")));
  auto reply = client.ReadFor(4, ztproto::Msg_Response);
  ASSERT_TRUE(reply);
  ztproto::Response rsp = ResponseOf(*reply);
  ASSERT_EQ(rsp.result(), ztproto::ErrServiceOK);
  ASSERT_EQ(rsp.data_size(), 1);
  // Copied, not referenced, because rsp is overwritten by each live update further down.
  const ztproto::QuoteKline history = rsp.data(0).klines();
  ASSERT_EQ(history.id_size(), 300);  // capped by the market file's maxBars
  for (int i = 1; i < history.time_size(); ++i) ASSERT_GT(history.time(i), history.time(i - 1));
  // The bars arrive as parallel columns, so index i in each column belongs to the same bar. Open
  // and close must both lie between low and high.
  for (int i = 0; i < history.time_size(); ++i) {
    ASSERT_LE(history.low(i), std::min(history.open(i), history.close(i)));
    ASSERT_GE(history.high(i), std::max(history.open(i), history.close(i)));
  }
  const int64_t lastBar = history.time(history.time_size() - 1);
  EXPECT_EQ(lastBar, simtest::LocalTime("2026-03-03 09:59:00"));  // the running minute

  // Live updates: the running bar again, then the new ones, never an older bar.
  sim->Advance(150);
  // Holds the time of the newest bar received so far. An update may start at that bar, which
  // repeats it with new values, or later: once 10:01 has been seen, an update may begin with 10:01
  // or 10:02 but not with 10:00.
  int64_t seen = lastBar;
  double close = 0;
  for (;;) {
    // The number of updates is not fixed, so the loop ends when 300 ms pass without a frame.
    reply = client.Read(300);
    if (!reply) break;
    ASSERT_EQ(reply->head().reqid(), 4u);
    rsp = ResponseOf(*reply);
    const ztproto::QuoteKline& k = rsp.data(0).klines();
    ASSERT_GT(k.time_size(), 0);
    ASSERT_GE(k.time(0), seen);
    seen = k.time(k.time_size() - 1);
    close = k.close(k.close_size() - 1);
  }
  // Bars are stamped with the start of their minute. The clock went from 10:00:00 to 10:02:30, so
  // the newest bar is the one for 10:02.
  EXPECT_EQ(seen, simtest::LocalTime("2026-03-03 10:02:00"));
  const ztproto::Response dyna = Ask(client, 5, MakeRequest(ztproto::ServiceDyna, ztproto::SubNone, {"Au(T+D).SGE"}));
  // The clock stands still between the last update and this snapshot, so the running bar's close
  // and the snapshot's last price must come from the same trade. Had no update arrived, close
  // would still be 0 and the check would fail.
  EXPECT_DOUBLE_EQ(close, dyna.data(0).dynas().lastprice(0));

  // Request {ServiceKline, SubOff} under the subscription's id 4: no more updates.
  ASSERT_TRUE(client.SendRaw(Bytes("00 00 00 0e 0a 04 08 04 48 01 12 06 0a 04 08 02 10 03")));
  // Two more minutes of trading would bring new bars to a live subscription, which is what gives
  // the silence below its meaning.
  sim->Advance(120);
  EXPECT_TRUE(client.SilentFor(4, 500));

  // The journal holds the three requests in arrival order, the SubOff too.
  const auto journal = sim->QuoteRequests();
  // The SubOff gets no reply that could be waited for, so the journal is read after the silent
  // wait, which leaves time for it to arrive. The middle entry is the snapshot request sent under
  // id 5.
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].reqId, 4u);
  EXPECT_EQ(journal[0].request.service(), ztproto::ServiceKline);
  EXPECT_EQ(journal[0].request.objs(0), "Au(T+D).SGE");
  EXPECT_EQ(journal[1].request.service(), ztproto::ServiceDyna);
  EXPECT_EQ(journal[2].reqId, 4u);
  EXPECT_EQ(journal[2].request.sub(), ztproto::SubOff);
  EXPECT_EQ(journal[0].connection, journal[2].connection);
}

TEST(Quote, SnapshotsBooksTicksAndMinutes) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  const std::string au = "Au(T+D).SGE";

  ztproto::Request dynaReq = MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {au, "Ag(T+D).SGE", "XAU.GOLD"});
  // A negative value shows that the sign survives the round trip. The pushes for this subscription
  // must carry it too, as checked further down.
  dynaReq.set_userdata(-5);
  ztproto::Response dyna = Ask(client, 10, dynaReq);
  ASSERT_EQ(dyna.data_size(), 2);  // the unknown contract is left out
  EXPECT_EQ(dyna.userdata(), -5);
  const ztproto::QuoteDyna d = dyna.data(0).dynas();  // a copy: the pushes below replace the record
  ASSERT_EQ(d.lastprice_size(), 1);
  EXPECT_GT(d.volume(0), 0);
  EXPECT_LE(d.lowestprice(0), d.lastprice(0));
  EXPECT_GE(d.highestprice(0), d.lastprice(0));
  // Amount is money and volume is lots of 1000 units, so the average is a price per unit: 2 lots
  // for 1,600,000 give 1,600,000 / 2000 = 800.
  EXPECT_NEAR(d.averageprice(0), d.amount(0) / (d.volume(0) * 1000.0), 1e-6);

  const ztproto::Response book = Ask(client, 11, MakeRequest(ztproto::ServiceMmp, ztproto::SubNone, {au}));
  const ztproto::QuoteMmp& m = book.data(0).mmps();
  EXPECT_LT(m.buyprice1(0), m.sellprice1(0));
  // Level 1 is the best price on either side: bids fall and offers rise towards level 5. The last
  // trade must have been made at one of the two best prices.
  EXPECT_GT(m.buyprice1(0), m.buyprice5(0));
  EXPECT_LT(m.sellprice1(0), m.sellprice5(0));
  EXPECT_TRUE(m.buyprice1(0) == d.lastprice(0) || m.sellprice1(0) == d.lastprice(0));

  // The quote list asks for the newest tick, the right column for the newest 30, the tick page for all.
  ztproto::Request tickReq = MakeRequest(ztproto::ServiceTick, ztproto::SubOn, {au});
  tickReq.set_start(-1);
  tickReq.set_count(30);
  // Ask returns a temporary that is gone at the end of the statement, so the ticks are copied out
  // of it. A reference would dangle.
  const ztproto::QuoteTick ticks = Ask(client, 12, tickReq).data(0).ticks();
  ASSERT_EQ(ticks.id_size(), 30);
  // Ticks run from old to new, so index 29 of 30 is the newest and must agree with the snapshot in
  // price and time.
  EXPECT_DOUBLE_EQ(ticks.price(29), d.lastprice(0));
  EXPECT_EQ(ticks.time(29), d.time(0));
  ztproto::Request allTicks = MakeRequest(ztproto::ServiceTick, ztproto::SubNone, {au});
  const ztproto::QuoteTick all = Ask(client, 13, allTicks).data(0).ticks();
  // Without start and count the whole day is returned, and its length has to match the snapshot's
  // own tick counter.
  EXPECT_EQ(all.id_size(), d.tickcount(0));
  // A tick's volume is the lots of that one trade, while the snapshot's volume is the day's
  // running total. Adding up the former must give the latter.
  int64_t lots = 0;
  for (int64_t v : all.volume()) lots += v;
  EXPECT_EQ(lots, d.volume(0));

  // Minute line: 28 columns of equal length, running totals, one entry per session minute so far.
  const ztproto::QuoteMin mins =
      Ask(client, 14, MakeRequest(ztproto::ServiceMin, ztproto::SubNone, {au})).data(0).mins();
  // The night session runs from 20:00 to 02:30, which is 390 entries at index 0 to 389. The hours
  // between sessions have no entries, so index 390 is already 09:00.
  EXPECT_EQ(mins.id_size(), 390 + 60);  // the night session and 09:00 to 10:00
  const int n = mins.id_size();
  // A sample of nine columns, with the fifth book level standing for the deeper ones.
  for (int size : {mins.time_size(), mins.price_size(), mins.volume_size(), mins.amount_size(), mins.tickcount_size(),
                   mins.buyprice5_size(), mins.sellvolume5_size(), mins.inner_size(), mins.outter_size()}) {
    EXPECT_EQ(size, n);
  }
  EXPECT_EQ(mins.time(0), simtest::LocalTime("2026-03-02 20:00:00"));
  EXPECT_EQ(mins.time(390), simtest::LocalTime("2026-03-03 09:00:00"));
  // The minute line's volumes are running totals, so its last entry equals the day's volume. Inner
  // and outter split that same total between them.
  EXPECT_EQ(mins.volume(n - 1), d.volume(0));
  EXPECT_EQ(mins.inner(n - 1) + mins.outter(n - 1), d.volume(0));
  EXPECT_DOUBLE_EQ(mins.price(n - 1), d.lastprice(0));
  for (int i = 1; i < n; ++i) ASSERT_GE(mins.volume(i), mins.volume(i - 1));

  // After a minute of trading: one snapshot push per change with both contracts as they changed,
  // and the new ticks only.
  sim->Advance(60);
  bool sawDyna = false, sawTicks = false;
  int64_t newLots = 0;
  while (auto msg = client.Read(300)) {
    const ztproto::Response push = ResponseOf(*msg);
    if (msg->head().reqid() == 10) {
      sawDyna = true;
      EXPECT_EQ(push.userdata(), -5);
      // A push carries the contracts that changed, so a record's index says nothing about its
      // contract and it has to be matched by name. The latest record for this contract replaces
      // the one from the first answer.
      for (const auto& q : push.data()) {
        if (q.obj() == au) dyna.mutable_data(0)->CopyFrom(q);
      }
    } else if (msg->head().reqid() == 12) {
      sawTicks = true;
      // The first pushed tick must be later than the last one already received. A repeated tick
      // would be counted twice in newLots.
      ASSERT_GT(push.data(0).ticks().time(0), d.time(0));
      for (int64_t v : push.data(0).ticks().volume()) newLots += v;
    } else {
      // Requests 11, 13 and 14 were sent with SubNone, so a push under one of those ids means that
      // a one-time question was kept as a subscription.
      ADD_FAILURE() << "push for request " << msg->head().reqid();
    }
  }
  EXPECT_TRUE(sawDyna);
  EXPECT_TRUE(sawTicks);
  // Ties the two streams together: if the first snapshot showed 5000 lots and the pushed ticks
  // carry 3 and 4, the last pushed snapshot must show 5007.
  EXPECT_EQ(dyna.data(0).dynas().volume(0), d.volume(0) + newLots);
}

TEST(Quote, MarketResetIsAnnouncedOnDemandAndAtTheNewTradingDay) {
  auto sim = simtest::StartSim(simtest::TestOptions("2026-03-03 15:25:00"));
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  ASSERT_EQ(Ask(client, 20, MakeRequest(ztproto::ServiceStaticCode, ztproto::SubOn, {"SGE"})).data_size(), 1);
  ASSERT_EQ(Ask(client, 21, MakeRequest(ztproto::ServiceInformation, ztproto::SubOn, {"SGE", "SHFE"})).data_size(), 2);

  sim->AnnounceMarketReset({"SGE"});
  // MarketReset {Markets "SGE"}, unasked, under request id 0.
  auto frame = client.ReadFrame();
  ASSERT_TRUE(frame);
  // ReadFrame takes the very next frame, so this also checks that the announcement comes ahead of
  // the notices to subscribers. The request id is written out as 08 00, not left out for being
  // zero.
  EXPECT_EQ(Hex(*frame), "0a 04 08 00 48 11 12 07 0a 05 0a 03 53 47 45");
  // Then the subscribers of static codes and information notices hear of it, in request order.
  auto codes = client.ReadFor(20, ztproto::Msg_Response);
  ASSERT_TRUE(codes);
  // A reset announced on demand leaves the trading day as it was.
  EXPECT_EQ(ResponseOf(*codes).data(0).staticcodes().tradingday(), "20260303");
  auto info = client.ReadFor(21, ztproto::Msg_Response);
  ASSERT_TRUE(info);
  ztproto::Response rsp = ResponseOf(*info);
  ASSERT_EQ(rsp.data_size(), 1);  // only the exchange that was reset
  EXPECT_EQ(rsp.data(0).infos().exchangeid(), "SGE");
  EXPECT_EQ(rsp.data(0).infos().iftype(), ztproto::IFClear);

  // The evening session opens Wednesday's trading day: announced like a reset, with the new day.
  sim->Advance(5 * 3600);
  ztproto::MarketReset reset;
  auto announced = client.ReadFor(0, ztproto::Msg_MarketReset);
  ASSERT_TRUE(announced);
  ASSERT_TRUE(simtest::ParseInner(*announced, reset));
  // The clock now stands at 20:25. SGE opened its evening session at 20:00, while that of SHFE
  // starts at 21:00, so SHFE is not named yet.
  EXPECT_EQ(std::vector<std::string>(reset.markets().begin(), reset.markets().end()), std::vector<std::string>{"SGE"});
  codes = client.ReadFor(20, ztproto::Msg_Response);
  ASSERT_TRUE(codes);
  EXPECT_EQ(ResponseOf(*codes).data(0).staticcodes().tradingday(), "20260304");

  // A connection without subscriptions hears the announcement too.
  TestClient quiet;
  ASSERT_TRUE(quiet.Connect(sim->QuotePort()));
  ASSERT_TRUE(quiet.Send(1, ztproto::Msg_ClientInfoSetReq, ztproto::ClientInfoSetReq()));
  // Waiting for this reply makes sure the server has taken up the connection before the
  // announcement goes out.
  ASSERT_TRUE(quiet.ReadFor(1, ztproto::Msg_ClientInfoSetRsp));
  sim->AnnounceMarketReset();
  announced = quiet.ReadFor(0, ztproto::Msg_MarketReset);
  ASSERT_TRUE(announced);
  ASSERT_TRUE(simtest::ParseInner(*announced, reset));
  // Called without a list, the announcement names both exchanges. The message object is reused, so
  // the count also relies on parsing to replace the earlier SGE entry.
  EXPECT_EQ(reset.markets_size(), 2);
}

TEST(Quote, PushesReachTheLoggedInUserOnly) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  // A failed ASSERT in here leaves just the lambda, not the test around it.
  const auto login = [&](TestClient& client, const char* user, const char* password) {
    ASSERT_TRUE(client.SendLogin(1, user, password));
    ASSERT_TRUE(client.ReadFor(1, ztproto::Msg_UserLoginRsp));
  };
  // Used for switching on and off alike. The request id matters beyond the reply, because later
  // pushes arrive under the id of the subscription.
  const auto subscribe = [](TestClient& client, uint64_t reqId, ztproto::PushSubReqType type, const char* uid) {
    ztproto::PushSubReq req;
    req.set_type(type);
    req.set_uid(uid);
    EXPECT_TRUE(client.Send(reqId, ztproto::Msg_PushSubReq, req));
    return client.ReadFor(reqId, ztproto::Msg_PushSubRsp);
  };

  TestClient demo, trader, guest;
  ASSERT_TRUE(demo.Connect(sim->QuotePort()));
  ASSERT_TRUE(trader.Connect(sim->QuotePort()));
  ASSERT_TRUE(guest.Connect(sim->QuotePort()));
  login(demo, "demo", "demo123");
  login(trader, "trader", "trader123");

  auto ok = subscribe(demo, 7, ztproto::PushSubReqOn, "100001");
  ASSERT_TRUE(ok);
  EXPECT_FALSE(ok->head().has_error());
  ztproto::PushSubRsp rsp;
  ASSERT_TRUE(simtest::ParseInner(*ok, rsp));
  EXPECT_EQ(rsp.type(), ztproto::PushSubReqOn);
  EXPECT_EQ(rsp.uid(), "100001");
  ASSERT_TRUE(subscribe(trader, 8, ztproto::PushSubReqOn, "100002"));

  // Someone else's user id, or no login at all, is refused.
  for (TestClient* c : {&trader, &guest}) {
    // The refusal is an ordinary PushSubRsp with an error in its head. It does not cost trader the
    // subscription made under id 8, which still receives the broadcast below.
    auto refused = subscribe(*c, 9, ztproto::PushSubReqOn, "100001");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->head().error().code(), ztproto::ErrUserNotLogin);
  }

  // Without a list of users the text goes out as a broadcast; with a list it is marked as specific
  // and reaches those users. Demo qualifies for both and must get them in the order they were
  // sent.
  sim->Push("{\"tip\":\"broadcast\"}");
  sim->Push("{\"tip\":\"for demo\"}", {"100001"});
  ztproto::PushData data;
  auto push = demo.ReadFor(7, ztproto::Msg_PushData);
  ASSERT_TRUE(push);
  ASSERT_TRUE(simtest::ParseInner(*push, data));
  EXPECT_EQ(data.type(), ztproto::PushDataBroadcast);
  EXPECT_EQ(data.msg(), "{\"tip\":\"broadcast\"}");
  push = demo.ReadFor(7, ztproto::Msg_PushData);
  ASSERT_TRUE(push);
  ASSERT_TRUE(simtest::ParseInner(*push, data));
  EXPECT_EQ(data.type(), ztproto::PushDataSpecific);
  EXPECT_EQ(data.msg(), "{\"tip\":\"for demo\"}");

  push = trader.ReadFor(8, ztproto::Msg_PushData);
  ASSERT_TRUE(push);
  EXPECT_TRUE(trader.SilentFor(8, 300));  // the second push was not for this user
  // Guest's subscription was refused, so not even the broadcast may reach it.
  EXPECT_TRUE(guest.SilentFor(9, 300));

  // Unsubscribed: no more pushes.
  ASSERT_TRUE(subscribe(demo, 7, ztproto::PushSubReqOff, "100001"));
  // The reply to the cancel has been read by now, so the subscription is gone before this
  // broadcast is sent.
  sim->Push("late");
  EXPECT_TRUE(demo.SilentFor(7, 300));
}

TEST(Quote, HistoryAndStatusServices) {
  auto sim = simtest::StartSim(simtest::TestOptions());
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));

  ztproto::Request hist = MakeRequest(ztproto::ServiceHistKline, ztproto::SubOn, {"Au(T+D).SGE"});
  hist.set_period(ztproto::Day);
  hist.set_start(-1);
  hist.set_count(10);
  const ztproto::QuoteKline days = Ask(client, 30, hist).data(0).klines();
  ASSERT_EQ(days.id_size(), 10);
  // Daily bars are stamped with midnight of their trading day. The newest is today's, although the
  // session is still running at 10:00.
  EXPECT_EQ(days.time(9), simtest::LocalTime("2026-03-03 00:00:00"));
  EXPECT_EQ(days.time(8), simtest::LocalTime("2026-03-02 00:00:00"));

  // Every period answers; a period outside the list does not.
  for (int period = ztproto::Min1; period <= ztproto::Min3; ++period) {
    hist.set_period(static_cast<ztproto::PeriodType>(period));
    // The request object still holds start -1 and count 10 from the daily query. Clearing them
    // lets each period answer with its default range.
    hist.clear_start();
    hist.clear_count();
    const ztproto::Response r = Ask(client, 31, hist);
    EXPECT_EQ(r.result(), ztproto::ErrServiceOK) << period;
    EXPECT_GT(r.data(0).klines().id_size(), 0) << period;
  }

  // The previous trading day's minute line: a full day of each exchange's sessions.
  for (auto [id, minutes] : {std::pair{"Au(T+D).SGE", 660}, std::pair{"au2702.SHFE", 555}}) {
    const ztproto::Response r = Ask(client, 32, MakeRequest(ztproto::ServicePredayMin, ztproto::SubOn, {id}));
    EXPECT_EQ(r.data(0).mins().id_size(), minutes) << id;
    // The previous trading day is Monday, 2 March. Its night session counts as the evening before,
    // so the first minute is stamped Sunday, 1 March, at the hour the exchange opens.
    EXPECT_EQ(r.data(0).mins().time(0),
              simtest::LocalTime(minutes == 660 ? "2026-03-01 20:00:00" : "2026-03-01 21:00:00"));
  }
  ztproto::Request histMin = MakeRequest(ztproto::ServiceHistMin, ztproto::SubNone, {"Au(T+D).SGE"});
  // The time falls in the middle of the session, yet the answer is the full 660 minutes: it
  // selects a trading day and does not act as a starting point.
  histMin.set_begintime(simtest::LocalTime("2026-02-27 10:00:00"));  // last Friday
  EXPECT_EQ(Ask(client, 33, histMin).data(0).mins().id_size(), 660);
  histMin.set_begintime(simtest::LocalTime("2026-01-05 10:00:00"));  // kept as a daily bar only
  // The record for the contract is still there, just with no minutes in it, so data(0) can be
  // read.
  EXPECT_EQ(Ask(client, 34, histMin).data(0).mins().id_size(), 0);

  const ztproto::Response status =
      Ask(client, 35, MakeRequest(ztproto::ServiceInstStatus, ztproto::SubNone, {"Au(T+D).SGE"}));
  EXPECT_EQ(status.data(0).inststatus().statustype(), ztproto::TypeInst_Trade_Ing);
  EXPECT_EQ(Ask(client, 36, MakeRequest(ztproto::ServiceKlineEx, ztproto::SubNone, {"Au(T+D).SGE"})).data_size(), 1);

  // One-shot services keep no subscription, whatever Sub says.
  sim->Advance(120);
  // Requests 30 and 32 asked for SubOn, so silence over two minutes of trading shows that neither
  // was kept.
  EXPECT_TRUE(client.SilentFor(30, 300));
  EXPECT_TRUE(client.SilentFor(32, 100));
}

TEST(Quote, SameSeedSameRepliesAndClosedHoursStaySilent) {
  ztsim::SimOptions options = simtest::TestOptions("2026-03-03 16:00:00");
  auto first = simtest::StartSim(options);
  auto second = simtest::StartSim(options);
  // The third simulator differs from the first two in its seed alone, so a different answer can be
  // put down to the seed.
  options.seed = 8;
  auto other = simtest::StartSim(options);

  ztproto::Request kline = MakeRequest(ztproto::ServiceKline, ztproto::SubOn, {"Ag(T+D).SGE"});
  kline.set_period(ztproto::Min15);
  std::vector<std::string> replies;
  for (ztsim::Simulator* sim : {first.get(), second.get(), other.get()}) {
    TestClient client;
    ASSERT_TRUE(client.Connect(sim->QuotePort()));
    ASSERT_TRUE(client.Send(1, ztproto::Msg_Request, kline));
    auto frame = client.ReadFrame();
    ASSERT_TRUE(frame);
    // Whole frames are compared, head included, so all three clients have to ask under the same
    // request id.
    replies.push_back(*frame);
    // After the close nothing trades, so the subscription stays silent.
    sim->Advance(1800);
    // The clock went from 16:00 to 16:30, after the 15:30 close and well before the evening
    // session at 20:00.
    EXPECT_TRUE(client.SilentFor(1, 300));
    const ztproto::Response status =
        Ask(client, 2, MakeRequest(ztproto::ServiceInstStatus, ztproto::SubNone, {"Ag(T+D).SGE"}));
    EXPECT_EQ(status.data(0).inststatus().statustype(), ztproto::TypeInst_Trade_End);
  }
  EXPECT_EQ(replies[0], replies[1]);
  EXPECT_NE(replies[0], replies[2]);
}

TEST(Quote, AlwaysOpenTradesAtAnyHour) {
  ztsim::SimOptions options = simtest::TestOptions("2026-03-07 03:00:00");  // a Saturday night
  options.alwaysOpen = true;
  auto sim = simtest::StartSim(options);
  TestClient client;
  ASSERT_TRUE(client.Connect(sim->QuotePort()));
  const ztproto::Response codes = Ask(client, 1, MakeRequest(ztproto::ServiceStaticCode, ztproto::SubNone, {"SGE"}));
  const ztproto::StaticCode& code = codes.data(0).staticcodes();
  // With the market open around the clock the trading day is the calendar date, even on a
  // Saturday.
  EXPECT_EQ(code.tradingday(), "20260307");
  // Two spans, so the client's single-span rule (which adds a day) does not apply.
  EXPECT_EQ(std::vector<int64_t>(code.tradetime().duration().begin(), code.tradetime().duration().end()),
            (std::vector<int64_t>{0, 1200, 1200, 2400}));
  ASSERT_TRUE(client.Send(2, ztproto::Msg_Request, MakeRequest(ztproto::ServiceDyna, ztproto::SubOn, {"au2702.SHFE"})));
  // The first answer is taken off the connection here, so that what is read after the clock moves
  // can only be a push.
  ASSERT_TRUE(client.ReadFor(2, ztproto::Msg_Response));
  sim->Advance(30);
  EXPECT_TRUE(client.ReadFor(2, ztproto::Msg_Response, 1000));
}

}  // namespace
