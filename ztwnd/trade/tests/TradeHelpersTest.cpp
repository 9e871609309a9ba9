/*
 * Pins the text, date and dictionary helpers with literal inputs and results; no window, session
 * or simulator takes part, so each test stands alone. The table-driven tests stream the input into
 * the failure message, because the loop runs on after a failed row.
 */
#include "ztwnd/trade/TradeHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(TradeHelpersTest, SplitTextKeepsEmptyPieces) {
  EXPECT_EQ(SplitText("12.50", "."), (Names{"12", "50"}));
  EXPECT_EQ(SplitText("a..b", "."), (Names{"a", "", "b"}));
  EXPECT_EQ(SplitText("", "."), (Names{""}));
  EXPECT_EQ(SplitText("a.", "."), (Names{"a", ""}));
}

// Mode 1 takes digits with at most one dot, even a dot alone; mode 2 takes digits only. Modes 0
// and 3 refuse even "1".
TEST(TradeHelpersTest, NumericTextByMode) {
  struct Case {
    int mode;
    const char* text;
    bool want;
  } cases[] = {
      {1, "0.5", true},    {1, ".", true},   {1, "12.", true}, {1, "12", true},   {1, "1..2", false},
      {1, "1.2.3", false}, {1, "-1", false}, {1, "", false},   {2, "0123", true}, {2, "1.0", false},
      {2, "", false},      {3, "1", false},  {0, "1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumericText(c.mode, c.text), c.want) << c.mode << " " << c.text;
}

// 2016-03-01 is 31 + 29 + 1 = 61, while 1900, a century year that is not leap, gives 31 + 28 + 1 =
// 60. A month outside 1 to 12 gives 0.
TEST(TradeHelpersTest, DayOfYearCountsLeapFebruaries) {
  struct Case {
    int y, m, d, want;
  } cases[] = {{2016, 3, 1, 61}, {1900, 3, 1, 60}, {2000, 12, 31, 366}, {2015, 12, 31, 365},
               {2016, 1, 5, 5},  {2016, 13, 1, 0}, {2016, 0, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(DayOfYear(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
}

// An unknown status code comes back unchanged, but an unknown trade type gives a fixed word, and
// that word maps back to an empty code.
TEST(TradeHelpersTest, Dictionaries) {
  EXPECT_EQ(OrderStatusText("1"), "正在申报");
  EXPECT_EQ(OrderStatusText("o"), "已报入");
  EXPECT_EQ(OrderStatusText("x"), "x");
  EXPECT_EQ(OrderStatusText("o "), "o ");  // compared as a whole
  EXPECT_EQ(TradeTypeText("4041"), "延期开多仓");
  EXPECT_EQ(TradeTypeText("4011"), "现货买入");
  EXPECT_EQ(TradeTypeText("4049"), "未知类型");
  EXPECT_EQ(TradeTypeCode("延期平空仓"), "4044");
  EXPECT_EQ(TradeTypeCode("全部"), "");
  EXPECT_EQ(TradeTypeCode("未知类型"), "");
  EXPECT_EQ(GetExchangeId("Au(T+D)"), "SGE");
  EXPECT_EQ(GetExchangeId(""), "SGE");
}

}  // namespace
