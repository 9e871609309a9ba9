// The chart data context: its values when made, and its three slots, whose
// copies outlive a replacement while another thread keeps storing.
#include "ztwnd/chartdraw/DrawContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "protocol/quote.pb.h"
#include "ztwnd/infolayout/LuaCalculator.h"

namespace {

// The single close value works as a serial number: it tells a later reader which store a copy came
// from. The result is typed as the base Message because that is what the slots take and hand back.
std::shared_ptr<google::protobuf::Message> Kline(double close) {
  auto k = std::make_shared<ztproto::QuoteKline>();
  k->add_close(close);
  return k;
}

// The downcast is unchecked, so this suits just the messages made by Kline(). The pointer must not
// be null, and close(0) needs the one entry that Kline() adds.
double CloseOf(const std::shared_ptr<google::protobuf::Message>& m) {
  return static_cast<const ztproto::QuoteKline&>(*m).close(0);
}

TEST(DrawContext, StartsWithTheViewOfNoSeries) {
  DrawContext c(DrawContext::kKlineMain);
  EXPECT_EQ(c.m_DataType, DrawContext::kKlineMain);
  EXPECT_EQ(c.m_bUpdated, 0);
  EXPECT_EQ(c.m_View.m_nPeriod, 9);
  EXPECT_EQ(c.m_View.m_nSessionMins, -1);
  EXPECT_EQ(c.m_nUnit, 1);
  for (double v : {c.m_View.m_dTopPrice, c.m_View.m_dBottomPrice, c.m_View.m_dBarPitch, c.m_View.m_dBasePrice}) {
    EXPECT_EQ(v, 0.0);
  }
  for (std::int64_t v :
       {std::int64_t{c.m_View.m_nShowCount}, std::int64_t{c.m_View.m_nOffset}, c.m_View.m_nTotal, c.m_View.m_nStartTime,
        std::int64_t{c.m_View.m_nDayMode}, std::int64_t{c.m_View.m_nCrossIndex}, std::int64_t{c.m_View.m_nFirstSlot},
        std::int64_t{c.m_View.m_nSlotBase}, std::int64_t{c.m_LabelType}}) {
    EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(c.m_CrossX + c.m_CrossY + c.m_LabelX + c.m_LabelY, 0.0f);
  // OR-ing the four edges gives 0 only when all four are 0; a negative edge would show up as well.
  EXPECT_EQ(c.m_LabelRect.left | c.m_LabelRect.top | c.m_LabelRect.right | c.m_LabelRect.bottom, 0);
  EXPECT_TRUE(c.m_View.m_strTradingDay.empty());
  EXPECT_TRUE(c.m_View.m_vecMarkImages.empty());
  EXPECT_TRUE(c.m_strObj.empty());
  EXPECT_TRUE(c.m_strName.empty());
  EXPECT_EQ(c.m_StaticCode.ByteSizeLong(), 0u);
  EXPECT_EQ(c.m_Instrument.ByteSizeLong(), 0u);
  EXPECT_EQ(c.m_MainItem, nullptr);
  EXPECT_EQ(c.m_SubItem, nullptr);
  EXPECT_EQ(c.m_ScaleItem, nullptr);
  EXPECT_EQ(c.GetKline(), nullptr);
  EXPECT_EQ(c.GetMin(), nullptr);
  EXPECT_EQ(c.GetCalculator(), nullptr);
}

// K-line and minute slots behave alike: a painter's copy outlives the store
// of a newer message, and an empty pointer empties the slot.
TEST(DrawContext, AStoredMessageLivesAsLongAsItsLastCopy) {
  // Wraps a getter and a setter so that the same steps run against both slots. The minute slot can
  // be given a QuoteKline too, since its setter takes any Message.
  struct Slot {
    std::function<std::shared_ptr<google::protobuf::Message>(DrawContext&)> get;
    std::function<void(DrawContext&, std::shared_ptr<google::protobuf::Message>)> set;
  };
  const Slot slots[] = {
      {[](DrawContext& c) { return c.GetKline(); }, [](DrawContext& c, auto m) { c.SetKline(std::move(m)); }},
      {[](DrawContext& c) { return c.GetMin(); }, [](DrawContext& c, auto m) { c.SetMin(std::move(m)); }},
  };
  for (const Slot& slot : slots) {
    DrawContext c(DrawContext::kMinMain);
    slot.set(c, Kline(10.5));
    std::shared_ptr<google::protobuf::Message> painterCopy = slot.get(c);
    // A weak pointer adds no owner, so it can report when the last shared copy has gone.
    std::weak_ptr<google::protobuf::Message> watch = painterCopy;

    // The slot lets go of 10.5 and takes 11.5, which leaves painterCopy as the sole owner of the
    // old message. The reset below must therefore destroy it; a reference kept anywhere else would
    // stop the watch from expiring.
    slot.set(c, Kline(11.5));
    ASSERT_NE(painterCopy, nullptr);
    EXPECT_EQ(CloseOf(painterCopy), 10.5);
    EXPECT_EQ(CloseOf(slot.get(c)), 11.5);
    painterCopy.reset();
    EXPECT_TRUE(watch.expired());

    slot.set(c, nullptr);
    EXPECT_EQ(slot.get(c), nullptr);
  }
}

TEST(DrawContext, TheCalculatorSlotHoldsTheInfoItemsValues) {
  DrawContext c(DrawContext::kQuotePanel);
  std::shared_ptr<lua_calculator> calc = CreateLuaCalculator();
  calc->SetDouble("LastPrice", 412.5);
  c.SetCalculator(calc);
  std::shared_ptr<lua_calculator> copy = c.GetCalculator();
  // Emptying the slot drops the context's reference, not the calculator: the copy taken just
  // before still answers with 412.5.
  c.SetCalculator(nullptr);
  EXPECT_EQ(c.GetCalculator(), nullptr);
  double v = 0;
  ASSERT_TRUE(copy->GetDouble("LastPrice", v));
  EXPECT_EQ(v, 412.5);
}

// A reply thread stores while the painter reads: every copy is whole.
TEST(DrawContext, StoresFromAnotherThreadNeverHandOutAHalfMessage) {
  DrawContext c(DrawContext::kKlineMain);
  // Stored before the thread starts, so that even the first read finds a message and the null
  // check in the loop holds.
  c.SetKline(Kline(0));
  std::atomic<bool> stop{false};
  std::thread replies([&] {
    // The stored closes rise by one each time, so a reader may see the same value twice or skip
    // some, but must never see a smaller one. That is why the loop below compares with "not less
    // than" the last value.
    for (int i = 1; !stop.load(); ++i) c.SetKline(Kline(i));
  });
  double last = 0;
  for (int i = 0; i < 20000; ++i) {
    std::shared_ptr<google::protobuf::Message> m = c.GetKline();
    ASSERT_NE(m, nullptr);
    double close = CloseOf(m);
    EXPECT_GE(close, last);
    last = close;
  }
  // The flag has to be set before the join, or the storing loop would never end. The join in turn
  // must finish before c and stop go out of scope, as the thread uses both by reference.
  stop = true;
  replies.join();
}

}  // namespace
