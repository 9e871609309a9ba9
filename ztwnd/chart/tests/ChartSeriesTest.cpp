// The chart windows' series helpers: the contract split and the merge of
// pushed rows, on K-lines and on minutes (whose 28 columns take the same
// road), and the refresh worker's throttle with a shortened pause.
#include "ztwnd/chart/ChartSeries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "protocol/quote.pb.h"
#include "ztwnd/chart/ChartRefreshThread.h"

namespace {

TEST(ChartSeries, SplitsAContractIdAtItsLastPoint) {
  // Both outputs start as "old", so the last two rows also show that an id without a point leaves
  // them untouched. Cutting "Au99.99.SGE" at its first point would give "Au99" and "99.SGE".
  const struct {
    const char* id;
    bool split;
    const char* code;
    const char* exchange;
  } cases[] = {
      {"Au(T+D).SGE", true, "Au(T+D)", "SGE"},
      {"Au99.99.SGE", true, "Au99.99", "SGE"},
      {"Au.", true, "Au", ""},
      {"AuTD", false, "old", "old"},
      {"", false, "old", "old"},
  };
  for (const auto& c : cases) {
    std::string code = "old";
    std::string exchange = "old";
    EXPECT_EQ(SplitContractId(c.id, code, exchange), c.split) << c.id;
    EXPECT_EQ(code, c.code) << c.id;
    EXPECT_EQ(exchange, c.exchange) << c.id;
  }
}

// A K-line row; every column carries a value derived from the time so a
// row's columns can be told apart after the merge.
struct Row {
  std::int64_t time;
  double close;
};

// Row {200, 2} becomes high 3, open 1.5, low 1, volume 2000, amount 200 and tick count 207, so a
// value merged into the wrong column or row changes the serialized bytes.
ztproto::QuoteKline Klines(const std::vector<Row>& rows) {
  ztproto::QuoteKline k;
  for (const Row& r : rows) {
    k.add_id(static_cast<std::uint64_t>(r.time));
    k.add_time(r.time);
    k.add_high(r.close + 1);
    k.add_open(r.close - 0.5);
    k.add_low(r.close - 1);
    k.add_close(r.close);
    k.add_volume(r.time * 10);
    k.add_amount(r.close * 100);
    k.add_tickcount(r.time + 7);
  }
  return k;
}

TEST(ChartSeries, MergeReplacesTheLastBarAppendsNewerAndDropsOlder) {
  const Row a{100, 1}, b{200, 2}, c{300, 3};
  // Pushed rows are taken in order against the current last bar, and merged counts replacements as
  // well as appends. Pushing 200 twice onto {100} appends it, then replaces it: the count is 2
  // while the series grows by one. A pushed 100 is dropped when the last bar is 200, even though a
  // bar of that time is held.
  const struct {
    const char* what;
    std::vector<Row> held;
    std::vector<Row> pushed;
    std::vector<Row> after;
    int merged;
  } cases[] = {
      {"same time replaces", {a, b}, {{200, 9}}, {a, {200, 9}}, 1},
      {"newer appended", {a, b}, {c}, {a, b, c}, 1},
      {"older dropped", {a, b}, {{150, 9}, {100, 9}}, {a, b}, 0},
      {"two newer both appended", {a}, {b, c}, {a, b, c}, 2},
      {"the last bar, then a new one", {a, b}, {{200, 8}, c}, {a, {200, 8}, c}, 2},
      {"a bar pushed twice stays one bar", {a}, {b, {200, 5}}, {a, {200, 5}}, 2},
      {"into nothing", {}, {a, b}, {a, b}, 2},
      {"nothing pushed", {a}, {}, {a}, 0},
  };
  for (const auto& t : cases) {
    ztproto::QuoteKline held = Klines(t.held);
    EXPECT_EQ(MergeSeriesRows(held, Klines(t.pushed)), t.merged) << t.what;
    EXPECT_EQ(held.SerializeAsString(), Klines(t.after).SerializeAsString()) << t.what;
  }
}

TEST(ChartSeries, ShortColumnsAreReadOnlyToTheShortest) {
  // A push whose TickCount and Amount columns stop after one row: only that
  // row is merged.
  ztproto::QuoteKline pushed = Klines({{300, 3}, {400, 4}});
  // Time still has two entries but these columns have one, so the shortest length is 1 and the row
  // of 300 is taken while 400 is ignored.
  pushed.mutable_tickcount()->RemoveLast();
  pushed.mutable_amount()->RemoveLast();
  ztproto::QuoteKline held = Klines({{100, 1}, {200, 2}});
  EXPECT_EQ(SeriesRows(pushed), 1);
  EXPECT_EQ(MergeSeriesRows(held, pushed), 1);
  EXPECT_EQ(held.SerializeAsString(), Klines({{100, 1}, {200, 2}, {300, 3}}).SerializeAsString());

  // A held series with a short column is cut to it before the merge, so
  // the columns stay aligned.
  held = Klines({{100, 1}, {200, 2}});
  // Volume now has one entry, so the row of 200 is lost from the held series and 300 follows 100
  // directly.
  held.mutable_volume()->RemoveLast();
  EXPECT_EQ(MergeSeriesRows(held, Klines({{300, 3}})), 1);
  EXPECT_EQ(held.SerializeAsString(), Klines({{100, 1}, {300, 3}}).SerializeAsString());

  // Without a Time column nothing is merged.
  ztproto::QuoteKline none;
  EXPECT_EQ(SeriesRows(none), 0);
  ztproto::QuoteDyna dyna;
  EXPECT_EQ(MergeSeriesRows(dyna, dyna), 0);
}

TEST(ChartSeries, MinutesTakeTheSameRoadOverAllTheirColumns) {
  auto minute = [](std::int64_t time, double price) {
    ztproto::QuoteMin m;
    const auto* d = m.GetDescriptor();
    // Filling through the descriptor covers a column added to the message without a change here.
    // The field index is added to the doubles and to the int64 columns other than Time, to tell
    // them apart: with price 2, a double column at index 3 holds 5. The last branch expects uint64
    // columns, as reflection refuses another type.
    for (int i = 0; i < d->field_count(); ++i) {
      const auto* f = d->field(i);
      if (f->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE) {
        m.GetReflection()->AddDouble(&m, f, price + i);
      } else if (f->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64) {
        m.GetReflection()->AddInt64(&m, f, f->name() == "Time" ? time : time + i);
      } else {
        m.GetReflection()->AddUInt64(&m, f, static_cast<std::uint64_t>(time));
      }
    }
    return m;
  };
  ztproto::QuoteMin held = minute(60, 1);
  held.MergeFrom(minute(120, 2));
  ztproto::QuoteMin pushed = minute(120, 5);
  pushed.MergeFrom(minute(180, 6));
  pushed.MergeFrom(minute(90, 7));
  // 120 replaces the last row, 180 is appended and 90 is older than 180, so two rows count as
  // merged and three are held.
  EXPECT_EQ(MergeSeriesRows(held, pushed), 2);
  ztproto::QuoteMin expected = minute(60, 1);
  expected.MergeFrom(minute(120, 5));
  expected.MergeFrom(minute(180, 6));
  EXPECT_EQ(held.SerializeAsString(), expected.SerializeAsString());
  EXPECT_EQ(SeriesRows(held), 3);
}

constexpr UINT kRefresh = WM_APP + 25;

class RefreshThreadTest : public zt_test::WindowTest {
 protected:
  void SetUp() override {
    window = zt_test::MakePopup({0, 0, 10, 10}, [this](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != kRefresh) return std::nullopt;
      // Runs on the test's own thread while messages are pumped, so the counter needs no lock.
      ++posts;
      return 0;
    });
  }
  void TearDown() override {
    // The pause is a static setting that outlives a test, so it is put back to the 5000 that the
    // stopping test expects.
    ChartRefreshThread::SetPauseMs(5000);
    zt_test::WindowTest::TearDown();
  }
  // Pumps the window's messages for a while.
  void Pump(std::chrono::milliseconds during) {
    const auto end = std::chrono::steady_clock::now() + during;
    while (std::chrono::steady_clock::now() < end) {
      zt::headless::RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  HWND window = nullptr;
  int posts = 0;
};

TEST_F(RefreshThreadTest, WakesDuringThePauseGiveExactlyOneMorePost) {
  ChartRefreshThread::SetPauseMs(300);
  ChartRefreshThread worker(kRefresh);
  worker.SetWindow(window);
  worker.Wake();
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return posts == 1;
  }));
  for (int i = 0; i < 5; ++i) worker.Wake();  // all inside the pause
  // Half the 300 ms pause: the wakes must not have produced a post yet.
  Pump(std::chrono::milliseconds(150));
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return posts == 2;
  }));
  // Longer than one pause, so a second deferred post would show up here.
  Pump(std::chrono::milliseconds(400));
  EXPECT_EQ(posts, 2);
}

TEST_F(RefreshThreadTest, StoppingDuringThePauseReturnsAtOnce) {
  auto worker = std::make_unique<ChartRefreshThread>(kRefresh);
  EXPECT_EQ(ChartRefreshThread::PauseMs(), 5000u);
  worker->SetWindow(window);
  worker->Wake();
  ASSERT_TRUE(zt_test::WaitUntil([&] {
    zt::headless::RunUntilIdle();
    return posts == 1;
  }));
  const auto start = std::chrono::steady_clock::now();
  // The worker is in its 5000 ms pause now, so a destructor that waited it out would exceed the
  // one-second limit.
  worker.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
