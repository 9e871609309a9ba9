/*
 * Draws the average-price lines and the volume pane of a time-share chart from minutes and price
 * segments that the kind-1 context already holds. Today and Yesterday pair a day's minute record
 * with its segments as a PlacedDay, from which both painters take horizontal positions and values.
 * Neither finds anything to place until the main pane has filled m_MainItem or m_SubItem. The
 * volume painter scales both days by one maximum and stores that range in the volume context once
 * its bars are drawn.
 */
#include "ztwnd/chartdraw/MinLineVolumePane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "protocol/quote.pb.h"
#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/IntradayGrid.h"
#include "ztwnd/chartdraw/MinLineMainPane.h"
#include "ztwnd/chartdraw/SessionLayouts.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr COLORREF kAverageLine = 1207761;  // RGB(209, 109, 18)
constexpr COLORREF kVolumeBar = 15107385;   // RGB(57, 133, 230), the price line's colour

bool HasSegments(const DrawItemPtr& line) { return line != nullptr && !line->m_vecLines.empty(); }

// A day's minutes with the segments that place them.
struct PlacedDay {
  // Both pointers are borrowed: the slot's shared_ptr and the context have to outlive this struct.
  const ztproto::QuoteMin* mins = nullptr;
  const CDrawItem* line = nullptr;

  // Records and X dereference line, and Volume dereferences mins, without a test, so callers ask
  // this first. A minute must lie below Records() for X and below volume_size() for Volume.
  bool Present() const { return mins != nullptr && line != nullptr; }
  int Records() const { return static_cast<int>(line->m_vecLines.size()); }
  float X(int minute) const { return line->m_vecLines[static_cast<std::size_t>(minute)].to.X; }
  // The minute's own volume out of the running total; a corrected total
  // that went down counts as none.
  double Volume(int minute) const {
    // Running totals of 100, 160 and 150 give minute volumes of 100, 60 and 0.
    const std::int64_t volume = minute == 0 ? mins->volume(0) : mins->volume(minute) - mins->volume(minute - 1);
    return volume < 0 ? 0.0 : static_cast<double>(volume);
  }
};

PlacedDay Today(const DrawContext& main, const std::shared_ptr<google::protobuf::Message>& slot) {
  return {MinutesOf(slot.get()), main.m_MainItem.get()};
}

// The previous day counts in two-day mode only.
PlacedDay Yesterday(const DrawContext& main, const std::shared_ptr<google::protobuf::Message>& slot) {
  if (main.m_View.m_nDayMode != 1) return {};
  return {MinutesOf(slot.get()), main.m_SubItem.get()};
}

// The average price line of one day: `minutes` points joined in order.
void AverageLine(CDC* dc, const PlacedDay& day, int minutes, const RECT& pane, double top, double bottom,
                 std::int32_t unit) {
  // Amount over traded units gives a price, which is then scaled to the pane: amount 1,000,000,
  // volume 50 and unit 200 make 100, halfway up a range of 90 to 110. A zero volume, a zero amount
  // or an empty range gives the bottom edge, which also keeps zero out of both divisors.
  auto y = [&](int i) {
    const std::int64_t volume = day.mins->volume(i);
    const double amount = day.mins->amount(i);
    if (volume == 0 || amount == 0 || top <= bottom) return static_cast<float>(pane.bottom);
    const double average = amount / static_cast<double>(volume * unit);
    const float at = static_cast<float>(pane.bottom - (average - bottom) / (top - bottom) * (pane.bottom - pane.top));
    if (at > static_cast<float>(pane.bottom)) return static_cast<float>(pane.bottom);
    if (at < static_cast<float>(pane.top)) return static_cast<float>(pane.top + 1);
    return at;
  };
  // Joining n points takes n - 1 pieces, so a day with a single minute draws nothing.
  for (int i = 0; i + 1 < minutes; ++i) DrawGdiLine(day.X(i), y(i), day.X(i + 1), y(i + 1), dc);
}

// Minutes with both a volume and an amount.
int AveragedMinutes(const ztproto::QuoteMin& mins) { return std::min(mins.volume_size(), mins.amount_size()); }

}  // namespace

void DrawGdiLine(float x1, float y1, float x2, float y2, CDC* dc) {
  dc->MoveTo(static_cast<int>(x1), static_cast<int>(y1));
  dc->LineTo(static_cast<int>(x2), static_cast<int>(y2));
}

bool DrawMinLineAveragePane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc) {
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  if (main == nullptr || IsEmptyRect(rect) || (!HasSegments(main->m_MainItem) && !HasSegments(main->m_SubItem))) {
    return false;
  }
  const double top = main->m_View.m_dTopPrice;
  const double bottom = main->m_View.m_dBottomPrice;
  // A unit of zero or less counts as 1, since it becomes part of a divisor.
  const std::int32_t unit = main->m_nUnit > 0 ? main->m_nUnit : 1;
  // Here GetKline gives the current day's minutes and GetMin the previous day's. The local
  // shared_ptrs keep both records alive while the PlacedDay values point into them.
  const std::shared_ptr<google::protobuf::Message> todaySlot = main->GetKline();
  const std::shared_ptr<google::protobuf::Message> previousSlot = main->GetMin();
  ChartGdiTools::BorrowedPen pen(tools, dc, kAverageLine);

  const PlacedDay previous = Yesterday(*main, previousSlot);
  if (previous.Present()) {
    // The smallest of the three list lengths is the limit, so X, volume and amount are all read
    // within range.
    AverageLine(dc, previous, std::min(previous.Records(), AveragedMinutes(*previous.mins)), *rect, top, bottom, unit);
  }
  const PlacedDay today = Today(*main, todaySlot);
  if (today.Present()) {
    if (today.mins->id_size() == 0 || today.Records() == 0) return false;
    AverageLine(dc, today, std::min(today.Records(), AveragedMinutes(*today.mins)), *rect, top, bottom, unit);
  }
  return true;
}

bool DrawMinLineVolPane(ChartGdiTools& tools, DrawContextMap* contexts, const RECT* rect, CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  const RECT pane = *rect;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  std::shared_ptr<DrawContext> own = FindContext(contexts, DrawContext::kMinVolume);
  if (main == nullptr) return false;
  const int sessionMins = main->m_View.m_nSessionMins;
  if (sessionMins < 1) return false;
  const float pitch = static_cast<float>(pane.right - pane.left) / static_cast<float>(SlotColumns(sessionMins));
  // The temporary shared_ptr lives until this call returns, which keeps a layout made on the fly
  // valid for the grid painter.
  DrawIntradayGrid(&tools, pane, dc, SessionLayoutOf(*main).get(), pitch);
  DrawHorizontalGridLines(&tools, pane, dc, 4);
  // Contracts without volumes keep the grid alone.
  if (!IsCurObjOutsideCondition0() || own == nullptr) return false;
  if (!HasSegments(main->m_MainItem) && !HasSegments(main->m_SubItem)) return false;

  const std::shared_ptr<google::protobuf::Message> todaySlot = main->GetKline();
  const std::shared_ptr<google::protobuf::Message> previousSlot = main->GetMin();
  const PlacedDay previous = Yesterday(*main, previousSlot);
  const PlacedDay today = Today(*main, todaySlot);
  std::vector<double> volumes;
  for (const PlacedDay* day : {&previous, &today}) {
    if (!day->Present()) continue;
    for (int i = 0; i < day->mins->volume_size(); ++i) volumes.push_back(day->Volume(i));
  }
  if (volumes.empty()) return false;
  // Five percent of headroom: a largest volume of 1000 gives a range of 0 to 1050, and its bar
  // fills about 95% of the height.
  const double maximum = *std::max_element(volumes.begin(), volumes.end()) * 1.05;
  const double minimum = 0;

  const double height = pane.bottom - pane.top;
  // With volumes of zero throughout, the range is empty and the bar formula would divide zero by
  // zero.
  if (maximum > minimum) {
    ChartGdiTools::BorrowedPen pen(tools, dc, kVolumeBar);
    auto bar = [&](const PlacedDay& day, int minutes) {
      for (int i = 0; i < minutes; ++i) {
        const float y = static_cast<float>(pane.bottom - (day.Volume(i) - minimum) / (maximum - minimum) * height);
        DrawGdiLine(day.X(i), y, day.X(i), static_cast<float>(pane.bottom), dc);
      }
    };
    // The current day leaves its last segment without a bar.
    if (previous.Present()) bar(previous, std::min(previous.Records(), previous.mins->volume_size()));
    // Without any segment the limit is -1 and the loop does not run.
    if (today.Present()) bar(today, std::min(today.Records() - 1, today.mins->volume_size()));
  }

  // Rows closer than a glyph's height leave out the lower labels, the top
  // one staying.
  const float rowPitch = (static_cast<float>(height) - 4) * 0.25f + 1;
  const float glyph = static_cast<float>(std::abs(GetChartFont().lfHeight));
  // A pane 44 high has rows 11 apart; a glyph of 14 gives ceil(14 / 11) = 2, so rows 3 and 1 keep
  // their labels and row 2 loses its own.
  const int step = rowPitch >= glyph || rowPitch <= 0 ? 1 : static_cast<int>(std::ceil(glyph / rowPitch));
  CDrawItem labels(CDrawItem::kScale);
  for (int i = 1; i <= 3; ++i) {
    if ((3 - i) % step != 0) continue;
    // Row 3 is the highest, a quarter of the height below the top, where a bar of 75% of the range
    // would end.
    const float y = static_cast<float>(pane.top) + static_cast<float>(4 - i) * rowPitch;
    labels.m_vecTexts.push_back(ChartTextElement(WholeToText((maximum - minimum) * 0.25 * i + minimum),
                                                 {static_cast<float>(pane.left - 73), y, 63, 20}, GetColorT1(),
                                                 Gdiplus::StringAlignmentFar));
  }
  // The returns above leave the stored range untouched; only a pane with volumes replaces it.
  own->m_View.m_dTopPrice = maximum;
  own->m_View.m_dBottomPrice = minimum;
  const float lift = LabelLift(graphics, dc->GetSafeHdc());
  for (const DrawElement& label : labels.m_vecTexts) DrawElementText(graphics, dc->GetSafeHdc(), label, -lift);
  return true;
}
