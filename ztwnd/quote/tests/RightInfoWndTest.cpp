// The right-hand info column against the in-process simulator and the real
// data centre: its subscriptions and their renewal after each static reply,
// the contract switch by the bus and what it tells the trade window, the
// ticks and the book it shows, the trading status, and bad replies. With a
// picture of the column for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ZTControls/ControlMessages.h"
#include "platform/base/SysTime.h"
#include "platform/base/testing/Picture.h"
#include "platform/headless/MessageSpy.h"
#include "protocol/msgid.pb.h"
#include "protocol/quote.pb.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/framework/StepManager.h"
#include "ztwnd/quote/RightInfoWnd.h"
#include "ztwnd/quote/tests/QuotePanelTesting.h"

namespace {

using ztproto::ServiceType;

// Takes calendar values as people write them (month 1 to 12, full year) and turns them into the
// offsets std::tm wants. mktime reads them in the time zone of the process, so expected times
// built here depend on the zone the test runs in.
std::int64_t Local(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = 0;
  return std::mktime(&t);
}

// Wraps a quote reply in its two layers: the inner Response is serialized into the body bytes of
// the outer BaseMsg, so the two are parsed separately. The request id in the head is left unset;
// Push fills it in, and without it the column could not match the reply to a subscription.
ztproto::BaseMsg Envelope(ServiceType service, const std::vector<ztproto::QuoteData>& data,
                          ztproto::EnumMsgID id = ztproto::Msg_Response) {
  ztproto::Response rsp;
  rsp.set_result(ztproto::ErrServiceOK);
  rsp.set_service(service);
  for (const ztproto::QuoteData& d : data) *rsp.add_data() = d;
  ztproto::BaseMsg msg;
  msg.mutable_head()->set_msgid(id);
  // The partial form does not insist on required fields, so tests can send data that fills in only
  // what they need.
  rsp.SerializePartialToString(msg.mutable_body()->mutable_msgdata());
  return msg;
}

// The quote requests the simulator received from `from` on.
struct Seen {
  ServiceType service;
  ztproto::SubType sub;
  std::string obj;
};
// `from` is a journal length noted earlier, which cuts off requests made before the step under
// test.
std::vector<Seen> Requests(ztsim::Simulator& sim, size_t from) {
  std::vector<Seen> out;
  const auto journal = sim.QuoteRequests();
  for (size_t i = from; i < journal.size(); ++i) {
    const auto& r = journal[i].request;
    // Only the first object of a request is kept, so one that names several counts once, under
    // that first name.
    out.push_back({r.service(), r.sub(), r.objs_size() > 0 ? r.objs(0) : std::string()});
  }
  return out;
}
// An empty id counts every one: cancels go out under the request id alone.
int CountOf(const std::vector<Seen>& seen, ServiceType service, ztproto::SubType sub, const std::string& obj = {}) {
  int n = 0;
  for (const Seen& s : seen) n += s.service == service && s.sub == sub && (obj.empty() || s.obj == obj);
  return n;
}

// Fixture that runs the column against a seeded simulator and a fixed clock. The simulator must be
// up before the column is created, and each test calls Make itself, so it can note the length of
// the request journal first. What the column tells the trade window collects in trade_, in order.
class RightInfoTest : public zt_quote_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(session.StartSimulator([](ztsim::SimOptions& o) {
      o.seed = 7;
      o.startLocal = "2026-03-03 14:00:00";
    }));
    // The trade window, as it will register.
    CCmdCenter::getInstance()->Register("TradeSysWnd", [this](std::string, std::string params) {
      trade_.push_back(params);
      return true;
    });
    // The same moment as the simulator's start. The status text depends on the current time, so
    // with the real clock the status checks would change with the hour of the run.
    zt::SetFixedSystemClock(std::chrono::system_clock::from_time_t(Local(2026, 3, 3, 14, 0)));
  }
  // The fixed clock and the bus registration outlive the fixture, and the registered handler holds
  // `this`. Both must go here, or a later test would see a frozen clock or a call into a destroyed
  // object.
  void TearDown() override {
    zt::SetFixedSystemClock(std::nullopt);
    CCmdCenter::getInstance()->UnRegister("TradeSysWnd");
    PanelTest::TearDown();
  }
  void Make() {
    Host({0, 0, 300, 660});
    column_ = std::make_unique<CRightInfoWnd>();
    ASSERT_TRUE(column_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 660),
                                CWnd::FromHandle(host_), 1005));
  }
  std::string Obj() {
    // The result of GetString is not looked at, so a missing variable and an empty one both come
    // back as an empty string.
    std::string obj;
    column_->GetQuoteWnd()->GetCalculator()->GetString("Obj", obj);
    return obj;
  }
  // The column showing the contract's static data, snapshot, book and ticks.
  bool Shows(const std::string& obj) {
    std::shared_ptr<lua_calculator> calc = column_->GetQuoteWnd()->GetCalculator();
    // The row count is compared for equality, so this turns false again once further ticks are
    // appended. Use it to wait for the first full answer after a switch, not to check a later
    // state.
    return Obj() == obj && calc->Has("LastPrice") && calc->Has("BuyPrice1") &&
           column_->GetTickWnd()->GetRows().size() == CRightInfoWnd::kTickCount;
  }
  // A reply as the column's subscription of the service gets it.
  void Push(ztproto::BaseMsg msg, ServiceType service, int shift = 0) {
    // The id is looked up at each push because the column renews its subscriptions and the id may
    // have changed. A nonzero shift makes the reply look like the answer to some other request.
    msg.mutable_head()->set_reqid(static_cast<std::uint64_t>(column_->GetReqId(service) + shift));
    // The queue belongs to the column and is handed out as a weak pointer, so the column must
    // still exist here.
    column_->GetReplyQueue().lock()->Push(msg);
    // SendMessage returns only after the handler has run, so a test can check the result on its
    // next line without pumping messages.
    column_->SendMessage(WM_ZT_UPDATEDATA, 0, 1);
  }

  std::unique_ptr<CRightInfoWnd> column_;
  std::vector<std::string> trade_;
};

TEST_F(RightInfoTest, SubscribesTheFirstWatchedContractAndRenewsAfterTheStaticReply) {
  // Noted before Make, since the column already sends requests while it is being created.
  const size_t before = session.Sim().QuoteRequests().size();
  Make();
  EXPECT_EQ(column_->GetCurObj(), "Au(T+D).SGE");
  ASSERT_TRUE(session.PassUntil([&] { return Shows("Au(T+D).SGE"); }));
  const std::vector<Seen> seen = Requests(session.Sim(), before);
  EXPECT_GE(CountOf(seen, ztproto::ServiceStaticCode, ztproto::SubOn, "SGE"), 1);
  // Asked once at creation and again after the static reply.
  for (ServiceType s : {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick}) {
    // On at creation, then off and on again after the static reply: two starts and one cancel
    // leave a single open subscription for each service.
    EXPECT_EQ(CountOf(seen, s, ztproto::SubOn, "Au(T+D).SGE"), 2) << s;
    EXPECT_EQ(CountOf(seen, s, ztproto::SubOff), 1) << s;
  }
  const auto journal = session.Sim().QuoteRequests();
  for (size_t i = before; i < journal.size(); ++i) {
    const ztproto::Request& r = journal[i].request;
    // Both tick requests, the first and the renewed one, must ask for the same range.
    if (r.service() != ztproto::ServiceTick || r.sub() != ztproto::SubOn) continue;
    EXPECT_EQ(r.start(), -1);
    EXPECT_EQ(r.count(), 30);
  }

  // The newest tick's volume is the panel's NowVolume.
  std::int64_t now = 0;
  EXPECT_TRUE(column_->GetQuoteWnd()->GetCalculator()->GetInt64("NowVolume", now));
  EXPECT_GT(now, 0);
  EXPECT_TRUE(trade_.empty()) << "the first contract is not announced";
}

TEST_F(RightInfoTest, TheBusSwitchesTheContractAndTellsTheTradeWindow) {
  Make();
  ASSERT_TRUE(session.PassUntil([&] { return Shows("Au(T+D).SGE"); }));
  // The spy starts once the first contract is fully shown, so the messages of that first load are
  // not among those it records.
  zt::headless::MessageSpy spy({column_->m_hWnd});
  spy.Only({WM_ZT_UPDATEDATA});
  CCmdCenter& bus = *CCmdCenter::getInstance();
  EXPECT_FALSE(bus.SendCmdToWnd("rightinfoWnd?Obj=au(t+d).SGE")) << "the same contract in other case";
  EXPECT_FALSE(bus.SendCmdToWnd("rightinfoWnd?Obj="));
  EXPECT_FALSE(bus.SendCmdToWnd("rightinfoWnd?Other=Ag(T+D).SGE"));
  // Called directly on the column, because the bus would not route a command for another window
  // name to it.
  EXPECT_FALSE(column_->GetMsgFromCenter("klineWnd", "Obj=Ag(T+D).SGE"));
  EXPECT_TRUE(trade_.empty());

  const size_t before = session.Sim().QuoteRequests().size();
  EXPECT_TRUE(bus.SendCmdToWnd("rightinfoWnd?Obj=Ag(T+D).SGE"));
  EXPECT_EQ(column_->GetCurObj(), "Ag(T+D).SGE");
  // Checked before any waiting: the announcement goes out during the command itself, ahead of the
  // new contract's data. Comparing the whole list also proves that it is sent once and that the
  // refused commands above sent nothing.
  EXPECT_EQ(trade_, std::vector<std::string>{"Event=tradeUpdtaeQutoItem&Obj=Ag(T+D).SGE&Wnd=trade"});
  ASSERT_TRUE(session.PassUntil([&] { return Shows("Ag(T+D).SGE"); }));
  // The exchange's static codes are cached by now: the data centre answers
  // them at once, and the quotes follow that answer.
  const std::vector<zt::headless::SpiedMessage> posted = spy.Messages();
  EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [](const auto& m) { return m.lParam == 2; }));
  const std::vector<Seen> seen = Requests(session.Sim(), before);
  for (ServiceType s : {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick}) {
    // One cancel for the old contract and one start for the new. Unlike at creation there is no
    // second round, because the quotes are asked for only after the static answer.
    EXPECT_EQ(CountOf(seen, s, ztproto::SubOff), 1) << s;
    EXPECT_EQ(CountOf(seen, s, ztproto::SubOn, "Ag(T+D).SGE"), 1) << s;
  }

  // Destroyed: the four subscriptions end, later pushes go nowhere.
  const size_t open = session.Sim().QuoteRequests().size();
  column_->DestroyWindow();
  // Four cancels: the static codes, the snapshot, the book and the ticks.
  ASSERT_TRUE(session.PassUntil([&] { return session.Sim().QuoteRequests().size() >= open + 4; }));
  const std::vector<Seen> ended = Requests(session.Sim(), open);
  EXPECT_EQ(CountOf(ended, ztproto::ServiceStaticCode, ztproto::SubOff), 1);
  for (ServiceType s : {ztproto::ServiceDyna, ztproto::ServiceMmp, ztproto::ServiceTick}) {
    EXPECT_EQ(CountOf(ended, s, ztproto::SubOff), 1) << s;
  }
  // DestroyWindow ends the window but not the C++ object, so the queue is still alive and can show
  // that nothing more was put in it.
  std::weak_ptr<MsgQueue> queue = column_->GetReplyQueue();
  session.Sim().Advance(30);
  ASSERT_TRUE(session.Drain());
  EXPECT_TRUE(queue.lock()->Empty());
  column_.reset();
  // Expiry right after the reset proves that nobody else, the data centre included, keeps the
  // queue alive.
  EXPECT_TRUE(queue.expired());
}

TEST_F(RightInfoTest, TheTickPageButtonGoesToPageNine) {
  Make();
  column_->SendMessage(WM_ZTBUTTON_DOWN, 0, CRightInfoWnd::kTickPageBtnId);
  // No reply is waited for: the button needs only the current contract's id, which the column has
  // from its creation.
  const STEP_CONF step = AfxGetStepManager().GetCurrentStep();
  EXPECT_EQ(step.m_PageType, STEP_PAGE_DEAL_DETAIL);
  EXPECT_EQ(std::wstring(step.m_strContract.GetString()), L"Au(T+D).SGE");
}

// Replies the column cannot use change nothing, and a contract the static
// reply does not list empties the panel's static values but is still
// subscribed.
TEST_F(RightInfoTest, BadRepliesAreDropped) {
  Make();
  ASSERT_TRUE(session.PassUntil([&] { return Shows("Au(T+D).SGE"); }));
  const std::shared_ptr<lua_calculator> shown = column_->GetQuoteWnd()->GetCalculator();
  double last = 0;
  shown->GetDouble("LastPrice", last);
  ztproto::QuoteData dyna;
  dyna.set_obj("Au(T+D).SGE");
  // A price of 1 serves as a marker: if a reply carrying it were used, LastPrice would change to
  // 1.
  dyna.mutable_dynas()->add_lastprice(1);
  // Each of the four replies is unusable in its own way: the wrong message kind, no data, a
  // foreign request id, and a body that does not parse.
  Push(Envelope(ztproto::ServiceDyna, {dyna}, ztproto::Msg_PushData), ztproto::ServiceDyna);
  Push(Envelope(ztproto::ServiceDyna, {}), ztproto::ServiceDyna);
  Push(Envelope(ztproto::ServiceDyna, {dyna}), ztproto::ServiceDyna, 1000);  // another request's
  ztproto::BaseMsg garbled = Envelope(ztproto::ServiceDyna, {dyna});
  // Only the inner bytes are spoiled. The head still carries the right request id, so the reply
  // gets past the matching and has to be dropped at parsing.
  garbled.mutable_body()->set_msgdata("\xff\xff\xff");
  Push(garbled, ztproto::ServiceDyna);
  double after = 0;
  // The calculator is fetched again instead of reusing `shown`, so that one replaced in the
  // meantime would be noticed.
  column_->GetQuoteWnd()->GetCalculator()->GetDouble("LastPrice", after);
  EXPECT_EQ(after, last);

  // Ticks whose columns are shorter than their ids: read to the shortest.
  ztproto::QuoteData ticks;
  ticks.set_obj("Au(T+D).SGE");
  for (int i = 0; i < 3; ++i) ticks.mutable_ticks()->add_id(i);
  ticks.mutable_ticks()->add_time(1);
  ticks.mutable_ticks()->add_time(2);
  ticks.mutable_ticks()->add_price(560);
  ticks.mutable_ticks()->add_price(561);
  ticks.mutable_ticks()->add_volume(4);
  ticks.mutable_ticks()->add_volume(5);
  Push(Envelope(ztproto::ServiceTick, {ticks}), ztproto::ServiceTick);
  // Three ids but two times, prices and volumes give two rows, added to those already listed.
  // NowVolume then takes the volume of the last complete tick, 5.
  EXPECT_EQ(column_->GetTickWnd()->GetRows().size(), CRightInfoWnd::kTickCount + 2);
  std::int64_t now = 0;
  column_->GetQuoteWnd()->GetCalculator()->GetInt64("NowVolume", now);
  EXPECT_EQ(now, 5);

  // A book missing its third level ends at the second.
  ztproto::QuoteData book;
  book.set_obj("Au(T+D).SGE");
  ztproto::QuoteMmp& m = *book.mutable_mmps();
  m.add_buyprice1(560);
  // Levels 1, 2 and 4 are filled, so reading stops at the gap and 557 is never shown. Volumes end
  // on their own: level 2 has a price but no volume.
  m.add_buyprice2(559);
  m.add_buyprice4(557);
  m.add_buyvolume1(1);
  Push(Envelope(ztproto::ServiceMmp, {book}), ztproto::ServiceMmp);
  std::shared_ptr<lua_calculator> calc = column_->GetQuoteWnd()->GetCalculator();
  EXPECT_TRUE(calc->Has("BuyPrice2"));
  EXPECT_FALSE(calc->Has("BuyPrice3"));
  EXPECT_FALSE(calc->Has("BuyPrice4"));
  EXPECT_FALSE(calc->Has("BuyVolume2"));
  EXPECT_FALSE(calc->Has("SellPrice1"));

  // A static reply without the contract, with odd trading times.
  const size_t before = session.Sim().QuoteRequests().size();
  ztproto::QuoteData codes;
  codes.set_obj("SGE");
  ztproto::StaticCode& sc = *codes.mutable_staticcodes();
  sc.set_exchangeid("SGE");
  sc.set_tradingday("20260303");
  sc.mutable_tradetime()->set_timezone(8);
  // One value alone makes no start and end pair, so the status checked below falls back to a dash.
  sc.mutable_tradetime()->add_duration(900);
  ztproto::InstrumentInfo& other = *sc.add_instruments();
  other.set_instrumentid("Ag(T+D)");
  other.set_instrumentname("白银延期");
  Push(Envelope(ztproto::ServiceStaticCode, {codes}), ztproto::ServiceStaticCode);
  // The reply lists only Ag(T+D), so the current contract is not found and its static values go
  // blank. Setting them also starts the tick list over.
  EXPECT_EQ(Obj(), "");
  EXPECT_TRUE(column_->GetTickWnd()->GetRows().empty());
  const std::wstring status(column_->GetQuoteWnd()->GetStatusButton()->GetButtonText().GetString());
  EXPECT_EQ(status.substr(0, 2), L"-\t");
  // The subscription is still renewed for the contract that was not listed, so its quotes can keep
  // coming.
  ASSERT_TRUE(session.PassUntil([&] {
    return CountOf(Requests(session.Sim(), before), ztproto::ServiceTick, ztproto::SubOn, "Au(T+D).SGE") == 1;
  }));
}

TEST(RightInfoStatus, TradingPeriodValues) {
  // The number reads as hours times 100 plus minutes, so 900 is 09:00 and 230 is 02:30. A minus
  // sign moves it to the calendar day before: -2130 with 20160128 is 21:30 on the 27th. 2400 rolls
  // over to midnight of the 29th.
  EXPECT_EQ(CRightInfoWnd::GetTimeFromTimeInt(900, "20160128"), Local(2016, 1, 28, 9, 0));
  EXPECT_EQ(CRightInfoWnd::GetTimeFromTimeInt(-2000, "20160128"), Local(2016, 1, 27, 20, 0));
  EXPECT_EQ(CRightInfoWnd::GetTimeFromTimeInt(-2130, "20160128"), Local(2016, 1, 27, 21, 30));
  EXPECT_EQ(CRightInfoWnd::GetTimeFromTimeInt(2400, "20160128"), Local(2016, 1, 29, 0, 0));
  EXPECT_EQ(CRightInfoWnd::GetTimeFromTimeInt(230, "20160131"), Local(2016, 1, 31, 2, 30));
}

TEST(RightInfoStatus, TheStatusByTheTradingTimes) {
  ztproto::TradeTime sge;
  sge.set_timezone(8);
  // Values pair up as start and end: 20:00 on the evening before to 02:30, 09:00 to 11:30, and
  // 13:30 to 15:30.
  for (int v : {-2000, 230, 900, 1130, 1330, 1530}) sge.add_duration(v);
  ztproto::TradeTime single;
  single.set_timezone(8);
  // A lone period counts on the day after the trading day. For 20160128 it runs from 09:00 to
  // 15:00 on the 29th, so 10:00 on the 29th is trading and 10:00 on the 28th is not.
  single.add_duration(900);
  single.add_duration(1500);
  ztproto::TradeTime odd = single;
  // A third value leaves an end missing, and the whole set is then refused rather than read up to
  // its last full pair.
  odd.add_duration(1600);
  const ztproto::TradeTime none;
  // Two snapshot times for moments outside every period. With the sge times and now at 19:00, a
  // snapshot of 18:00 gives 即将交易 and one of 16:00 gives 休市中, so the snapshot decides there and not
  // the clock.
  const std::int64_t at1800 = Local(2016, 1, 28, 18, 0);
  const std::int64_t at1600 = Local(2016, 1, 28, 16, 0);
  const struct {
    const ztproto::TradeTime* times;
    // Must be eight digits. A day that is too short, has a letter O in place of a zero, or is
    // empty gives a dash even at a time that would otherwise count as trading.
    const char* day;
    std::int64_t snapshot;
    std::int64_t now;
    const wchar_t* status;
  } cases[] = {
      {&sge, "20160128", at1800, Local(2016, 1, 27, 21, 0), L"交易中"},
      {&sge, "20160128", at1800, Local(2016, 1, 28, 15, 30), L"交易中"},  // ends count
      {&sge, "20160128", at1800, Local(2016, 1, 28, 19, 0), L"即将交易"},
      {&sge, "20160128", at1600, Local(2016, 1, 28, 19, 0), L"休市中"},
      {&sge, "20160128", at1800, Local(2016, 1, 28, 12, 0), L"即将交易"},   // by the snapshot, as the panel shows it
      {&single, "20160128", at1800, Local(2016, 1, 29, 10, 0), L"交易中"},  // the day after the trading day
      {&single, "20160128", at1800, Local(2016, 1, 28, 10, 0), L"休市中"},
      {&odd, "20160128", at1800, Local(2016, 1, 28, 10, 0), L"-"},
      {&none, "20160128", at1800, Local(2016, 1, 28, 10, 0), L"-"},
      {&sge, "2016012", at1800, Local(2016, 1, 27, 21, 0), L"-"},
      {&sge, "2016O128", at1800, Local(2016, 1, 27, 21, 0), L"-"},
      {&sge, "", at1800, Local(2016, 1, 27, 21, 0), L"-"},
  };
  for (const auto& c : cases) {
    const std::wstring text = CRightInfoWnd::GetTradeStatusText(*c.times, c.day, c.snapshot, c.now);
    // Only the part before the tab is compared; the time after it is covered by the two checks
    // below.
    EXPECT_EQ(text.substr(0, text.find(L'\t')), c.status) << c.day << " " << c.now;
  }
  EXPECT_EQ(CRightInfoWnd::GetTradeStatusText(sge, "20160128", at1800, at1800), L"即将交易\t01/28 18:00:00");
  // A snapshot of 0 is still formatted, as the start of the Unix epoch eight hours ahead of UTC,
  // although `none` sets no time zone.
  EXPECT_EQ(CRightInfoWnd::GetTradeStatusText(none, "", 0, 0), L"-\t01/01 08:00:00") << "before any snapshot";
}

TEST_F(RightInfoTest, Picture) {
  Make();
  ASSERT_TRUE(session.PassUntil([&] { return Shows("Au(T+D).SGE"); }));
  // Invalidate followed by UpdateWindow paints at once, so the picture is taken of the data just
  // waited for.
  column_->Invalidate();
  column_->UpdateWindow();
  // Three characters and the tab. The time after them is left out, as it moves with the
  // simulator's snapshots.
  EXPECT_EQ(std::wstring(column_->GetQuoteWnd()->GetStatusButton()->GetButtonText().GetString()).substr(0, 4),
            L"交易中\t");
  EXPECT_TRUE(zt_test::MatchesPicture(host_, "right_info", {2, 80}));
}

}  // namespace
