// The cross-hair info dialog with the shipped layouts and skin: its command
// table, its size from the layout tables, what it reads from the published
// series, its close button and dragging.
#include <gtest/gtest.h>

#include <memory>

#include "ZTControls/ControlMessages.h"
#include "platform/base/testing/TestWindows.h"
#include "platform/headless/Headless.h"
#include "platform/headless/MessageSpy.h"
#include "ztbase/cmd/CmdCenter.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/Resource.h"
#include "ztwnd/chart/TrackingCrossInfoDlg.h"
#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/tests/ChartTest.h"
#include "ztwnd/infolayout/InfoLayoutConfig.h"

namespace {

// Two bars: closes 400 then 404.
std::shared_ptr<ztproto::QuoteKline> Bars(int n) {
  auto k = std::make_shared<ztproto::QuoteKline>();
  for (int i = 0; i < n; ++i) {
    k->add_id(static_cast<std::uint64_t>(i));
    k->add_time(1772400000 + 86400 * i);
    k->add_high(410 + i);
    k->add_open(399 + i);
    k->add_low(390 + i);
    k->add_close(400 + 4 * i);
    k->add_volume(1000 + i);
    k->add_amount(4e8 + i);
  }
  return k;
}

// Minutes with running totals, and the reference price after them.
std::shared_ptr<ztproto::QuoteMin> Minutes(int n, double reference) {
  auto m = std::make_shared<ztproto::QuoteMin>();
  for (int i = 0; i < n; ++i) {
    m->add_id(static_cast<std::uint64_t>(i));
    m->add_time(1772400000 + 60 * i);
    m->add_price(401 + i);
    m->add_volume(10 * (i + 1) + i);
    m->add_amount(4000.0 * (i + 1));
    m->add_buyprice1(400.5 + i);
  }
  m->add_buyprice1(reference);
  return m;
}

double Double(const std::shared_ptr<lua_calculator>& calc, const char* name) {
  double value = -1;
  calc->GetDouble(name, value);
  return value;
}

TEST(TrackingCrossInfoSeriesTest, BarAndMinuteUnderTheCrossHair) {
  EXPECT_FALSE(CrossInfoBar(Bars(1).get(), "A.B"));  // one bar: no previous close
  EXPECT_FALSE(CrossInfoBar(nullptr, "A.B"));
  const KlineInfoRecord bar = *CrossInfoBar(Bars(3).get(), "A.B");
  EXPECT_EQ(bar.close, 408);
  EXPECT_EQ(bar.preClose, 404);
  EXPECT_EQ(bar.Obj, "A.B");
  // The painter's extra entries past the last bar are not read.
  std::shared_ptr<ztproto::QuoteKline> longer = Bars(2);
  longer->add_time(1);
  longer->add_volume(77);
  EXPECT_EQ(CrossInfoBar(longer.get(), "A.B")->volume, 1001);
  std::shared_ptr<ztproto::QuoteKline> shorter = Bars(3);
  shorter->mutable_close()->RemoveLast();  // read as far as the shortest column
  EXPECT_EQ(CrossInfoBar(shorter.get(), "A.B")->close, 404);

  const MinInfoRecord minute = *CrossInfoMinute(Minutes(3, 399).get(), "A.B");
  EXPECT_EQ(minute.price, 403);
  EXPECT_EQ(minute.volume, 32 - 21);
  EXPECT_EQ(minute.totalVolume, 32);
  EXPECT_EQ(minute.amount, 4000);
  EXPECT_EQ(minute.buyPrice1, 399);  // the reference, not the minute's bid
  const MinInfoRecord single = *CrossInfoMinute(Minutes(1, 399).get(), "A.B");
  EXPECT_EQ(single.volume, 10);  // its own
  EXPECT_EQ(single.amount, 4000);
  std::shared_ptr<ztproto::QuoteMin> noReference = Minutes(2, 0);
  noReference->mutable_buyprice1()->RemoveLast();
  EXPECT_EQ(CrossInfoMinute(noReference.get(), "A.B")->buyPrice1, 0);
  EXPECT_FALSE(CrossInfoMinute(Minutes(0, 1).get(), "A.B"));
}

class TrackingCrossInfoDlgTest : public zt_chart_test::ChartTest {
 protected:
  void SetUp() override {
    Prepare();
    ZtGlobal& global = *ZtGlobal::GetInstance();
    global.Set(zt::gkey::QuoteCurObjID, std::string("Au(T+D).SGE"), false);
    global.Set(zt::gkey::QuoteCurKlinePreiod, std::string("klinepreiod_day"), false);
    dlg = std::make_unique<CTrackingCrossInfoDlg>(IDD_TRACKING_CROSS_INFO_DLG, nullptr);
    ASSERT_TRUE(dlg->Create(IDD_TRACKING_CROSS_INFO_DLG, nullptr));
    dlg->MoveWindow(300, 200, 80, 40);
    SetCrossInfoKline(Bars(2));
    SetCrossInfoMin(Minutes(3, 399));
  }
  void TearDown() override {
    dlg.reset();
    SetCrossInfoKline(nullptr);
    SetCrossInfoMin(nullptr);
  }

  static bool Send(const std::string& params) {
    return CCmdCenter::getInstance()->SendCmdToWnd("tracecrossinfoDlg?" + params);
  }
  CSize Size() const {
    CRect r;
    dlg->GetWindowRect(&r);
    return r.Size();
  }
  static int Height(int table, const std::string& name) { return GetInfoLayoutConfig().Find(table)->GetHeight(name); }
  bool Shows(CWnd* data) const { return dlg->IsWindowVisible() && data->IsWindowVisible(); }

  std::unique_ptr<CTrackingCrossInfoDlg> dlg;
};

TEST_F(TrackingCrossInfoDlgTest, TheCommandTable) {
  EXPECT_FALSE(dlg->GetMessageFromCenter("otherDlg", "Status=Open&DataType=KLine"));
  EXPECT_FALSE(Send("DataType=KLine"));  // no Status
  EXPECT_TRUE(Send("Status="));          // K-line mode clear: nothing
  EXPECT_TRUE(Send("Status=Open&DataType=Tick"));
  EXPECT_TRUE(Send("Status=Open"));
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_EQ(Size(), CSize(80, 40));

  // Minutes: the minute window, sized by the minute table.
  ASSERT_TRUE(Send("DataType=MinLine&Status=Open"));
  EXPECT_TRUE(Shows(dlg->MinInfoWnd()));
  EXPECT_FALSE(dlg->KlineInfoWnd()->IsWindowVisible());
  const int minHeight = Height(2, "Au(T+D).SGE");
  ASSERT_GT(minHeight, 0);
  EXPECT_EQ(Size(), CSize(80, minHeight + 12));
  EXPECT_EQ(Double(dlg->MinInfoWnd()->GetCalculator(), "Price"), 403);
  EXPECT_EQ(Double(dlg->MinInfoWnd()->GetCalculator(), "BuyPrice1"), 399);
  EXPECT_FALSE(dlg->KlineMode());

  // K-lines over minute data only refresh the hidden K-line window.
  ASSERT_TRUE(Send("DataType=KLine&Status=Open"));
  EXPECT_TRUE(Shows(dlg->MinInfoWnd()));
  EXPECT_FALSE(dlg->KlineInfoWnd()->IsWindowVisible());
  EXPECT_EQ(Size(), CSize(80, minHeight + 12));
  EXPECT_EQ(Double(dlg->KlineInfoWnd()->GetCalculator(), "Close"), 404);
  EXPECT_TRUE(dlg->KlineMode());

  // An empty status in K-line mode sizes for the period and refreshes.
  SetCrossInfoKline(Bars(3));
  ASSERT_TRUE(Send("Status="));
  const int dayHeight = Height(1, "klinepreiod_day");
  ASSERT_GT(dayHeight, 0);
  EXPECT_EQ(Size(), CSize(80, dayHeight + 12));
  EXPECT_EQ(Double(dlg->KlineInfoWnd()->GetCalculator(), "Close"), 408);

  ASSERT_TRUE(Send("Status=Close"));
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_FALSE(dlg->KlineMode());

  // Hidden, K-lines show the K-line window; a single bar changes nothing.
  ZtGlobal::GetInstance()->Set(zt::gkey::QuoteCurKlinePreiod, std::string("klinepreiod_min5"), false);
  SetCrossInfoKline(Bars(1));
  ASSERT_TRUE(Send("DataType=KLine&Status=Open"));
  EXPECT_TRUE(Shows(dlg->KlineInfoWnd()));
  EXPECT_FALSE(dlg->MinInfoWnd()->IsWindowVisible());
  EXPECT_EQ(Size(), CSize(80, Height(1, "klinepreiod_min5") + 12));
  EXPECT_EQ(Double(dlg->KlineInfoWnd()->GetCalculator(), "Close"), 408);
  EXPECT_TRUE(dlg->KlineMode());
}

TEST_F(TrackingCrossInfoDlgTest, TheCloseButtonTellsOnlyTheChartShown) {
  std::map<std::string, std::vector<std::string>> told;
  for (const char* target : {"klineWnd", "quoteMinWnd"}) {
    CCmdCenter::getInstance()->Register(target, [&told](std::string t, std::string params) {
      told[t].push_back(params);
      return true;
    });
  }
  ASSERT_TRUE(Send("DataType=KLine&Status=Open"));
  dlg->SendMessage(WM_ZTBUTTON_DOWN, 0, CTrackingCrossInfoDlg::kCloseId);
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_TRUE(dlg->KlineMode());  // the button leaves the mode
  ASSERT_TRUE(Send("DataType=MinLine&Status=Open"));
  dlg->SendMessage(WM_ZTBUTTON_DOWN, 0, CTrackingCrossInfoDlg::kCloseId);
  EXPECT_EQ(told["klineWnd"], std::vector<std::string>{"Event=tracecrossHide"});
  EXPECT_EQ(told["quoteMinWnd"], std::vector<std::string>{"Event=tracecrossHide"});
  for (const char* target : {"klineWnd", "quoteMinWnd"}) CCmdCenter::getInstance()->UnRegister(target);
}

TEST_F(TrackingCrossInfoDlgTest, APressDragsTheDialog) {
  ASSERT_TRUE(Send("DataType=MinLine&Status=Open"));
  zt::headless::MessageSpy spy({dlg->m_hWnd});
  spy.Only({WM_NCLBUTTONDOWN});
  // A press on the band above the data, then on the minute window: each
  // drag moves the dialog by as far as the mouse went.
  for (POINT at : {POINT{20, 5}, POINT{40, 60}}) {
    CRect before;
    dlg->GetWindowRect(&before);
    const POINT screen = zt::headless::ScreenPoint(dlg->m_hWnd, at.x, at.y);
    zt::headless::MouseDown(screen.x, screen.y);
    zt::headless::MoveMouse(screen.x + 30, screen.y + 20);
    zt::headless::MouseUp(screen.x + 30, screen.y + 20);
    zt::headless::RunUntilIdle();
    CRect after;
    dlg->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CSize(30, 20));
  }
  ASSERT_EQ(spy.Count(WM_NCLBUTTONDOWN), 2);
  for (const auto& m : spy.Messages()) EXPECT_EQ(m.wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(spy.Messages()[1].lParam, MAKELPARAM(39, 47));  // the data window's own client point
}

}  // namespace
