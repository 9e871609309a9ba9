// A program started the way every program of the system starts (AfxWinMain),
// that prints what the client's time-dependent pieces make of fixed moments:
// the trading state, the session start and time-share axis (SGE, and SHFE
// over one and two days), the days a two-day chart names, the date strip's
// and the K-line's dates. The exchange-time test runs it in several zones.
#include <cstdio>
#include <string>

#include "platform/mfc/WinApp.h"
#include "protocol/static.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/QuoteMinSession.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/quote/RightInfoWnd.h"

ZT_DEFINE_MODULE_STATE(L"ztwnd_exchange_time_probe")

namespace {

constexpr std::int64_t kUtc0300 = 1772506800;  // 2026-03-03 03:00:00 UTC, 11:00 in Beijing

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// The axis labels of the session as "slot=text".
std::string Axis(int mins, std::int64_t start, float width) {
  std::string axis;
  for (const TimeAxisLabel& label : IntradayAxisLabels(mins, start, width)) {
    axis += " " + std::to_string(label.slot) + "=" + label.text;
  }
  return axis;
}

class CProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    ztproto::StaticCode sge;
    sge.set_exchangeid("SGE");
    sge.set_tradingday("20260303");
    for (int v : {-2000, 230, 900, 1130, 1330, 1530}) sge.mutable_tradetime()->add_duration(v);

    // The trading state over the trading day: the night from 20:00, 02:00, 11:00, the lunch break, the close.
    for (int hours : {-15, -9, 0, 1, 5}) {
      const std::int64_t now = kUtc0300 + hours * 3600;
      Say("state " + std::to_string(hours) + " " +
          ZtCfg::UNICODEtoUTF8(CRightInfoWnd::GetTradeStatusText(sge.tradetime(), sge.tradingday(), now, now)));
    }
    Say("bound " + std::to_string(CRightInfoWnd::GetTimeFromTimeInt(-2000, "20260303")) + " " +
        std::to_string(CDataStorage::GetTimeFromTimeInt(1530, "20260303")));

    const auto times = SessionTimes(sge);
    const std::int64_t start = times ? times->front() : 0;
    const int mins = times ? SessionLength("SGE", "Au(T+D).SGE", *times, 0) : 0;
    Say("axis " + std::to_string(start) + " " + std::to_string(mins) + Axis(mins, start, 1000));
    Say("cross " + MinuteIndexToTime(mins, start, 0) + " " + MinuteIndexToTime(mins, start, 391));

    // SHFE's night session from 21:00 the evening before, over one and two days.
    ztproto::StaticCode shfe;
    shfe.set_exchangeid("SHFE");
    shfe.set_tradingday("20260303");
    for (int v : {-2100, 230, 900, 1015, 1030, 1130, 1330, 1500}) shfe.mutable_tradetime()->add_duration(v);
    const auto night = SessionTimes(shfe);
    const std::int64_t shfeStart = night ? night->front() : 0;
    Say("shfe " + std::to_string(shfeStart) + Axis(555, shfeStart, 1000));
    Say("shfe2" + Axis(1110, shfeStart, 1000));
    // A two-day chart whose previous day ended at 04:59 on 2 March, as the
    // international markets' do, and whose trading day is 3 March.
    DrawContext main(DrawContext::kMinMain);
    main.m_StaticCode = shfe;
    auto previous = std::make_shared<ztproto::QuoteData>();
    previous->set_obj("XAU.GOLD");
    previous->mutable_mins()->add_id(1);
    previous->mutable_mins()->add_time(kUtc0300 - 30 * 3600 - 60);
    previous->mutable_mins()->add_price(1);
    main.SetMin(previous);
    const auto [before, today] = TwoDayDates(main);
    Say("days " + before + " " + today);

    Say("dates " + FormatTimeYmd(kUtc0300 + 18 * 3600) + " " + FormatTimeMd(kUtc0300 - 4 * 3600) + " " +
        FormatTimeYmdHm(kUtc0300) + " " + FormatTimeYm(kUtc0300) + " " + FormatTimeDay(kUtc0300 + 14 * 3600) + " " +
        std::to_string(TradingDayToTime("20260303")));
    std::fflush(stdout);
    return FALSE;
  }
};

CProbeApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
