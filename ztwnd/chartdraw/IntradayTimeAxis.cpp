/*
 * Turns a session layout into clock-time labels and paints them below a time-share chart.
 * IntradayAxisLabels picks the labels that suit the pane's width and gives each a text, perhaps a
 * shorter text, and a weight. DrawIntradayTimeAxis measures those texts and centres them on their
 * slots, FitLabels then shortens or hides labels until no two shown ones crowd each other, and
 * only the survivors are drawn. Measuring has to come before fitting, because the fitting works on
 * real text widths.
 */
#include "ztwnd/chartdraw/IntradayTimeAxis.h"

#include <algorithm>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr float kLabelGap = 4;  // the least room between two labels
constexpr int kLabelRise = 25;  // the labels' top above the strip's bottom

bool Shown(LabelWidth width, float paneWidth) {
  switch (width) {
    case LabelWidth::kFrom600: return paneWidth >= 600;
    case LabelWidth::kFrom1200: return paneWidth >= 1200;
    case LabelWidth::kAny: break;
  }
  return true;
}

// A label measured and centred on its slot's x.
struct PlacedLabel {
  std::wstring text;
  std::wstring shortText;
  float x = 0;
  float width = 0;
  float shortWidth = 0;
  float height = 0;
  int weight = 0;
  bool shortened = false;
  bool shown = true;

  // Text and Width switch together on the shortened flag, so the edges that FitLabels compares
  // belong to the text that is finally drawn.
  const std::wstring& Text() const { return shortened ? shortText : text; }
  float Width() const { return shortened ? shortWidth : width; }
  float Left() const { return x - Width() * 0.5f; }
  float Right() const { return x + Width() * 0.5f; }
  bool CanShorten() const { return !shortened && !shortText.empty(); }
};

// Where two shown neighbours touch, the lighter of them gives way (the
// later one when they weigh the same): a break that can still shorten
// does, an hour goes; a break that cannot shorten further has the heavier
// one shorten first, and goes when that is not enough. Each round changes
// one label, so it ends.
void FitLabels(std::vector<PlacedLabel>& labels) {
  // Every round scans again from the left, since a change can make new neighbours: once a label is
  // hidden, the ones on either side of it are compared with each other.
  for (;;) {
    PlacedLabel* before = nullptr;
    PlacedLabel* a = nullptr;
    PlacedLabel* b = nullptr;
    for (PlacedLabel& label : labels) {
      if (!label.shown) continue;
      // The gap counts as part of the collision: a right edge at 120 clashes with a left edge at
      // 122, but not with one at 124.
      if (before != nullptr && before->Right() + kLabelGap > label.Left()) {
        a = before;
        b = &label;
        break;
      }
      before = &label;
    }
    if (a == nullptr) return;
    PlacedLabel* lighter = a->weight < b->weight ? a : b;
    PlacedLabel* heavier = lighter == a ? b : a;
    // A break of weight 90 beside an edge label first drops to its short text. If they still touch
    // and the edge has a short form, that is used next; otherwise the break is hidden. An hour has
    // weight 0 and no short text, so it is hidden at once.
    if (lighter->CanShorten()) {
      lighter->shortened = true;
    } else if (lighter->weight > 0 && heavier->CanShorten()) {
      heavier->shortened = true;
    } else {
      lighter->shown = false;
    }
  }
}

}  // namespace

std::vector<TimeAxisLabel> IntradayAxisLabels(int sessionMins, std::int64_t start, float width) {
  return IntradayAxisLabels(ChartSessionLayout(sessionMins, 0, {}).get(), start, width);
}

std::vector<TimeAxisLabel> IntradayAxisLabels(const DrawContext& main, float width) {
  return IntradayAxisLabels(SessionLayoutOf(main).get(), main.m_View.m_nStartTime, width);
}

std::vector<TimeAxisLabel> IntradayAxisLabels(const SessionLayout* layout, std::int64_t start, float width) {
  std::vector<TimeAxisLabel> labels;
  if (layout == nullptr) return labels;
  // Layout minutes are offsets from the session start, which counts in seconds. Widening before
  // the multiplication keeps the product in 64 bits.
  auto clock = [&](int minutes) { return TimeToHourMinute(start + static_cast<std::int64_t>(minutes) * 60); };
  // The last slot is taken from the whole layout, not from the labels that pass the width test, so
  // an inner label never becomes an edge because the real end was left out.
  const int last = layout->labels.empty() ? 0 : layout->labels.back().slot;
  for (const AxisLabel& label : layout->labels) {
    if (!Shown(label.width, width)) continue;
    TimeAxisLabel shown{label.slot, clock(label.first), {}, 0};
    if (label.second != AxisLabel::kNone) {
      // The weight is the gap in minutes: a first of 120 and a second of 210 give 90. It is set
      // even when the second time is not written.
      shown.weight = label.second - label.first;
      if (!label.secondAbove1200 || width > 1200) {
        // The short form must be copied before the second time is appended. At widths where the
        // second time is withheld it stays empty, which tells FitLabels that nothing can be
        // shortened.
        shown.shortText = shown.text;
        shown.text += "/" + clock(label.second);
      }
    }
    const bool dayStart =
        std::find(layout->divider.begin(), layout->divider.end(), label.slot) != layout->divider.end();
    // Edge weight replaces a break's own weight, but its short text stays, so a day's first slot
    // can still shorten.
    if (label.slot == 0 || label.slot == last || dayStart) shown.weight = TimeAxisLabel::kEdgeWeight;
    labels.push_back(std::move(shown));
  }
  return labels;
}

bool DrawIntradayTimeAxis(DrawContextMap* contexts, const RECT* rect, CDC* dc) {
  if (IsEmptyRect(rect)) return false;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  if (main == nullptr) return false;
  const int sessionMins = main->m_View.m_nSessionMins;
  const float width = static_cast<float>(rect->right - rect->left);
  const float pitch = width / static_cast<float>(sessionMins);
  const HDC hdc = dc->GetSafeHdc();
  const LOGFONTW logfont = GetChartFont();
  Gdiplus::Font font(hdc, &logfont);
  auto measure = [&](const std::wstring& text) {
    Gdiplus::RectF measured;
    graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::RectF(), &measured);
    return measured;
  };
  std::vector<PlacedLabel> placed;
  for (const TimeAxisLabel& label : IntradayAxisLabels(*main, width)) {
    PlacedLabel p;
    if (!AnsiToWide(label.text, p.text)) continue;
    if (!label.shortText.empty()) AnsiToWide(label.shortText, p.shortText);
    // With 240 minutes on a strip 960 wide, pitch is 4 and slot 120 lies 480 to the right of the
    // left edge.
    p.x = static_cast<float>(rect->left + static_cast<double>(label.slot) * pitch);
    const Gdiplus::RectF full = measure(p.text);
    p.width = full.Width;
    p.height = full.Height;
    p.shortWidth = p.shortText.empty() ? full.Width : measure(p.shortText).Width;
    p.weight = label.weight;
    placed.push_back(std::move(p));
  }
  FitLabels(placed);
  Gdiplus::SolidBrush brush{Gdiplus::Color(ColorRefToArgb(GetColorT1()))};
  Gdiplus::StringFormat format;
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  for (const PlacedLabel& p : placed) {
    if (!p.shown) continue;
    const std::wstring& text = p.Text();
    // Each label is centred on its slot by its measured size.
    const Gdiplus::RectF box(p.Left(), static_cast<float>(rect->bottom - kLabelRise), p.Width(), p.height);
    graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &brush);
  }
  return true;
}
