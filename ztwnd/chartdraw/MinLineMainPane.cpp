/*
 * Paints the price line of one or two trading days and leaves in the kind-1 context what the
 * cross-hair and indicator painters need. DrawMinLineMainPane finds the base price, draws the
 * grid, works out a range symmetric about the base, turns minutes into segments and scale labels,
 * stores them and then draws them. Slots count minute columns from the session's start; today's
 * begin at the pane's left in one-day mode and at its middle in two-day mode. The early returns
 * leave the stored range, slots and items as they were.
 */
#include "ztwnd/chartdraw/MinLineMainPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ztbase/config/ZtCfg.h"
#include "ztbase/global/GlobalKeys.h"
#include "ztbase/global/ZtGlobal.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DateStrip.h"
#include "ztwnd/chartdraw/IntradayGrid.h"
#include "ztwnd/chartdraw/SessionLayouts.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr Gdiplus::ARGB kPriceLineColor = 0xFF3985E6;
// Row 5 is the base row. ScaleLabels tests for 5 directly when it picks colours, so a change here
// concerns those tests as well.
constexpr int kScaleRows = 10;
constexpr float kLevelLimit = 1e9f;
constexpr float kPercentLimit = 1e10f;
// The fill's figures are those of a pane whose top lies at y 20; a pane
// placed elsewhere moves them by the difference, so the fill always ends at
// the pane's bottom.
constexpr int kFillTop = 20;
// A day's date stands in the band above the pane, on the title line, this
// far left of the end of its half.
constexpr float kDateInset = 5;
constexpr float kDateWidth = 100;
constexpr float kDateAbove = 15;
constexpr float kDateHeight = 12;

// A base price is the previous settlement, else the previous close; a zero
// is no price (as the client store reads them).
double BasePrice(const ztproto::InstrumentInfo& instrument) {
  if (instrument.presettlementprice() != 0) return instrument.presettlementprice();
  if (instrument.precloseprice() != 0) return instrument.precloseprice();
  // Negative stands for no price; DrawMinLineMainPane stops after the grid when it sees it.
  return -0.1;
}

// Lots of this size make a price of one unit; 0 or less counts as 1.
std::int32_t TradingUnit(const std::string& exchange, const ztproto::InstrumentInfo& instrument) {
  // An exchange that is not one of the four below keeps 1.
  std::int32_t unit = 1;
  if (exchange == "SGE") {
    unit = instrument.sgeinfo().tradingunit();
  } else if (exchange == "SHFE" || exchange == "DCE" || exchange == "CZCE") {
    unit = instrument.ctpinfo().tradingunit();
  }
  return unit > 0 ? unit : 1;
}

// Whole minutes from the start: 09:03 against 09:00 is slot 3. A time before the start is compared
// by its clock time alone, and a negative result means the day cannot be placed.
std::int32_t FirstSlot(std::int64_t start, std::int64_t first) {
  if (first >= start) return static_cast<std::int32_t>((first - start) / 60);
  return MinuteSlotOnSameDay(start, first);
}

// The points of one day that the chart shows.
struct Day {
  // May be null while taken is 0; the loops run over taken and so leave it alone.
  const ztproto::QuoteMin* mins = nullptr;
  int taken = 0;
};

struct PriceRange {
  double top = 0;
  double bottom = 0;
};

PriceRange RangeOver(std::initializer_list<Day> days, double base, const ViewState& view) {
  double reach = 0;
  for (const Day& day : days) {
    for (int j = 0; j < day.taken; ++j) reach = std::max(reach, std::fabs(day.mins->price(j) - base));
  }
  // Adds 5 percent of room: a base of 100 with prices from 98 to 103 has a reach of 3, widened to
  // 3.15, and gives 96.85 to 103.15.
  reach *= 1.05;
  // The scale never shrinks while the window keeps its last range.
  if (view.m_dTopPrice > 0 && view.m_dBottomPrice > 0) {
    // A stored range of 95 to 105 around a base of 100 would hold the reach at 5.
    reach = std::max({reach, std::fabs(view.m_dTopPrice - base), std::fabs(view.m_dBottomPrice - base)});
  }
  // Flat prices widen both ways, so the base stays the middle row.
  if (reach == 0) return {base + 0.1, base - 0.1};
  return {base + reach, base - reach};
}

// One segment per pair of neighbouring points, from x of the first point's
// slot on, up to the day's last column: a day whose first point lies past
// the session's start would otherwise run over the scale on the right.
void AddSegments(CDrawItem& line, const Day& day, float left, std::int32_t slot, int columns, float pitch,
                 const RECT& pane, const PriceRange& range, double base) {
  const double yBottom = pane.bottom;
  const double height = pane.bottom - pane.top;
  auto y = [&](double price) {
    return static_cast<float>(yBottom - (price - range.bottom) / (range.top - range.bottom) * height);
  };
  auto x = [&](int k) { return left + static_cast<float>(slot + k) * pitch; };
  // The points make one segment fewer than their number. With 240 columns, slot 230 and 20 points,
  // the loop stops after 10 segments, the last one ending on column 240.
  for (int j = 0; j + 1 < day.taken && slot + j + 1 <= columns; ++j) {
    LineRecord segment;
    segment.from = {x(j), y(day.mins->price(j))};
    segment.to = {x(j + 1), y(day.mins->price(j + 1))};
    segment.color = kPriceLineColor;
    segment.dashStyle = Gdiplus::DashStyleSolid;
    // Nothing reads it back; kept whole like every record's value.
    segment.value = static_cast<std::int64_t>(day.mins->price(j) - base);
    line.m_vecLines.push_back(segment);
  }
}

// Labels come in rows of two (price, percent), row 0 the lowest. Rows
// closer than a glyph's height would print over each other in a small
// pane: every step-th row is drawn then, counted from the base row, which
// stays.
void DrawLabels(Gdiplus::Graphics& graphics, HDC hdc, const std::vector<DrawElement>& labels, float sixthOrSeventh,
                float rowPitch) {
  LOGFONTW logfont = GetChartFont();
  Gdiplus::Font font(hdc, &logfont);
  const float h = font.GetHeight(&graphics);
  const float glyph = static_cast<float>(std::abs(logfont.lfHeight));
  // A glyph of 12 on a pitch of 5 gives step 3, which keeps rows 2, 5 and 8. A pitch of 0 or less
  // takes step 1 and avoids the division.
  const int step = rowPitch >= glyph || rowPitch <= 0 ? 1 : static_cast<int>(std::ceil(glyph / rowPitch));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int row = static_cast<int>(i / 2);
    if ((row - kScaleRows / 2) % step != 0) continue;
    DrawElementText(graphics, hdc, labels[i], -(h * 0.5f + h / sixthOrSeventh));
  }
}

// Comes to a tenth of the pane's height: 400 px give 390 / 10 + 1 = 40.
float RowPitch(const RECT& pane) { return (static_cast<float>(pane.bottom - pane.top) - kScaleRows) / kScaleRows + 1; }

// Without the day's data the scale shows the base on every row.
void DrawPlaceholderScale(Gdiplus::Graphics& graphics, HDC hdc, const RECT& pane, double base) {
  std::vector<DrawElement> labels;
  // Counts down so that the lowest row comes first, the order DrawLabels relies on; the pane's top
  // edge gets no label.
  for (int k = kScaleRows; k >= 1; --k) {
    const float y = static_cast<float>(pane.top) + static_cast<float>(k) * RowPitch(pane);
    labels.push_back(ChartTextElement(FormatForCurObj(base, "fmt_price"),
                                      {static_cast<float>(pane.left - 73), y, 63, 20}, GetColorT1(),
                                      Gdiplus::StringAlignmentFar));
    DrawElement percent =
        ChartTextElement("0.0%", {static_cast<float>(pane.right + 10), y, 73, 20}, 0, Gdiplus::StringAlignmentNear);
    // m_clrText is ARGB, so this is opaque red in place of the 0 above.
    percent.m_clrText = 0xFFFF0000;
    labels.push_back(percent);
  }
  DrawLabels(graphics, hdc, labels, 6, RowPitch(pane));
}

std::vector<DrawElement> ScaleLabels(const RECT& pane, const PriceRange& range, double base) {
  std::vector<DrawElement> labels;
  for (int i = 0; i < kScaleRows; ++i) {
    const float y = static_cast<float>(pane.top) + static_cast<float>(kScaleRows - i) * RowPitch(pane);
    // The base row takes the base itself, so rounding in the range arithmetic cannot show in it.
    // From 96.85 to 103.15, row 1 is 96.85 + 0.63 = 97.48.
    const float level = i == kScaleRows / 2
                            ? static_cast<float>(base)
                            : static_cast<float>(range.bottom + (range.top - range.bottom) / kScaleRows * i);
    const COLORREF color = i < 5 ? GetColorT2() : i == 5 ? GetColorT1() : GetColorT3();
    labels.push_back(ChartTextElement(FormatForCurObj(level, "fmt_price"),
                                      {static_cast<float>(pane.left - 73), y, 63, 20}, color,
                                      Gdiplus::StringAlignmentFar));
    // Row 5 has its own text because PercentChangeText gives -0.00% for a level equal to the base.
    labels.push_back(ChartTextElement(i == 5 ? "0.0%" : PercentChangeText(level, static_cast<float>(base)),
                                      {static_cast<float>(pane.right + 10), y, 90, 20}, color,
                                      Gdiplus::StringAlignmentNear));
  }
  return labels;
}

// The segments and the fill under them, down to the pane's bottom.
void DrawLineAndFill(Gdiplus::Graphics& graphics, const CDrawItem& line, const RECT& pane) {
  if (line.m_vecLines.empty()) return;
  const float shift = static_cast<float>(pane.top - kFillTop);
  const float hp = static_cast<float>(pane.bottom - pane.top);
  // Equals the pane's bottom: a pane from 60 to 460 has shift 40 and hp 400, so 400 + 20 + 40 =
  // 460.
  const float floor = hp + 20 + shift;
  Gdiplus::GraphicsPath path;
  const std::vector<LineRecord>& segments = line.m_vecLines;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineRecord& s = segments[i];
    Gdiplus::Pen pen(Gdiplus::Color(s.color), 1.0f);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(s.dashStyle));
    graphics.DrawLine(&pen, s.from.X, s.from.Y, s.to.X, s.to.Y);
    if (i == 0) {
      // The first segment contributes just the left edge; the path joins it to the start of the
      // next line added.
      path.AddLine(s.from.X, hp + 1 + shift, s.from.X, s.from.Y);
    } else {
      // One pixel below the price line, because the fill is painted after it and would cover it.
      path.AddLine(s.from.X, s.from.Y + 1, s.to.X, s.to.Y + 1);
    }
  }
  // Takes the outline down to the bottom and back to the left. A single segment has no area to
  // fill.
  if (segments.size() > 1) {
    const LineRecord& last = segments.back();
    path.AddLine(last.to.X, last.to.Y + 1, last.to.X, floor);
    path.AddLine(last.to.X, floor, segments.front().from.X, floor);
  }
  // Fades from opaque, two pixels above the pane's top, to fully transparent at its bottom.
  Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0, 18 + shift), Gdiplus::PointF(0, floor),
                                    Gdiplus::Color(255, 196, 218, 247), Gdiplus::Color(0, 255, 255, 255));
  graphics.FillPath(&fill, &path);
}

// The date of each half of a two-day chart, right-aligned at its end.
void DrawDayDates(Gdiplus::Graphics& graphics, HDC hdc, const RECT& pane, DrawContext& main) {
  const auto [previous, today] = TwoDayDates(main);
  const float middle = static_cast<float>(pane.left + (pane.right - pane.left) / 2);
  const float top = static_cast<float>(pane.top) - kDateAbove;
  for (const auto& [text, end] : {std::pair{previous, middle}, std::pair{today, static_cast<float>(pane.right)}}) {
    if (text.empty()) continue;
    DrawElementText(graphics, hdc,
                    ChartTextElement(text, {end - kDateInset - kDateWidth, top, kDateWidth, kDateHeight}, GetColorT1(),
                                     Gdiplus::StringAlignmentFar));
  }
}

}  // namespace

std::pair<std::string, std::string> TwoDayDates(DrawContext& main) {
  std::pair<std::string, std::string> dates;
  const std::shared_ptr<google::protobuf::Message> previousSlot = main.GetMin();
  if (const ztproto::QuoteMin* previous = MinutesOf(previousSlot.get()); previous != nullptr) {
    // The previous day takes the date of its last minute; today's comes from the trading day in
    // the static data, so it can show before today has minutes.
    const int n = MinutePoints(*previous);
    if (n > 0) dates.first = FormatTimeYmd(previous->time(n - 1));
  }
  if (const std::int64_t day = TradingDayToTime(main.m_StaticCode.tradingday()); day > 0) {
    dates.second = FormatTimeYmd(day);
  }
  return dates;
}

std::string GlobalKeyQuoteCurObjName() { return zt::gkey::QuoteCurObjName; }

std::string PercentChangeText(float level, float base) {
  // Written as a negation so that a level that is no number also gives N/A.
  if (!(level < kLevelLimit)) return "N/A";
  const bool above = level > base;
  const float change = (above ? level - base : base - level) / base * 100;
  // A base of 0 ends here: the quotient is infinite or no number.
  if (!(std::fabs(change) < kPercentLimit)) return "N/A";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, above ? "%.2f%%" : "-%.2f%%", static_cast<double>(change));
  return buffer;
}

// Takes the date of `time` with the clock time of `start` and counts minutes from there: 09:07 on
// an earlier day against a 09:00 start is 7. A clock time a minute or more before the start gives
// a negative number, a failed conversion -1; the callers draw no line for either.
std::int32_t MinuteSlotOnSameDay(std::int64_t start, std::int64_t time) {
  const std::time_t s = static_cast<std::time_t>(start);
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm startTm{};
  std::tm moment{};
  if (localtime_r(&s, &startTm) == nullptr || localtime_r(&t, &moment) == nullptr) return -1;
  moment.tm_hour = startTm.tm_hour;
  moment.tm_min = startTm.tm_min;
  moment.tm_sec = startTm.tm_sec;
  // Lets mktime decide on daylight saving for that date; the flag taken over from `time` might not
  // fit the new hour.
  moment.tm_isdst = -1;
  const std::time_t at = std::mktime(&moment);
  if (at == static_cast<std::time_t>(-1)) return -1;
  return static_cast<std::int32_t>((time - static_cast<std::int64_t>(at)) / 60);
}

const ztproto::QuoteMin* MinutesOf(const google::protobuf::Message* slot) {
  const auto* data = dynamic_cast<const ztproto::QuoteData*>(slot);
  return data != nullptr && data->has_mins() ? &data->mins() : nullptr;
}

// The shortest of the three lists, so a non-negative index below the result is valid in all of
// them.
int MinutePoints(const ztproto::QuoteMin& mins) {
  return std::min({mins.id_size(), mins.time_size(), mins.price_size()});
}

bool DrawMinLineMainPane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  const RECT pane = *rect;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  if (main == nullptr) return false;
  // Both messages are held for the whole paint, because the minutes read below are pointers into
  // them.
  const std::shared_ptr<google::protobuf::Message> todaySlot = main->GetKline();
  const std::shared_ptr<google::protobuf::Message> previousSlot = main->GetMin();

  double base = -0.1;
  const ztproto::StaticCode& statics = main->m_StaticCode;
  for (const ztproto::InstrumentInfo& instrument : statics.instruments()) {
    // The contract is matched by its id, a dot and the exchange; without a match the base stays
    // negative.
    if (instrument.instrumentid() + "." + statics.exchangeid() != main->m_strObj) continue;
    base = BasePrice(instrument);
    main->m_Instrument = instrument;
    main->m_strName = ZtCfg::UTF8toUNICODE(ZtGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObjName()));
    break;
  }

  ViewState& view = main->m_View;
  const int sessionMins = view.m_nSessionMins;
  if (sessionMins < 1) return false;
  const float pitch = static_cast<float>(pane.right - pane.left) / static_cast<float>(SlotColumns(sessionMins));
  DrawIntradayGrid(&tools, pane, dc, SessionLayoutOf(*main).get(), pitch);
  DrawHorizontalGridLines(&tools, pane, dc, kScaleRows);
  if (base < 0) return false;
  main->m_nUnit = TradingUnit(statics.exchangeid(), main->m_Instrument);

  DrawItemPtr todayLine = MakeDrawItemPtr(CDrawItem::kMinLine);
  DrawItemPtr previousLine = MakeDrawItemPtr(CDrawItem::kMinLine);
  PriceRange range;
  const std::int64_t start = view.m_nStartTime;
  const float left = static_cast<float>(pane.left);
  const ztproto::QuoteMin* today = MinutesOf(todaySlot.get());
  const ztproto::QuoteMin* previous = MinutesOf(previousSlot.get());
  if (view.m_nDayMode == 0) {
    if (todaySlot == nullptr) {
      DrawPlaceholderScale(graphics, dc->GetSafeHdc(), pane, base);
      return false;
    }
    if (today != nullptr) {
      const int n = MinutePoints(*today);
      if (n < 1) return false;
      // Minutes beyond the session's length are left out of range and line alike.
      const Day day{today, std::min(sessionMins, n)};
      range = RangeOver({day}, base, view);
      const std::int32_t slot = FirstSlot(start, today->time(0));
      if (slot >= 0) {
        // The cross-hair subtracts this offset to get from a slot to a minute index.
        view.m_nFirstSlot = slot;
        AddSegments(*todayLine, day, left, slot, SlotColumns(sessionMins), pitch, pane, range, base);
      }
    }
  } else if (view.m_nDayMode == 1) {
    const int half = sessionMins / 2;
    const int dayColumns = SlotColumns(sessionMins) / 2;
    const Day current{today, today == nullptr ? 0 : std::min(half, MinutePoints(*today))};
    const Day before{previous, previous == nullptr ? 0 : std::min(half, MinutePoints(*previous))};
    if (current.taken < 1 && before.taken < 1) return false;
    range = RangeOver({current, before}, base, view);
    if (before.taken > 0) {
      // The previous day is placed by clock time alone, whatever date the start has.
      const std::int32_t slot = MinuteSlotOnSameDay(start, previous->time(0));
      if (slot >= 0) {
        view.m_nSlotBase = slot;
        AddSegments(*previousLine, before, left, slot, dayColumns, pitch, pane, range, base);
      }
    }
    if (current.taken > 0) {
      const std::int32_t slot = FirstSlot(start, today->time(0));
      if (slot >= 0) {
        view.m_nFirstSlot = slot;
        const float middle = static_cast<float>(pane.left + (pane.right - pane.left) / 2);
        AddSegments(*todayLine, current, middle, slot, dayColumns, pitch, pane, range, base);
      }
    }
  }

  DrawItemPtr scale = MakeDrawItemPtr(CDrawItem::kScale);
  scale->m_vecTexts = ScaleLabels(pane, range, base);
  // RangeOver reads this range at the next paint, and the cross-hair labels turn a height back
  // into a price with it.
  view.m_dTopPrice = range.top;
  view.m_dBottomPrice = range.bottom;
  view.m_dBarPitch = pitch;
  view.m_dBasePrice = base;
  // In one-day mode the previous line is stored too, empty; the cross-hair takes a non-null item
  // as the sign that a paint got this far.
  main->m_MainItem = todayLine;
  main->m_SubItem = previousLine;
  main->m_ScaleItem = scale;

  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  DrawLabels(graphics, dc->GetSafeHdc(), scale->m_vecTexts, 7, RowPitch(pane));
  DrawLineAndFill(graphics, *todayLine, pane);
  if (view.m_nDayMode == 1) {
    DrawLineAndFill(graphics, *previousLine, pane);
    DrawDayDates(graphics, dc->GetSafeHdc(), pane, *main);
  }
  return true;
}
