// A program started the way every program of the system starts (AfxWinMain),
// that prints what the client's time-dependent pieces make of fixed moments:
// the trading state, the session start and time-share axis, the date strip's
// and the K-line's dates. The exchange-time test runs it in several zones.
#include <cstdio>
#include <string>

#include "platform/mfc/WinApp.h"
#include "protocol/static.pb.h"
#include "ztbase/config/ZtCfg.h"
#include "ztwnd/chart/QuoteMinSession.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"
#include "ztwnd/framework/store/DataStorage.h"
#include "ztwnd/quote/RightInfoWnd.h"

ZT_DEFINE_MODULE_STATE(L"ztwnd_exchange_time_probe")

namespace {

constexpr std::int64_t kUtc0300 = 1772506800;  // 2026-03-03 03:00:00 UTC, 11:00 in Beijing

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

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
    std::string axis = "axis " + std::to_string(start) + " " + std::to_string(mins);
    for (const TimeAxisLabel& label : IntradayAxisLabels(mins, start, 1000)) {
      axis += " " + std::to_string(label.slot) + "=" + label.text;
    }
    Say(axis);
    Say("cross " + MinuteIndexToTime(mins, start, 0) + " " + MinuteIndexToTime(mins, start, 391));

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
