// The chart colours: each getter reads its own key of the colour style and
// falls back to its default when the style has no usable value.
#include "ztwnd/chartdraw/ChartColors.h"

#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

struct Getter {
  COLORREF (*get)();
  const char* key;
  COLORREF fallback;
};

// Every getter with the key it must read and its default, as the painters
// rely on them.
const Getter kGetters[] = {
    {GetColorBg8, "bg8", RGB(255, 255, 255)},
    {GetColorT1, "T1", RGB(0, 0, 0)},
    {GetColorT2, "T2", RGB(119, 179, 89)},
    {GetColorT3, "T3", RGB(230, 36, 23)},
    {GetColorT6, "T6", RGB(250, 250, 250)},
    {GetColorVol1, "vol1", RGB(250, 250, 250)},
    {GetColorVol2, "vol2", RGB(250, 250, 250)},
    {GetColorLine, "line", RGB(237, 241, 248)},
    {GetColorBg2, "bg2", RGB(248, 250, 250)},
    {GetColorDoubleMinLine, "DoubleMinLine", RGB(184, 187, 191)},
    {GetColorK7, "K7", RGB(255, 0, 0)},
    {GetColorK8, "K8", RGB(12, 168, 0)},
    {GetColorK9, "K9", RGB(233, 112, 220)},
    {GetColorK10, "k10", RGB(14, 135, 255)},
    {GetColorK11, "K11", RGB(18, 189, 233)},
    {GetColorCrossline, "crossline", RGB(93, 162, 236)},
    {GetColorFillcolor, "fillcolor", RGB(217, 239, 255)},
    {GetColorTextT4, "TextT4", RGB(14, 73, 170)},
    {GetColorOutlinecolor, "outlinecolor", RGB(163, 211, 249)},
    {GetColorBorderClr, "borderClr", RGB(93, 162, 236)},
    {GetColorMinPreiodBtn, "MinPreiodBtn", RGB(101, 114, 133)},
};

using ShippedStyle = zt_chart_test::ChartTest;

TEST_F(ShippedStyle, EachGetterReadsItsOwnKey) {
  for (const Getter& g : kGetters) {
    SCOPED_TRACE(g.key);
    COLORREF styled = ZtCfg().GetColor(g.key);
    ASSERT_NE(styled, 0u);  // the shipped style sets every chart colour
    EXPECT_EQ(g.get(), styled);
  }
}

class EmptyStyle : public zt_chart_test::ChartTest {
  void SetUp() override { Prepare("{}"); }
};

TEST_F(EmptyStyle, EveryGetterFallsBackToItsDefault) {
  for (const Getter& g : kGetters) {
    SCOPED_TRACE(g.key);
    EXPECT_EQ(g.get(), g.fallback);
  }
}

// Black is read as "not set"; keys are matched with their letter case.
class OddStyle : public zt_chart_test::ChartTest {
  void SetUp() override { Prepare(R"({"T1": "0x000000", "bg8": "0x000000", "K10": "0x123456", "K8": "0x112233"})"); }
};

TEST_F(OddStyle, BlackAndMisspeltKeysGiveTheDefaults) {
  EXPECT_EQ(GetColorK7(), RGB(255, 0, 0));  // no "K7": rising candles stay red
  EXPECT_EQ(GetColorT1(), RGB(0, 0, 0));
  EXPECT_EQ(GetColorBg8(), RGB(255, 255, 255));
  EXPECT_EQ(GetColorK10(), RGB(14, 135, 255));  // "K10" is not "k10"
  EXPECT_EQ(GetColorK8(), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(GetChartColor(ChartColor::kK8), GetColorK8());
}

TEST(ChartColors, AColourRefBecomesOpaqueArgb) {
  EXPECT_EQ(ColorRefToArgb(RGB(255, 0, 0)), 0xFFFF0000u);
  EXPECT_EQ(ColorRefToArgb(RGB(0x11, 0x22, 0x33)), 0xFF112233u);
  EXPECT_EQ(ColorRefToArgb(0), 0xFF000000u);
}

}  // namespace
