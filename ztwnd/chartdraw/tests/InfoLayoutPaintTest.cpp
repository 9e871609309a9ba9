// Info layouts from layout files written here, read by the real tables of
// the info-layout registry, with a real calculator the test fills; texts
// measured by the fake measurer; records painted onto a memory canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZTControls/drawing/ImageOpt.h"
#include "platform/gdi/DrawingSpy.h"
#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/InfoLayoutPaint.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

using zt_chart_test::TestDc;
using T = DrawContext;

// Table 0: rows of 20, 20, 30 and 30 px. Row 0 has a line reaching two
// rows down and four service items that colour by their references; row 1
// a text too wide for its box before another one; row 2 an unknown type
// and a colour key the style lacks.
std::string QuotePanelLayout(int narrowBox) {
  return R"({
  "items": [
    {"type": "line", "deep": 2},
    {"type": "service", "field": "Missing"},
    {"type": "service", "field": "Own", "fmt_func": "fmt_price", "ref_field": ["Own"]},
    {"type": "service", "field": "Last", "fmt_func": "fmt_price", "ref_field": ["Zero", "Ten"], "arrow": 1, "onclck": 7},
    {"type": "service", "field": "Big", "fmt_func": "fmt_price", "ref_field": ["Huge", "Ten"]},
    {"type": "text", "value": "WWWWWWWWWW"},
    {"type": "text", "value": "after"},
    {"type": "picture", "value": "never"},
    {"type": "text", "value": "dark", "bkclr": "nosuchkey", "font": 6, "align": 1}
  ],
  "poses": [
    {"xbeg": 10, "xend": 10, "ybeg": 0, "yend": 100},
    {"posbeg": 0, "posend": 10},
    {"posbeg": 10, "posend": 20},
    {"posbeg": 50, "posend": 70},
    {"posbeg": 70, "posend": 90},
    {"posbeg": 0, "posend": 0, "offsetend": )" +
         std::to_string(narrowBox) + R"(},
    {"posbeg": 50, "posend": 60, "ctxoffsetxbeg": 1, "ctxoffsetxend": 2, "ctxoffsetybeg": 3, "ctxoffsetyend": 4}
  ],
  "layouts": [{"id": 0, "rows": [
    {"rowheight": 20, "items": [{"item": 0, "pos": 0}, {"item": 1, "pos": 1}, {"item": 2, "pos": 2},
                                {"item": 3, "pos": 3}, {"item": 4, "pos": 4}]},
    {"rowheight": 20, "items": [{"item": 5, "pos": 5}, {"item": 6, "pos": 6}]},
    {"rowheight": 30, "items": [{"item": 7, "pos": 1}, {"item": 8, "pos": 2}]},
    {"rowheight": 30, "items": [{"item": 0, "pos": 0}]}
  ]}]
})";
}

// Fractions are written in percent. Tables 1 to 3: one row each of a line and a service item.
const char kSmallLayout[] = R"({
  "items": [{"type": "line"}, {"type": "service", "field": "Last", "fmt_func": "fmt_price", "ref_field": ["Zero", "Ten"], "arrow": 2}],
  "poses": [{"xbeg": 0, "xend": 100, "ybeg": 100, "yend": 100}, {"posbeg": 0, "posend": 50}],
  "layouts": [{"id": 0, "rows": [{"rowheight": 24, "items": [{"item": 0, "pos": 0}, {"item": 1, "pos": 1}]}]}]
})";

class InfoLayoutPaint : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    UseFakeText();
    // The arrow images beside the programs, as the skin ships them.
    std::filesystem::create_directories(program_.Path() + "img0");
    std::filesystem::copy(zt_test::SourceDir() + "cfg/images/img0/upanddown", program_.Path() + "img0/upanddown");
    LOGFONTW font = ZtCfg().GetFontStyle(5);
    Gdiplus::RectF bounds;
    ASSERT_TRUE(MeasureText("WWWWWWWWWW", bounds, font, dc.get()));
    wideText = bounds.Width;
    WriteLayouts(QuotePanelLayout(static_cast<int>(wideText) - 30));
    calc = CreateLuaCalculator();
    calc->SetString("Obj", "Au(T+D).SGE");
    calc->SetDouble("Own", -0.5);
    calc->SetDouble("Last", 12);
    calc->SetDouble("Zero", 0);
    calc->SetDouble("Ten", 10);
    calc->SetDouble("Big", 5);
    calc->SetDouble("Huge", 4294967295.0);
  }
  void TearDown() override { DestroyInfoLayoutConfig(); }

  void WriteLayouts(const std::string& table0) {
    const std::string dir = program_.Cfg("skin/modules/layout/InfoItem/");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(zt_test::WriteFile(dir + "quote.json", R"({"layouts": ["t0.json", "t1.json", "t2.json", "t3.json"]})"));
    ASSERT_TRUE(zt_test::WriteFile(dir + "t0.json", table0));
    for (const char* name : {"t1.json", "t2.json", "t3.json"})
      ASSERT_TRUE(zt_test::WriteFile(dir + name, kSmallLayout));
    DestroyInfoLayoutConfig();
    LoadItemTables();
  }
  bool Build(T::DataType kind) {
    context = std::make_unique<DrawContext>(kind);
    context->SetCalculator(calc);
    return BuildInfoDrawList(*context, kArea, map, dc.get());
  }
  const std::vector<DrawElement>& Texts() { return map.at(kInfoTextKey)->m_vecBoxes; }
  static Gdiplus::ARGB Style(const char* key) { return ColorRefToArgb(ZtCfg().GetColor(key)); }

  static constexpr RECT kArea{100, 50, 1100, 400};
  TestDc dc{1200, 500};
  std::shared_ptr<lua_calculator> calc;
  std::unique_ptr<DrawContext> context;
  DrawItemMap map;
  float wideText = 0;
};

TEST_F(InfoLayoutPaint, ServiceValuesTakeTheirColourFromTheReferences) {
  ASSERT_TRUE(Build(T::kQuotePanel));
  const auto& texts = Texts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0].m_strText, "-");  // the calculator lacks it
  EXPECT_EQ(texts[0].m_clrText, Style("T1"));
  EXPECT_EQ(texts[1].m_clrText, Style("T2"));  // its own value below 0
  EXPECT_EQ(texts[2].m_strText, "12.00");
  EXPECT_EQ(texts[2].m_clrText, Style("T3"));  // 0 skipped, above 10
  EXPECT_EQ(texts[2].m_nClickCode, 7);
  EXPECT_EQ(texts[2].m_strField, "Last");
  EXPECT_EQ(texts[2].m_strObjId, "Au(T+D).SGE");
  EXPECT_EQ(texts[3].m_clrText, Style("T2"));  // the huge mark ignored, below 10
  // Row 2: the unknown type is skipped; a missing colour key is black.
  EXPECT_EQ(texts[6].m_strText, "dark");
  EXPECT_EQ(texts[6].m_clrBack, 0u);
  EXPECT_EQ(texts[6].m_nAlign1, 1);
  EXPECT_EQ(texts[6].m_font.lfHeight, ZtCfg().GetFontStyle(6).lfHeight);
  EXPECT_EQ(texts[0].m_font.lfHeight, ZtCfg().GetFontStyle(5).lfHeight);
  EXPECT_EQ(texts[0].m_clrBack, ZtCfg().GetColor("bg1"));
  // A value of 0 against itself is plain.
  calc->SetDouble("Own", 0);
  ASSERT_TRUE(Build(T::kQuotePanel));
  EXPECT_EQ(Texts()[1].m_clrText, Style("T1"));
}

TEST_F(InfoLayoutPaint, ArrowFollowsTheTextFromTheAreasLeftEdge) {
  ASSERT_TRUE(Build(T::kQuotePanel));
  const auto& images = map.at(kInfoImageKey)->m_vecImages;
  ASSERT_EQ(images.size(), 1u);
  Gdiplus::Image* bigup = CImageOpt::AddImage(std::string("img0\\upanddown\\bigup.png"));
  ASSERT_NE(bigup, nullptr);
  EXPECT_EQ(images[0].image, bigup);
  EXPECT_EQ(CImageOpt::GetRefCount(bigup), 2);
  CImageOpt::DelImage(bigup);
  Gdiplus::RectF bounds;
  MeasureText("12.00", bounds, Texts()[2].m_font, dc.get());
  EXPECT_FLOAT_EQ(images[0].box.X, kArea.left + bounds.Width);  // not from the box at 0.5
  EXPECT_FLOAT_EQ(images[0].box.Y, kArea.top + static_cast<int>(bigup->GetHeight()) / 2 - 2);
  EXPECT_FLOAT_EQ(images[0].box.Width, static_cast<float>(bigup->GetWidth()));
  // Painting draws it once and gives it back.
  zt::gdi::DrawingSpy spy(dc.hdc());
  PaintDrawElements(dc.get(), map);
  EXPECT_EQ(spy.Count(zt::gdi::Drawn::kImage), 1);
  EXPECT_EQ(CImageOpt::GetRefCount(bigup), 0);
  PaintDrawElements(dc.get(), map);
  EXPECT_EQ(spy.Count(zt::gdi::Drawn::kImage), 1);
  // A rebuild before any paint gives the unpainted arrow back.
  ASSERT_TRUE(Build(T::kQuotePanel));
  ASSERT_TRUE(Build(T::kQuotePanel));
  EXPECT_EQ(CImageOpt::GetRefCount(map.at(kInfoImageKey)->m_vecImages.at(0).image), 1);
}

TEST_F(InfoLayoutPaint, WideTextWidensItsBoxAndMovesTheRestOfTheRow) {
  ASSERT_TRUE(Build(T::kQuotePanel));
  const auto& texts = Texts();
  const DrawElement& wide = texts[4];
  EXPECT_FLOAT_EQ(wide.m_rcBack.Width, static_cast<int>(wideText) - 30 + 38);
  EXPECT_FLOAT_EQ(wide.m_rcBox.Width, wide.m_rcBack.Width);
  const DrawElement& after = texts[5];
  EXPECT_FLOAT_EQ(after.m_rcBack.X, kArea.left + 500 + 38);
  EXPECT_FLOAT_EQ(after.m_rcBox.X, kArea.left + 500 + 38 + 3);  // moved by its text offsets, not its back
  EXPECT_FLOAT_EQ(after.m_rcBox.Y, kArea.top + 20 + 7);
  EXPECT_FLOAT_EQ(after.m_rcBack.Y, kArea.top + 20);
  // The next row starts unwidened.
  EXPECT_FLOAT_EQ(texts[6].m_rcBack.X, kArea.left + 100);
}

TEST_F(InfoLayoutPaint, DeepLineReachesThroughTheFollowingRows) {
  ASSERT_TRUE(Build(T::kQuotePanel));
  const auto& lines = map.at(kInfoLineKey)->m_vecLines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].from.X, kArea.left + 100);
  EXPECT_FLOAT_EQ(lines[0].from.Y, kArea.top);
  EXPECT_FLOAT_EQ(lines[0].to.Y, kArea.top + 20 + 50);
  EXPECT_EQ(lines[0].color, Style("L3"));
  // On the last row there are no rows left to reach through.
  EXPECT_FLOAT_EQ(lines[1].from.Y, kArea.top + 70);
  EXPECT_FLOAT_EQ(lines[1].to.Y, kArea.top + 100);
}

// The data windows get texts only, unmeasured, and the K-line one selects
// its layout by the period text; the book uses table 3 and back colour bg8.
TEST_F(InfoLayoutPaint, EachKindItsTableAndSets) {
  ZtGlobal::GetInstance()->Set(GlobalKeyQuoteCurKlinePreiod(), std::string("日K"), false);
  EXPECT_EQ(GlobalKeyQuoteCurKlinePreiod(), "QuoteCurKlinePreiod");
  for (T::DataType kind : {T::kKlineInfo, T::kMinInfo}) {
    SCOPED_TRACE(static_cast<int>(kind));
    map.clear();
    ASSERT_TRUE(Build(kind));
    EXPECT_EQ(map.size(), 1u);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].m_clrText, Style("T3"));
    EXPECT_FLOAT_EQ(Texts()[0].m_rcBack.Width, 500);
  }
  map.clear();
  ASSERT_TRUE(Build(T::kOrderBook));
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(Texts()[0].m_clrBack, ZtCfg().GetColor("bg8"));
  ASSERT_EQ(map.at(kInfoImageKey)->m_vecImages.size(), 1u);  // arrow 2: midup
  EXPECT_EQ(map.at(kInfoImageKey)->m_vecImages[0].image, CImageOpt::AddImage(std::string("img0/upanddown/midup.png")));
  CImageOpt::DelImage(map.at(kInfoImageKey)->m_vecImages[0].image);
  // Nothing to lay out.
  EXPECT_FALSE(Build(T::kKlineMain));
  calc->SetString("Obj", "");
  EXPECT_FALSE(Build(T::kQuotePanel));
  context = std::make_unique<DrawContext>(T::kQuotePanel);
  EXPECT_FALSE(BuildInfoDrawList(*context, kArea, map, dc.get()));
  EXPECT_TRUE(Texts().empty());
  calc->SetString("Obj", "Au(T+D).SGE");
  GetInfoLayoutConfig().Clear();
  EXPECT_FALSE(Build(T::kQuotePanel));
}

// Every record kind onto pixels, each in its own colour.
TEST_F(InfoLayoutPaint, PaintsEveryRecordKind) {
  const Gdiplus::ARGB red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  DrawItemMap all;
  auto candles = MakeDrawItemPtr(CDrawItem::kCandles);
  candles->m_clrUp = red;
  candles->m_clrDown = blue;
  candles->m_fBodyWidth = 10;
  // Rising at x 20 (body 40..60 outlined), falling at x 60 (body 40..60 filled).
  candles->m_vecCandles.push_back({{20, 30}, {20, 70}, {20, 60}, {20, 40}});
  candles->m_vecCandles.push_back({{60, 30}, {60, 70}, {60, 40}, {60, 60}});
  all[0] = candles;
  auto lines = MakeDrawItemPtr(CDrawItem::kLines);
  lines->m_vecLines.push_back({{100, 50}, {140, 50}, green});
  all[1] = lines;
  auto bars = MakeDrawItemPtr(CDrawItem::kBars);
  bars->m_fBarWidth = 10;
  bars->m_clrBarUp = red;
  bars->m_clrBarDown = blue;
  bars->m_vecBars.push_back({160, 30, 70, 2, 1});
  bars->m_vecBars.push_back({190, 30, 70, 1, 2});
  all[2] = bars;
  auto boxes = MakeDrawItemPtr(CDrawItem::kTextBoxes);
  DrawElement box;
  box.m_rcBack = Gdiplus::RectF(220.6f, 30, 40, 40);
  box.m_rcBox = box.m_rcBack;
  box.m_clrBack = RGB(0, 0, 255);
  box.m_clrText = red;
  box.m_strText = "M";
  box.m_font = ZtCfg().GetFontStyle(5);
  boxes->m_vecBoxes.push_back(box);
  all[6] = boxes;
  auto lines2 = MakeDrawItemPtr(CDrawItem::kLines2);
  lines2->m_vecLines2.push_back({{280, 50}, {320, 50}, red});
  all[7] = lines2;
  auto scale = MakeDrawItemPtr(CDrawItem::kScale);
  scale->m_vecGrid.push_back({{340, 40}, {380, 40}, green});
  scale->m_vecGrid2.push_back({{340, 60}, {380, 60}, blue});
  all[8] = scale;
  auto fills = MakeDrawItemPtr(CDrawItem::kFills);
  fills->m_vecFills.push_back({green, Gdiplus::RectF(400, 30, 20, 40)});
  all[10] = fills;
  auto hidden = MakeDrawItemPtr(CDrawItem::kFills);
  hidden->m_bHide = 1;
  hidden->m_vecFills.push_back({red, Gdiplus::RectF(440, 30, 20, 40)});
  all[12] = hidden;
  auto images = MakeDrawItemPtr(CDrawItem::kImages);
  Gdiplus::Image* image = CImageOpt::AddImage(std::string("img0/upanddown/bigup.png"));
  ASSERT_NE(image, nullptr);
  images->m_vecImages.push_back({Gdiplus::RectF(480, 30, 40, 40), CSkinImage::Adopt(image)});
  all[11] = images;

  PaintDrawElements(dc.get(), all);
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_EQ(dc.At(20, 35), RGB(255, 0, 0));   // upper shadow of the rising candle
  EXPECT_EQ(dc.At(20, 50), white);            // its hollow body
  EXPECT_EQ(dc.At(15, 50), RGB(255, 0, 0));   // body outline
  EXPECT_EQ(dc.At(60, 50), RGB(0, 0, 255));   // the falling body filled
  EXPECT_EQ(dc.At(120, 50), RGB(0, 255, 0));  // kind 1
  EXPECT_EQ(dc.At(160, 50), white);           // rising bar outlined
  EXPECT_EQ(dc.At(155, 50), RGB(255, 0, 0));
  EXPECT_EQ(dc.At(190, 50), RGB(0, 0, 255));  // the other filled
  EXPECT_EQ(dc.At(220, 35), RGB(0, 0, 255));  // back box from its truncated corner
  EXPECT_EQ(dc.At(300, 50), RGB(255, 0, 0));  // kind 7
  EXPECT_EQ(dc.At(360, 40), RGB(0, 255, 0));  // kind 8 grids
  EXPECT_EQ(dc.At(360, 60), RGB(0, 0, 255));
  EXPECT_EQ(dc.At(410, 50), RGB(0, 255, 0));  // kind 10
  EXPECT_EQ(dc.At(450, 50), white);           // a hidden set
  EXPECT_NE(dc.At(500, 50), white);           // the image, scaled into its box
  EXPECT_EQ(CImageOpt::GetRefCount(image), 0);
  EXPECT_EQ(images->m_vecImages[0].image, nullptr);
  // The text of kind 6 inside its box.
  bool text = false;
  for (int x = 221; x < 260 && !text; ++x) {
    for (int y = 30; y < 70 && !text; ++y) text = dc.At(x, y) != RGB(0, 0, 255);
  }
  EXPECT_TRUE(text);
}

}  // namespace
