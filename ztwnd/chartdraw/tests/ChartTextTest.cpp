// The chart text helpers: bounded number and time texts, date boundaries
// in the exchange's time, measuring and drawing with the fake measurer, and
// the current contract's formats and info layout.
#include "ztwnd/chartdraw/ChartText.h"

#include <cmath>
#include <limits>

#include "platform/gdi/DrawingSpy.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::LocalTime;
using zt_chart_test::TestDc;

TEST(ChartText, NumbersFitTheirTextsOrShowNotAvailable) {
  struct Case {
    float value;
    const char* text;
  };
  // The sign goes only when the rounded text is zero: -0.004 gives 0.00, while -0.006 rounds to
  // -0.01 and keeps its minus.
  const Case cases[] = {
      {2.5f, "2.50"},
      {-3.5f, "-3.50"},
      {0.0f, "0.00"},
      {-0.0f, "0.00"},
      {-0.004f, "0.00"},  // no negative zero (TRIX near its signal)
      {-0.006f, "-0.01"},
      {9999998976.0f, "9999998976.00"},    // the largest float below 1e10
      {-9999998976.0f, "-9999998976.00"},  // 14 characters: fits the 16 bytes
      {1e10f, "N/A"},
      {-1e10f, "N/A"},
      {-1e12f, "N/A"},  // would need 17 bytes
      {std::numeric_limits<float>::quiet_NaN(), "N/A"},
      {std::numeric_limits<float>::infinity(), "N/A"},
      {-std::numeric_limits<float>::infinity(), "N/A"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
  // The smallest int is spelt as a subtraction because 2147483648 on its own does not fit an int.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToText(42), "42");
}

TEST(ChartText, HourAndMinuteOfLocalTime) {
  EXPECT_EQ(TimeToHourMinute(-1), "08:00");  // taken as 1970-01-01 00:00 UTC
  EXPECT_EQ(TimeToHourMinute(0), "08:00");
  EXPECT_EQ(TimeToHourMinute(LocalTime(2024, 3, 1, 21, 5)), "21:05");
  EXPECT_EQ(TimeToHourMinute(LocalTime(2040, 1, 2, 9, 30)), "09:30");  // past 2038
}

TEST(ChartText, DateBoundaries) {
  struct Case {
    // The date asked about comes first, the one it is compared with second.
    std::int64_t a, b;
    int boundary;
  };
  // The result names the largest unit that changed: 0 year, 1 month, 2 day. It is -1 when both
  // fall on one date or when a is earlier than b, so 5 February against 4 March gives -1 although
  // 5 is greater than 4.
  const Case cases[] = {
      {LocalTime(2023, 12, 31), LocalTime(2024, 1, 1), -1},
      {LocalTime(2024, 1, 1), LocalTime(2023, 12, 31), 0},
      {LocalTime(2024, 3, 1), LocalTime(2024, 2, 28), 1},
      {LocalTime(2024, 3, 1, 9), LocalTime(2024, 3, 1, 15), -1},
      {LocalTime(2024, 3, 1, 15), LocalTime(2024, 3, 1, 9), -1},
      {LocalTime(2024, 3, 5), LocalTime(2024, 3, 4), 2},
      {LocalTime(2024, 2, 5), LocalTime(2024, 3, 4), -1},
      // 23:30 local is still the same date, whatever UTC says.
      {LocalTime(2024, 3, 5, 0, 30), LocalTime(2024, 3, 4, 23, 30), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDateBoundary(c.a, c.b), c.boundary) << c.a << " " << c.b;
}

TEST(ChartText, TextsAreDecodedFromUtf8) {
  // Filled beforehand so that a write on the failing path would show.
  std::wstring wide = L"kept";
  EXPECT_FALSE(AnsiToWide("", wide));
  EXPECT_EQ(wide, L"kept");
  EXPECT_TRUE(AnsiToWide("指数平滑异同平均线MACD", wide));
  EXPECT_EQ(wide, L"指数平滑异同平均线MACD");
}

class ChartTextDrawing : public zt_chart_test::ChartTest {
 protected:
  // This replaces the base SetUp, so Prepare has to be called here or no configuration would be
  // loaded.
  void SetUp() override {
    Prepare();
    UseFakeText();
  }
};

TEST_F(ChartTextDrawing, MeasureTextWritesTheBoxOnlyForAText) {
  TestDc dc(200, 100);
  LOGFONTW font = GetChartFont();
  // Four different values, so that a cleared or partly written box is noticed.
  Gdiplus::RectF bounds(1, 2, 3, 4);
  EXPECT_FALSE(MeasureText("", bounds, font, dc.get()));
  EXPECT_EQ(bounds.X, 1);
  EXPECT_EQ(bounds.Width, 3);
  EXPECT_EQ(bounds.Height, 4);

  // The fake measurer gives an ASCII character half an em, rounded down before multiplying, and a
  // Chinese one a full em. With an em of 13, "12.50" would be 5 * 6 = 30 wide, not 32.
  const int em = zt::gdi::FontPixelHeight(font);
  ASSERT_TRUE(MeasureText("12.50", bounds, font, dc.get()));
  EXPECT_EQ(bounds.X, 0);
  EXPECT_EQ(bounds.Width, 5 * (em / 2));
  EXPECT_EQ(bounds.Height, em);
  ASSERT_TRUE(MeasureText("均价", bounds, font, dc.get()));
  EXPECT_EQ(bounds.Width, 2 * em);
}

TEST_F(ChartTextDrawing, DrawTextAtLeftDrawsAtFifteenOnThePaneTopAndReturnsTheWidth) {
  TestDc dc(300, 100);
  zt::gdi::DrawingSpy spy(dc.hdc());
  float width = DrawTextAtLeft(dc.get(), RECT{60, 30, 280, 90}, L"成交量 VOL");
  const LOGFONTW chartFont = GetChartFont();
  const int em = zt::gdi::FontPixelHeight(chartFont);
  // Three Chinese characters, then the space and "VOL" as four half-width ones.
  EXPECT_EQ(width, 3 * em + 4 * (em / 2));

  std::vector<zt::gdi::DrawnCall> texts = spy.Of(Drawn::kString);
  // Fatal on a mismatch, since the checks below index the first entry.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"成交量 VOL");
  // The pane's left edge is 60, yet the text starts at 15: only the top of the rectangle places
  // it.
  EXPECT_EQ(texts[0].box.X, 15);
  EXPECT_EQ(texts[0].box.Y, 30);
  EXPECT_EQ(texts[0].box.Width, width);
  // The box height stays 12 although the pane is 60 high.
  EXPECT_EQ(texts[0].box.Height, 12);
  EXPECT_EQ(texts[0].alignment, Gdiplus::StringAlignmentNear);
  EXPECT_EQ(texts[0].lineAlignment, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(texts[0].argb, ColorRefToArgb(GetColorT1()));
  EXPECT_EQ(texts[0].font.lfHeight, chartFont.lfHeight);
  EXPECT_EQ(std::wstring(texts[0].font.lfFaceName), chartFont.lfFaceName);
  EXPECT_NE(std::wstring(chartFont.lfFaceName), L"");  // font style 6 of the layout file

  EXPECT_EQ(DrawTextAtLeft(dc.get(), RECT{60, 30, 280, 90}, L""), 0.0f);
}

using CurrentContract = zt_chart_test::ChartTest;

TEST_F(CurrentContract, FormatsFollowTheCurrentContract) {
  EXPECT_EQ(GlobalKeyQuoteCurObjID(), "QuoteCurObjID");
  // Has to come before the first Set, which changes the shared global object.
  EXPECT_EQ(FormatForCurObj(4123.456, "fmt_price"), "4123.46");  // none set: the defaults
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Ag(T+D).SGE"), false);
  EXPECT_EQ(FormatForCurObj(4123.456, "fmt_price"), "4123");
  // Going back to the first format's result shows that the contract is looked up on each call and
  // not remembered from the one before.
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
  EXPECT_EQ(FormatForCurObj(4123.456, "fmt_price"), "4123.46");
}

// True means an ordinary contract (layout 0 of table 0), whose volumes show.
TEST_F(CurrentContract, OutsideCondition0IsTheOrdinaryContract) {
  ZtGlobal& global = *ZtGlobal::GetInstance();
  global.Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
  EXPECT_TRUE(IsCurObjOutsideCondition0());
  global.Set(GlobalKeyQuoteCurObjID(), std::string("XAUUSD.FOREX"), false);
  EXPECT_FALSE(IsCurObjOutsideCondition0());
  // The contract is still XAUUSD.FOREX, so the answer turns from false to true through the missing
  // table alone. The tables are process-wide; Prepare loads them again for the next test of this
  // fixture.
  GetInfoLayoutConfig().Clear();  // no table 0
  EXPECT_TRUE(IsCurObjOutsideCondition0());
}

}  // namespace
