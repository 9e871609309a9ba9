// The session a time-share chart derives from static codes, and the merge
// of minute pushes into the stored day.
#include "ztwnd/chart/QuoteMinSession.h"

#include <gtest/gtest.h>

#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt_chart_test::LocalTime;

// Checks the plain functions behind the time-share chart on hand-built messages, with no window or
// simulator. Statics makes a static code whose durations SessionTimes turns into local times;
// these times feed SessionLength, which gives the minutes of one or two days, and their first
// entry is where the axis labels start. Day makes a stored day or a push for MergeMinutes, which
// returns the merged day as a new object, or null when the push has no minutes.
ztproto::StaticCode Statics(const std::string& exchange, std::initializer_list<std::int64_t> durations,
                            const std::string& day = "20260302") {
  ztproto::StaticCode statics;
  statics.set_exchangeid(exchange);
  statics.set_tradingday(day);
  for (std::int64_t d : durations) statics.mutable_tradetime()->add_duration(d);
  return statics;
}

TEST(QuoteMinSessionTest, TradingTimesBecomeLocalTimesOfTheTradingDay) {
  const int day = 20260302;
  const struct {
    // A clock time as an HHMM number, not a count of minutes: 1530 is 15:30. A minus sign puts it
    // on the calendar day before, so -2130 with day 20260302 is 21:30 on 1 March.
    std::int64_t duration;
    std::int64_t expected;
  } cases[] = {
      {-2100, LocalTime(2026, 3, 1, 21, 0)},                                        // the evening before
      {-2130, LocalTime(2026, 3, 1, 21, 30)}, {2400, LocalTime(2026, 3, 3, 0, 0)},  // the midnight ending the day
      {900, LocalTime(2026, 3, 2, 9, 0)},     {1530, LocalTime(2026, 3, 2, 15, 30)},
  };
  for (const auto& c : cases) EXPECT_EQ(DurationToTime(c.duration, day), c.expected) << c.duration;
}

TEST(QuoteMinSessionTest, SessionTimesOfTheStaticCode) {
  // A single session is announced on the day before it trades.
  EXPECT_EQ(SessionTimes(Statics("GOLD", {900, 1500})),
            (std::vector<std::int64_t>{LocalTime(2026, 3, 3, 9, 0), LocalTime(2026, 3, 3, 15, 0)}));
  // With more than one pair nothing is moved a day on: -2000 stays on the evening before the
  // trading day.
  EXPECT_EQ(SessionTimes(Statics("SGE", {-2000, 230, 900, 1130}))->front(), LocalTime(2026, 3, 1, 20, 0));
  EXPECT_EQ(SessionTimes(Statics("SGE", {-2000, 230, 900})), std::nullopt);  // odd
  // Seven digits, nine digits, a letter O in place of a zero, and nothing at all. The third has
  // the right length, so a check of the length alone would let it through.
  for (const char* day : {"2026032", "202603021", "2026O302", ""}) {
    EXPECT_EQ(SessionTimes(Statics("SGE", {900, 1130}, day)), std::nullopt) << day;
  }
  // No trading times is a valid answer, an empty list, and differs from the nullopt of malformed
  // input.
  EXPECT_EQ(SessionTimes(Statics("SGE", {})), std::vector<std::int64_t>{});
}

class QuoteMinSessionLength : public zt_chart_test::ChartTest {};

TEST_F(QuoteMinSessionLength, FromPairsConfigurationAndTheCloseSlot) {
  // Takes the value out of the optional unchecked, so the lists below must have an even number of
  // times and a well-formed day.
  const auto times = [](const ztproto::StaticCode& s) { return *SessionTimes(s); };
  // 20:00 to 02:30 is 390 minutes, 09:00 to 11:30 is 150 and 13:30 to 15:30 is 120, 660 in all.
  const auto sge = times(Statics("SGE", {-2000, 230, 900, 1130, 1330, 1530}));
  // The pairs add up to 150 + 75 + 60 + 90 = 375 minutes. The expected 376 has one more slot for
  // the close, and two days have it twice, 752.
  const auto czce = times(Statics("CZCE", {-2100, -2330, 900, 1015, 1030, 1130, 1330, 1500}));
  const auto allDay = times(Statics("SHFE", {0, 1200, 1200, 2400}));
  const struct {
    const char* exchange;
    const char* contract;
    std::vector<std::int64_t> times;
    // 0 is one day, 1 is two days, which doubles the length.
    int dayMode;
    int expected;
  } cases[] = {
      {"SGE", "Au(T+D).SGE", sge, 0, 660},      {"SGE", "Au(T+D).SGE", sge, 1, 1320},
      {"SHFE", "au2702.SHFE", sge, 0, 555},  // futurestradetimes.json, not the pairs
      {"SHFE", "au2702.SHFE", sge, 1, 1110},    {"SHFE", "cu9999.SHFE", sge, 0, 0},  // not configured
      {"SHFE", "au2702.SHFE", allDay, 0, 1440},  // a market open all day: its own hours
      {"SHFE", "au2702.SHFE", allDay, 1, 2880}, {"CZCE", "SR609.CZCE", czce, 0, 376},
      {"CZCE", "SR609.CZCE", czce, 1, 752},     {"SGE", "Au(T+D).SGE", {}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SessionLength(c.exchange, c.contract, c.times, c.dayMode), c.expected) << c.contract << " " << c.dayMode;
  }
}

// A day-only contract (09:00 to 15:00, 225 minutes, one day or two) is
// labelled from the start the window stores for it, its first session.
TEST_F(QuoteMinSessionLength, DayOnlyAxisStartsAtTheFirstSession) {
  // The pairs give 75 + 60 + 90 = 225 minutes with the breaks left out, so 11:30 and 13:30 share
  // slot 135 and 14:00 falls on slot 165.
  ztproto::StaticCode statics = Statics("SHFE", {900, 1015, 1030, 1130, 1330, 1500});
  const std::vector<std::int64_t> times = *SessionTimes(statics);
  for (int dayMode : {0, 1}) {
    const int mins = 225 * (dayMode + 1);
    std::string labels;
    for (const TimeAxisLabel& label : IntradayAxisLabels(mins, times.front(), 1000)) {
      labels += std::to_string(label.slot) + " " + label.text + ",";
    }
    // The second day starts at slot 225, so its labels are the first day's moved on by 225: 75
    // becomes 300 and 135 becomes 360. Its 09:00 stands where the first day's 15:00 would be, and
    // 14:00 is left out.
    EXPECT_EQ(labels, dayMode == 0 ? "0 09:00,75 10:15/10:30,135 11:30/13:30,165 14:00,225 15:00,"
                                   : "0 09:00,75 10:15/10:30,135 11:30/13:30,225 09:00,300 10:15/10:30,"
                                     "360 11:30/13:30,450 15:00,");
  }
}

// Minutes from `first` on, every column filled from the minute's number.
ztproto::QuoteData Day(std::initializer_list<std::int64_t> times) {
  ztproto::QuoteData data;
  data.set_obj("Au(T+D).SGE");
  ztproto::QuoteMin& m = *data.mutable_mins();
  for (std::int64_t t : times) {
    // For times under 1000 the price equals the time, so minute 120 has price 120 and a check can
    // tell which minute a value came from.
    const double v = static_cast<double>(t % 1000);
    m.add_id(static_cast<std::uint64_t>(m.id_size()));
    m.add_time(t);
    m.add_price(v);
    m.add_volume(t);
    m.add_amount(v * 10);
    m.add_tickcount(1);
    // The loops fill the remaining price and volume columns, so all 28 have the same length; a
    // shorter one would cut the day in a merge.
    for (auto* p : {m.mutable_buyprice1(), m.mutable_buyprice2(), m.mutable_buyprice3(), m.mutable_buyprice4(),
                    m.mutable_buyprice5(), m.mutable_sellprice1(), m.mutable_sellprice2(), m.mutable_sellprice3(),
                    m.mutable_sellprice4(), m.mutable_sellprice5()}) {
      p->Add(v);
    }
    for (auto* p : {m.mutable_buyvolume1(), m.mutable_buyvolume2(), m.mutable_buyvolume3(), m.mutable_buyvolume4(),
                    m.mutable_buyvolume5(), m.mutable_sellvolume1(), m.mutable_sellvolume2(), m.mutable_sellvolume3(),
                    m.mutable_sellvolume4(), m.mutable_sellvolume5(), m.mutable_inner(), m.mutable_outter()}) {
      p->Add(t);
    }
  }
  return data;
}

std::vector<std::int64_t> Times(const ztproto::QuoteData& d) {
  return {d.mins().time().begin(), d.mins().time().end()};
}

TEST(QuoteMinMergeTest, SameTimeReplacesNewerAppendsOlderIsDropped) {
  const ztproto::QuoteData stored = Day({60, 120, 180});
  // The last case shows that an old minute is skipped without ending the merge: 60 is dropped, yet
  // 300 behind it is still appended.
  const struct {
    const char* name;
    ztproto::QuoteData push;
    std::vector<std::int64_t> times;
  } cases[] = {
      {"same time", Day({180}), {60, 120, 180}},
      {"newer", Day({240}), {60, 120, 180, 240}},
      {"older", Day({120}), {60, 120, 180}},
      {"same and two newer", Day({180, 240, 300}), {60, 120, 180, 240, 300}},
      {"older among newer", Day({240, 60, 300}), {60, 120, 180, 240, 300}},
  };
  for (const auto& c : cases) {
    std::shared_ptr<ztproto::QuoteData> merged = MergeMinutes(stored, c.push);
    ASSERT_NE(merged, nullptr) << c.name;
    EXPECT_EQ(Times(*merged), c.times) << c.name;
    EXPECT_EQ(MinuteCount(merged->mins()), static_cast<int>(c.times.size())) << c.name;
  }

  // A replacing minute takes every one of the 28 columns.
  ztproto::QuoteData push = Day({180});
  push.mutable_mins()->set_id(0, 77);
  push.mutable_mins()->set_price(0, 401.5);
  push.mutable_mins()->set_sellvolume5(0, 9);
  push.mutable_mins()->set_outter(0, 12);
  // Copied by value, because the shared pointer returned by MergeMinutes is gone at the end of
  // this statement and a reference into it would dangle.
  const ztproto::QuoteMin merged = MergeMinutes(stored, push)->mins();
  EXPECT_EQ(merged.id(2), 77u);
  EXPECT_EQ(merged.price(2), 401.5);
  EXPECT_EQ(merged.sellvolume5(2), 9);
  EXPECT_EQ(merged.outter(2), 12);
  // The minute before the replaced one keeps the price Day gave it.
  EXPECT_EQ(merged.price(1), 120);
}

TEST(QuoteMinMergeTest, ShortColumnsAndMissingMinutes) {
  // A push whose prices stop early is read only as far as they go.
  ztproto::QuoteData push = Day({240, 300});
  // Two times but one price are left, so only minute 240 is complete and 300 is not taken.
  push.mutable_mins()->mutable_price()->RemoveLast();
  EXPECT_EQ(Times(*MergeMinutes(Day({60}), push)), (std::vector<std::int64_t>{60, 240}));

  // A stored day with a short column is cut to it before the merge.
  ztproto::QuoteData stored = Day({60, 120});
  // Minute 120 loses its last column and is dropped, leaving 60 for the merge to append 180 to.
  // All columns end with two entries again.
  stored.mutable_mins()->mutable_outter()->RemoveLast();
  std::shared_ptr<ztproto::QuoteData> merged = MergeMinutes(stored, Day({180}));
  EXPECT_EQ(Times(*merged), (std::vector<std::int64_t>{60, 180}));
  EXPECT_EQ(merged->mins().outter_size(), 2);

  ztproto::QuoteData none;
  none.set_obj("Au(T+D).SGE");
  EXPECT_EQ(MergeMinutes(Day({60}), none), nullptr);                                            // nothing to merge
  EXPECT_EQ(Times(*MergeMinutes(none, Day({60, 120}))), (std::vector<std::int64_t>{60, 120}));  // taken whole
  // Unlike none, this day has its minutes message set, with nothing in it; as the stored side both
  // give way to the push.
  ztproto::QuoteData empty = none;
  empty.mutable_mins();
  EXPECT_EQ(Times(*MergeMinutes(empty, Day({60, 120}))), (std::vector<std::int64_t>{60, 120}));
}

}  // namespace
