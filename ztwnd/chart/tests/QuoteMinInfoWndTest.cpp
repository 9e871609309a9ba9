// The values the cross-hair data windows put into their calculators: the
// K-line figures against the previous close, and what the shipped
// "klinemin.lua" derives for a minute against the chart's reference price.
#include <gtest/gtest.h>

#include "platform/base/testing/TestSupport.h"
#include "ztwnd/chart/QuoteKlineInfoWnd.h"
#include "ztwnd/chart/QuoteMinInfoWnd.h"

namespace {

double Double(const lua_calculator& calc, const char* name) {
  double value = -12345;
  calc.GetDouble(name, value);
  return value;
}

TEST(QuoteKlineInfoTest, FiguresAgainstThePreviousCloseOrKeptWithoutOne) {
  std::shared_ptr<lua_calculator> calc = CreateLuaCalculator();
  KlineInfoRecord bar{"Au(T+D).SGE", 1772400000, 410, 400, 390, 404, 1200, 4.8e8, 400};
  FillKlineInfo(*calc, bar);
  std::int64_t data = 0;
  std::int64_t time = 0;
  ASSERT_TRUE(calc->GetInt64("Data", data));
  ASSERT_TRUE(calc->GetInt64("Time", time));
  EXPECT_EQ(data, bar.time);
  EXPECT_EQ(time, bar.time);
  std::string obj;
  EXPECT_TRUE(calc->GetString("Obj", obj));
  EXPECT_EQ(obj, "Au(T+D).SGE");
  EXPECT_DOUBLE_EQ(Double(*calc, "Change"), 4);
  EXPECT_DOUBLE_EQ(Double(*calc, "ChangeRatio"), 1);
  EXPECT_DOUBLE_EQ(Double(*calc, "Amplitude"), 5);
  EXPECT_DOUBLE_EQ(Double(*calc, "PreClose"), 400);
  std::int64_t volume = 0;
  EXPECT_TRUE(calc->GetInt64("Volume", volume));
  EXPECT_EQ(volume, 1200);

  // No usable previous close: the figures of the bar before stay.
  for (double preClose : {4294967295.0, 5e9, 0.0, -3.0}) {
    std::shared_ptr<lua_calculator> next = calc->Clone();
    KlineInfoRecord other{"Au(T+D).SGE", 1772486400, 500, 450, 300, 320, 10, 1, preClose};
    FillKlineInfo(*next, other);
    EXPECT_DOUBLE_EQ(Double(*next, "Change"), 4) << preClose;
    EXPECT_DOUBLE_EQ(Double(*next, "ChangeRatio"), 1) << preClose;
    EXPECT_DOUBLE_EQ(Double(*next, "Amplitude"), 5) << preClose;
    EXPECT_DOUBLE_EQ(Double(*next, "Close"), 320) << preClose;
  }
}

TEST(QuoteMinInfoTest, TheShippedScriptAgainstTheReferencePrice) {
  const std::string script = zt_test::SourceDir() + "cfg/skin/modules/lua/klinemin.lua";
  std::shared_ptr<lua_calculator> calc = CreateLuaCalculator();
  FillMinInfo(*calc, {"Au(T+D).SGE", 1772400000, 404, 12, 4848000, 1200, 4.8e8, 400}, script);
  EXPECT_DOUBLE_EQ(Double(*calc, "Change"), 4);
  EXPECT_DOUBLE_EQ(Double(*calc, "ChangeRatio"), 1);
  EXPECT_DOUBLE_EQ(Double(*calc, "amount1"), 4.8e8);
  std::int64_t total = 0;
  EXPECT_TRUE(calc->GetInt64("volume1", total));
  EXPECT_EQ(total, 1200);
  EXPECT_FALSE(calc->Has("AveragePrice"));  // the lot size is not known here
  calc->SetDouble("TradingUnit", 1000);
  FillMinInfo(*calc, {"Au(T+D).SGE", 1772400060, 404, 12, 4848000, 1200, 4.8e8, 400}, script);
  EXPECT_DOUBLE_EQ(Double(*calc, "AveragePrice"), 400);

  // Without a reference price the outputs stay as they were.
  FillMinInfo(*calc, {"Au(T+D).SGE", 1772400120, 380, 1, 380000, 1201, 4.8038e8, 0}, script);
  EXPECT_DOUBLE_EQ(Double(*calc, "Change"), 4);
  EXPECT_DOUBLE_EQ(Double(*calc, "ChangeRatio"), 1);
  EXPECT_DOUBLE_EQ(Double(*calc, "Price"), 380);
  // A missing script leaves them as well.
  FillMinInfo(*calc, {"Au(T+D).SGE", 1772400180, 420, 1, 420000, 1202, 4.8e8, 400}, script + ".missing");
  EXPECT_DOUBLE_EQ(Double(*calc, "Change"), 4);
}

}  // namespace
