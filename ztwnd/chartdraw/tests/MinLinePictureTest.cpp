// Time-share charts for a person to look at, from real peers: the static
// codes and the minute lines of Au(T+D).SGE, today's and the previous
// trading day's, from the in-process simulator through the data centre,
// painted through the pane dispatcher in the time-share window's layout
// with real fonts. Saved under build/snapshots/ and compared with their
// references.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/testing/Contrast.h"
#include "platform/base/testing/Picture.h"
#include "platform/base/testing/TestSupport.h"
#include "sim/Simulator.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztdatacenter/quote/DataCenter.h"
#include "ztdatacenter/quote/QuoteTimings.h"
#include "ztdatacenter/quote/tests/QuoteFixtures.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/LayeredCanvas.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"

namespace {

using zt_chart_test::TestDc;
using zt_test::WaitUntil;
using T = DrawContext;

// SetUp brings up a simulator and connects the data centre to it, Load files the replies in the
// main context, and Paint draws from those contexts. Load must therefore run before Paint, and a
// test reads the painted state only after both.
class MinLinePictures : public zt_chart_test::ChartTest {
 protected:
  // Starts at the origin because Paint passes its right and bottom edges as the window's width and
  // height.
  static constexpr RECT kClient{0, 0, 1280, 720};

  void SetUp() override {
    Prepare();
    TQuoteTimings timings;
    timings.reconnectPauseMs = 100;
    SetQuoteTimings(timings);
    ztsim::SimOptions options = ztsim::InProcessOptions(zt_test::SourceDir());
    // The seed and the start time are both fixed because the painted result is compared with a
    // stored picture.
    options.seed = 7;
    options.alwaysOpen = false;  // the exchange's own trading hours
    ztsim::ParseMarketTime("2026-03-03 14:00:00", 8, options.start);
    sim_ = std::make_unique<ztsim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(sim_->Start(error)) << error;
    ZtGlobal& global = *ZtGlobal::GetInstance();
    // The port is read after Start has succeeded, and the address is stored before the data centre
    // is first fetched and waited on.
    global.Set(zt::gkey::IpAddrTcp, "127.0.0.1:" + std::to_string(sim_->QuotePort()), false);
    global.Set(GlobalKeyQuoteCurObjID(), std::string("Au(T+D).SGE"), false);
    global.Set(GlobalKeyQuoteCurObjName(), std::string("黄金延期"), false);
    dc_ = CDataCenter::getInstance();
    ASSERT_TRUE(WaitUntil([&] { return dc_->GetConStatus() == 0; }));
    for (auto kind :
         {T::kMinMain, T::kSpare, T::kMinAverage, T::kMinVolume, T::kTimeAxis, T::kMinCross, T::kMinLabel}) {
      contexts_[kind] = std::make_shared<DrawContext>(kind);
    }
  }
  void TearDown() override {
    // The client goes first, while the simulator it is connected to still exists.
    CDataCenter::DestroyDataCenter();
    sim_.reset();
  }

  // Turns the callback interface into a blocking call: it sends one request, waits for the first
  // reply and parses it. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  ztproto::Response Ask(ztproto::ServiceType service, const std::string& obj) {
    zt_test::ReplyLog replies;
    ztproto::Request req;
    req.set_service(service);
    req.set_sub(ztproto::SubNone);
    req.add_objs(obj);
    EXPECT_GT(dc_->ReqQuote(req, replies.Callback()), 0);
    EXPECT_TRUE(replies.WaitFor(1));
    return zt_test::ResponseOf(replies.At(0).msg);
  }

  // Static codes and minutes as the time-share window files them: the
  // session from the exchange's trading times, its start the first of them.
  void Load(int dayMode) {
    ztproto::Response statics = Ask(ztproto::ServiceStaticCode, "SGE");
    ASSERT_GT(statics.data_size(), 0);
    const ztproto::StaticCode& code = statics.data(0).staticcodes();
    const int day = std::stoi(code.tradingday());
    // Times are packed as hours * 100 + minutes, and a negative hour belongs to the calendar day
    // before. For -2030, h is -20 and m is -30, which gives 20:30 moved back by 86400 seconds.
    auto at = [&](std::int64_t v) {
      const std::int64_t h = v / 100;
      const std::int64_t m = v - 100 * h;
      std::int64_t t = zt_chart_test::LocalTime(day / 10000, day / 100 % 100, day % 100,
                                                static_cast<int>(h < 0 ? -h : h), static_cast<int>(m < 0 ? -m : m));
      return h < 0 ? t - 86400 : t;
    };
    int session = 0;
    const auto& spans = code.tradetime().duration();
    // Spans come in pairs of open and close, so breaks between pairs add nothing and an unpaired
    // last entry is ignored. A pair of -2000 and 230 would add 390 minutes.
    for (int i = 0; i + 1 < spans.size(); i += 2) session += static_cast<int>((at(spans[i + 1]) - at(spans[i])) / 60);
    std::shared_ptr<DrawContext> main = contexts_[T::kMinMain];
    main->m_StaticCode = code;
    main->m_strObj = "Au(T+D).SGE";
    // Two days need twice the slots, 2 * 660 = 1320, while the start time stays that of today's
    // session.
    main->m_View.m_nSessionMins = dayMode == 1 ? 2 * session : session;
    main->m_View.m_nStartTime = at(spans[0]);
    main->m_View.m_nDayMode = dayMode;
    ztproto::Response today = Ask(ztproto::ServiceMin, "Au(T+D).SGE");
    ASSERT_GT(today.data_size(), 0);
    // Copied into shared ownership, since the response is a local that ends with this block.
    main->SetKline(std::make_shared<ztproto::QuoteData>(today.data(0)));
    if (dayMode == 1) {
      ztproto::Response previous = Ask(ztproto::ServicePredayMin, "Au(T+D).SGE");
      ASSERT_GT(previous.data_size(), 0);
      main->SetMin(std::make_shared<ztproto::QuoteData>(previous.data(0)));
    }
  }

  // The time-share window's layout of its four panes, painted in ascending
  // kind on layer 0.
  void Paint(const std::string& name) {
    const int bottom = kClient.bottom - 8;
    // With the bottom at 712, h is (712 - 30) / 3 = 227. The main pane then spans 20 to 455, the
    // volume pane 490 to 682 and the time axis 682 to 712.
    const int h = (bottom - kClient.top - 15 * 2) / 3;
    const RECT mainPane{kClient.left + 73, kClient.top + 20, kClient.right - 73, bottom - 30 - h};
    const std::pair<T::DataType, RECT> panes[] = {
        {T::kMinMain, mainPane},
        {T::kMinAverage, mainPane},
        {T::kMinVolume, {kClient.left + 73, bottom + 5 - h, kClient.right - 73, bottom - 30}},
        {T::kTimeAxis, {kClient.left + 73, bottom - 30, kClient.right - 73, bottom}},
    };
    TestDc window(kClient.right, kClient.bottom);
    // Created before any painting so that it can record the texts the checks below examine.
    zt::gdi::TextSpy texts;
    CLayeredCanvas canvas;
    canvas.Init(window.get(), 3);
    ChartGdiTools tools;
    CDC* layer0 = canvas.GetLayerDC(0, kClient);
    layer0->FillSolidRect(&kClient, GetColorBg8());
    for (auto [kind, rect] : panes) EXPECT_TRUE(tools.DrawByDataType(&contexts_, &rect, kind, layer0)) << kind;
    // The panes exist only on the layer until this call; the checks read the window.
    canvas.Compose(kClient);
    tools.Release();
    EXPECT_TRUE(zt_test::MatchesPicture(zt_test::PictureOf(window.hdc()), name, {2, 40}));
    EXPECT_TRUE(zt_test::AllTextReadable(window.hdc(), texts)) << name;
    EXPECT_TRUE(zt_test::AllTextWhole(window.hdc(), texts)) << name;
    EXPECT_TRUE(zt_test::AllTextApart(window.hdc(), texts)) << name;
  }

  std::unique_ptr<ztsim::Simulator> sim_;
  // Not owned here; TearDown ends it through DestroyDataCenter.
  CDataCenter* dc_ = nullptr;
  DrawContextMap contexts_;
};

TEST_F(MinLinePictures, OneTradingDay) {
  Load(0);
  EXPECT_EQ(contexts_[T::kMinMain]->m_View.m_nSessionMins, 660);
  Paint("minline-1day");
  EXPECT_GT(contexts_[T::kMinVolume]->m_View.m_dTopPrice, 0);
}

TEST_F(MinLinePictures, TwoTradingDays) {
  Load(1);
  EXPECT_EQ(contexts_[T::kMinMain]->m_View.m_nSessionMins, 1320);
  Paint("minline-2day");
  // The previous day's segments are kept apart from today's, so this shows that the second request
  // reached the chart.
  EXPECT_FALSE(contexts_[T::kMinMain]->m_SubItem->m_vecLines.empty());
}

}  // namespace
