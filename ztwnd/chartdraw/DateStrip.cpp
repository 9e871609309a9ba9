/*
 * Paints the date labels under a K-line chart from the candles the main pane left in its context,
 * so that pane has to be painted first. It walks the candles in fixed steps, words each label by
 * period, bar count and the change since the label before, and draws the texts once all are
 * gathered. The date formatters share one strftime helper, and a trading day that cannot be
 * converted yields 0, on which the bar keeps its own time.
 */
#include "ztwnd/chartdraw/DateStrip.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "protocol/service.pb.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kLabelGap = 50.0f;  // least room between two labels

// Size must hold the text and its terminator, or strftime returns 0 and the result is empty. The
// 16 characters of "2016/01/28 09:30" need 17 bytes, hence 32 for that pattern.
template <std::size_t Size>
std::string Format(std::int64_t time, const char* pattern) {
  std::time_t t = static_cast<std::time_t>(time < 0 ? 0 : time);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[Size];
  if (std::strftime(buffer, sizeof buffer, pattern, &local) == 0) return {};
  return buffer;
}

bool IsMinutePeriod(int period) {
  return (period >= ztproto::Min1 && period <= ztproto::Min240) || period == ztproto::Min3;
}

// Day charts get coarser as bars are added: up to 200 bars show days, up to 600 month and day,
// beyond that year and month; in the first two ranges one boundary value switches to a longer
// form.
std::string LabelText(int period, std::size_t bars, int boundary, std::int64_t time) {
  if (IsMinutePeriod(period)) return boundary == 2 ? FormatTimeMd(time) : TimeToHourMinute(time);
  if (period == ztproto::Day) {
    if (bars <= 200) return boundary == 1 ? FormatTimeMd(time) : FormatTimeDay(time);
    if (bars <= 600) return boundary == 0 ? FormatTimeYm(time) : FormatTimeMd(time);
    return FormatTimeYm(time);
  }
  if (period >= ztproto::Week && period <= ztproto::Year) return FormatTimeYm(time);
  return FormatTimeYmd(time);
}

}  // namespace

std::string FormatTimeYmd(std::int64_t time) { return Format<16>(time, "%Y/%m/%d"); }
std::string FormatTimeDay(std::int64_t time) { return Format<16>(time, "%d"); }
std::string FormatTimeYm(std::int64_t time) { return Format<16>(time, "%Y/%m"); }
std::string FormatTimeMd(std::int64_t time) { return Format<16>(time, "%m/%d"); }
std::string FormatTimeYmdHm(std::int64_t time) { return Format<32>(time, "%Y/%m/%d %H:%M"); }

std::int64_t TradingDayToTime(const std::string& tradingDay) {
  if (tradingDay.size() != 8) return 0;
  // Checking for digits first keeps stoi below from throwing.
  for (char c : tradingDay) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  std::tm t{};
  t.tm_year = std::stoi(tradingDay.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(tradingDay.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(tradingDay.substr(6, 2));
  // With -1 mktime itself decides on daylight saving time, so the result is local midnight all
  // year.
  t.tm_isdst = -1;
  const std::time_t time = std::mktime(&t);
  return time > 0 ? static_cast<std::int64_t>(time) : 0;
}

std::int64_t KlineBarDate(std::int32_t period, const std::string& tradingDay, std::int64_t time, bool newest) {
  if (!newest || period != ztproto::Day) return time;
  const std::int64_t day = TradingDayToTime(tradingDay);
  return day != 0 ? day : time;
}

bool DrawKlineDateStrip(DrawContextMap* contexts, RECT* rect, CDC* dc) {
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kKlineMain);
  if (main == nullptr || main->m_MainItem == nullptr || rect == nullptr) return false;
  const CDrawItem& candles = *main->m_MainItem;
  const std::vector<CandleRecord>& records = candles.m_vecCandles;
  if (records.empty()) return false;

  const float x0 = records.front().high.X;
  const int limit = static_cast<int>(static_cast<float>(rect->right - rect->left) - x0) / 50 + 2;
  // Labels at least about 50 px apart; a body without width labels every bar.
  const float body = candles.m_fBodyWidth;
  // A body of 8 px gives 50 / 8 = 6, so every 7th bar is labelled. The cap at the record count
  // keeps a tiny body from overflowing the cast; only bar 0 is labelled then.
  const std::size_t step =
      body > 0 ? 1 + static_cast<std::size_t>(std::min(kLabelGap / body, static_cast<float>(records.size()))) : 1;
  CDrawItem labels(CDrawItem::kScale);
  std::int64_t previous = records.front().time;
  for (int i = 0; i < limit && static_cast<std::size_t>(i) * step < records.size(); ++i) {
    const CandleRecord& r = records[static_cast<std::size_t>(i) * step];
    const int boundary = GetDateBoundary(r.time, previous);
    const float x = i == 0 ? r.high.X : r.high.X - 48;
    labels.m_vecLabels.push_back(
        ChartTextElement(LabelText(main->m_View.m_nPeriod, records.size(), boundary, r.time),
                         {x, static_cast<float>(rect->bottom - 25), 100, 20}, GetColorT1(),
                         i == 0 ? Gdiplus::StringAlignmentNear : Gdiplus::StringAlignmentCenter));
    // Boundaries are judged from label to label, so a change among the skipped bars still counts.
    previous = r.time;
  }
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  for (const DrawElement& label : labels.m_vecLabels) DrawElementText(graphics, dc->GetSafeHdc(), label);
  return true;
}
