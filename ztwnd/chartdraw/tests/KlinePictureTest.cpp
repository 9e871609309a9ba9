// K-line charts for a person to look at, from real peers: bars of
// Au(T+D).SGE from the in-process simulator through the data centre,
// indicators from the indicator service program, filed into the contexts
// by indicator as the K-line window files them, the shipped skin's marker
// images, real fonts. Panes on layer 0 through the pane walk, legends and
// the period title on layer 1. Saved under build/snapshots/ and compared
// with their references.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "indicator/tests/ChartRequest.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ZTControls/drawing/ImageOpt.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DrawMulti.h"
#include "ztwnd/chartdraw/IndicatorTable.h"
#include "ztwnd/chartdraw/KlineCrossHair.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/chartdraw/Legends.h"
#include "ztwnd/chartdraw/PaneDispatch.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/chartdraw/tests/IndicatorService.h"
#include "ztwnd/chartdraw/tests/SimulatedMarket.h"

namespace {

using zt_chart_test::IndicatorService;
using zt_chart_test::PrepareKlineFolder;
using zt_chart_test::TestDc;
using T = DrawContext;

// One pane of the stacked column, with its height in pixels. The first entry given to Paint must
// stand for the main pane: Paint reads only its height and uses T::kKlineMain whatever its kind
// says.
struct PaneSpec {
  T::DataType kind;
  int height;
};

// Each test calls Load, which files the bars and indicator replies in contexts_, and then Paint,
// which draws from those same contexts.
class KlinePictures : public zt_chart_test::ChartTest {
 protected:
  static constexpr RECT kClient{0, 0, 1280, 800};
  // Panes span 1160 px. The 100 px right of them hold the scale labels, whose boxes start 10 px
  // outside a pane's right edge.
  static constexpr int kLeft = 20;
  static constexpr int kRight = 1180;

  void SetUp() override {
    Prepare();
    PrepareKlineFolder(program_, service_);
    // An ASSERT that fails inside a helper returns from that helper alone, so SetUp has to stop by
    // itself.
    if (HasFatalFailure()) return;
    ZtCfg cfg;

    market_.Start();
    if (HasFatalFailure()) return;
    dc_ = market_.DataCenter();
    ZtGlobal& global = *ZtGlobal::GetInstance();
    // This must be the contract Load requests, because the current contract decides how prices are
    // formatted and whether the volume pane shows anything.
    global.Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
    global.Set(zt::gkey::QuoteCurObjName, std::string("黄金延期"), false);

    for (auto kind : {T::kKlineMain, T::kSpare, T::kKlineMa, T::kKlineBoll, T::kKlineVol, T::kKlineMacd, T::kKlineKdj,
                      T::kKlineRsi, T::kKlineCr, T::kKlinePsy, T::kKlineWr, T::kKlineDma, T::kKlineTrix, T::kKlineBias,
                      T::kKlineBrar, T::kKlineCci, T::kKlineDmi, T::kDateStrip}) {
      contexts_[kind] = std::make_shared<DrawContext>(kind);
    }
    TMaxMinIcon icons = cfg.GetMaxMinIcon();
    // The main pane picks its mark images by position: low mark right of its bar, low mark left,
    // high mark left, high mark right. With fewer than four it draws the mark texts without
    // images.
    for (const std::string& path : {icons.rightdown, icons.leftdown, icons.leftup, icons.rightup}) {
      Gdiplus::Image* image = CImageOpt::AddImage(path);
      ASSERT_NE(image, nullptr) << path;
      contexts_[T::kKlineMain]->m_View.m_vecMarkImages.push_back(image);
    }
  }
  void TearDown() override {
    for (Gdiplus::Image* image : contexts_[T::kKlineMain]->m_View.m_vecMarkImages) CImageOpt::DelImage(image);
    market_.Stop();
  }

  // The newest bars of the period and the indicators over them, filed as
  // the K-line window files them.
  void Load(ztproto::PeriodType period, int bars, int visible) {
    zt_test::ReplyLog klines;
    ztproto::Request req;
    req.set_service(ztproto::ServiceKline);
    req.set_sub(ztproto::SubNone);
    req.set_period(period);
    req.set_start(-1);
    req.set_count(bars);
    req.add_objs("Au(T+D).SGE");
    ASSERT_GT(dc_->ReqQuote(req, klines.Callback()), 0);
    ASSERT_TRUE(klines.WaitFor(1));
    // The series is copied out of the reply, so the contexts can go on sharing it after the local
    // reply log is gone.
    auto series = std::make_shared<ztproto::QuoteKline>(zt_test::ResponseOf(klines.At(0).msg).data(0).klines());
    // More bars than are visible keep the view full. With too few, the shown count can exceed the
    // candles, as with 3 bars in a count of 4, and the candle count check in Paint would fail.
    ASSERT_GT(series->id_size(), visible);

    zt_test::ReplyLog indicators;
    ASSERT_GT(dc_->ReqIndicator(ds_test::ChartIndicatorRequest(*series), indicators.Callback()), 0);
    ASSERT_TRUE(indicators.WaitFor(1, 10000));
    ztproto::IndiRsp reply;
    ASSERT_TRUE(reply.ParseFromString(indicators.At(0).msg.body().msgdata()));
    // Two overlays, MA and BOLL, and the 13 indicators with panes of their own.
    EXPECT_EQ(StoreIndicatorReply(reply, contexts_), 15);

    std::shared_ptr<DrawContext> main = contexts_[T::kKlineMain];
    main->SetKline(series);
    main->m_View.m_nShowCount = visible;
    main->m_View.m_nPeriod = period;
  }

  // Lays the panes out top-down, each below the band of 20 px that holds
  // its legend, paints them and their legends (at the cross-hair's bar on
  // layer 2 when one is given), and compares the picture.
  void Paint(T::DataType overlay, const std::vector<PaneSpec>& specs, const std::string& name,
             std::optional<int> crossBar = std::nullopt) {
    CDrawMulti panes(16);
    CDrawMulti legends(16);
    int top = 25;
    // Captures top by reference, so each call places its pane at the current height. The legend
    // strip takes the lower 15 px of the band above the pane. The main pane gets no strip of its
    // own; the overlay on the same rectangle brings it.
    auto add = [&](T::DataType kind, int height) {
      auto pane = std::make_shared<MultiItem>(kind);
      pane->rect = {kLeft, top, kRight, top + height};
      panes.AddItem(pane);
      if (kind == T::kDateStrip || kind == T::kKlineMain) return;
      auto strip = std::make_shared<MultiItem>(kind);
      strip->rect = {kLeft, top - 15, kRight, top};
      legends.AddItem(strip);
    };
    // The main pane goes in first because the cross-hair branch takes its rectangle from item 0.
    add(T::kKlineMain, specs.front().height);
    add(overlay, specs.front().height);
    top += specs.front().height;
    // The date strip has to be the second entry, since no legend band is left between it and the
    // main pane. With a main pane of 350, the strip runs from 375 to 400, top moves on to 420, and
    // the next pane's legend lies at 405 to 420.
    for (std::size_t i = 1; i < specs.size(); ++i) {
      add(specs[i].kind, specs[i].height);
      top += specs[i].height + 20;
    }

    TestDc window(kClient.right, kClient.bottom);
    CLayeredCanvas canvas;
    canvas.Init(window.get(), 4);
    ChartGdiTools tools;
    CDC* layer0 = canvas.GetLayerDC(0, kClient);
    layer0->FillSolidRect(&kClient, GetColorBg8());
    // Has to run before the legends and the cross-hair: painting the main pane builds the candles
    // that crossBar indexes and sets the m_nTotal passed to the legends.
    DrawKlinePanes(tools, contexts_, panes, layer0);
    CDC* layer1 = canvas.GetLayerDC(1, kClient);
    CDrawItem texts(CDrawItem::kScale);
    const std::shared_ptr<DrawContext>& main = contexts_[T::kKlineMain];
    if (crossBar) {
      // crossBar counts the visible candles from the left, not the bars of the whole series; at()
      // throws if it lies outside them.
      const CandleRecord& bar = main->m_MainItem->m_vecCandles.at(*crossBar);
      const RECT mainPane = panes.GetItem(0)->rect;
      auto cross = std::make_shared<DrawContext>(T::kKlineCross);
      cross->m_CrossX = bar.close.X;
      cross->m_CrossY = bar.close.Y - 20;
      auto label = std::make_shared<DrawContext>(T::kKlineLabel);
      label->m_LabelType = T::kKlineMain;
      label->m_LabelX = cross->m_CrossX;
      label->m_LabelY = cross->m_CrossY;
      label->m_LabelRect = mainPane;
      // The cross-hair functions receive only the context map, so the position and the label must
      // be filed there before the calls.
      contexts_[T::kKlineCross] = cross;
      contexts_[T::kKlineLabel] = label;
      CDC* layer2 = canvas.GetLayerDC(2, kClient);
      RECT area = mainPane;
      // Takes the legend strips and layer 1 as well, so this branch does not call BuildPaneLegends
      // itself.
      ASSERT_TRUE(DrawKlineCrossHair(tools, &contexts_, &area, layer2, true, &legends, layer1, false));
      ASSERT_TRUE(DrawCrossHairAxisLabels(&contexts_, &area, layer2, false));
    } else {
      BuildPaneLegends(&contexts_, &legends, layer1, main->m_View.m_nPeriod, texts, false,
                       static_cast<int>(main->m_View.m_nTotal), 0);
      DrawTextElements(layer1, texts);
      EXPECT_FALSE(texts.m_vecTexts.empty());
    }
    // The layers reach the window only here, so the picture must be taken afterwards.
    canvas.Compose(kClient);
    tools.Release();

    ASSERT_NE(main->m_MainItem, nullptr);
    EXPECT_EQ(main->m_MainItem->m_vecCandles.size(), static_cast<std::size_t>(main->m_View.m_nShowCount));
    EXPECT_TRUE(zt_test::MatchesPicture(zt_test::PictureOf(window.hdc()), name, {2, 40}));
  }

  IndicatorService service_;
  zt_chart_test::SimulatedMarket market_;
  // Borrowed from market_, and null until SetUp has started it.
  CDataCenter* dc_ = nullptr;
  DrawContextMap contexts_;
};

TEST_F(KlinePictures, DayBarsWithMaVolMacdAndKdj) {
  Load(ztproto::Day, 200, 120);
  Paint(T::kKlineMa,
        {{T::kKlineMain, 350}, {T::kDateStrip, 25}, {T::kKlineVol, 100}, {T::kKlineMacd, 100}, {T::kKlineKdj, 100}},
        "kline-day-ma");
  // The MACD range is symmetric about zero, so values from -3 to 5 give 5 and -5. A top above 0
  // shows that the pane found its values and set a range.
  EXPECT_GT(contexts_[T::kKlineMacd]->m_View.m_dTopPrice, 0);
}

TEST_F(KlinePictures, DayBarsUnderTheCrossHair) {
  Load(ztproto::Day, 200, 120);
  contexts_[T::kKlineMain]->m_View.m_strTradingDay = "20260303";
  Paint(T::kKlineMa, {{T::kKlineMain, 350}, {T::kDateStrip, 25}, {T::kKlineVol, 100}, {T::kKlineMacd, 100}},
        "kline-crosshair", 80);
  // Paint passes only the candle's x, so this checks that the cross-hair finds its way back from
  // the pixel to the same visible index.
  EXPECT_EQ(contexts_[T::kKlineMain]->m_View.m_nCrossIndex, 80);
}

TEST_F(KlinePictures, FiveMinuteBarsWithBollRsiAndDmi) {
  Load(ztproto::Min5, 200, 90);
  Paint(T::kKlineBoll, {{T::kKlineMain, 400}, {T::kDateStrip, 25}, {T::kKlineRsi, 130}, {T::kKlineDmi, 150}},
        "kline-5min-boll");
}

// With the MA and BOLL pictures above, this completes the 15 indicators. The eight panes start at
// 220 and follow every 70 px, so the last ends at 760, inside the 800 px window.
TEST_F(KlinePictures, EightMoreIndicators) {
  Load(ztproto::Day, 200, 100);
  Paint(T::kNone,
        {{T::kKlineMain, 150},
         {T::kDateStrip, 25},
         {T::kKlineCr, 50},
         {T::kKlinePsy, 50},
         {T::kKlineWr, 50},
         {T::kKlineDma, 50},
         {T::kKlineTrix, 50},
         {T::kKlineBias, 50},
         {T::kKlineBrar, 50},
         {T::kKlineCci, 50}},
        "kline-indicators");
}

}  // namespace
