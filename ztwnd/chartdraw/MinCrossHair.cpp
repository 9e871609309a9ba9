/*
 * Turns the pointer's x, or the stored slot in keyboard mode, into a minute index and shows that
 * minute as text and as two crossing lines. DrawMinLineCrossHair takes slot offsets and base price
 * from the kind-1 context's view, so the main pane must have painted first. It writes the slot it
 * settled on back there, where keyboard moves and the edge labels pick it up. Both readout
 * builders end in BuildReadout, which gathers texts that DrawTextElements then paints.
 */
#include "ztwnd/chartdraw/MinCrossHair.h"

#include <algorithm>

#include "ztwnd/chartdraw/CrossInfo.h"
#include "ztwnd/chartdraw/detail/PaintSupport.h"

using namespace chartdraw_detail;

namespace {

constexpr Gdiplus::ARGB kAveragePriceColour = 0xFFD16D12;

// One readout text at the pane's top: 12 px high, left-aligned.
void AddReadout(CDrawItem& target, std::string text, float x, float top, float width, Gdiplus::ARGB colour) {
  DrawElement element =
      ChartTextElement(std::move(text), Gdiplus::RectF(x, top, width, 12), 0, Gdiplus::StringAlignmentNear);
  element.m_clrText = colour;
  target.m_vecTexts.push_back(std::move(element));
}

// The texts of one readout: the price, the average (none for a contract
// meeting condition 0) and the volume.
struct ReadoutTexts {
  std::string price;
  std::string average;
  std::string volume;
};

void BuildReadout(const CDrawMulti* panes, CDC* dc, CDrawItem& target, const DrawContext& main,
                  const ReadoutTexts& texts) {
  if (panes == nullptr) return;
  const bool withAverage = IsCurObjOutsideCondition0();
  for (int p = 0; p < panes->GetCount(); ++p) {
    const MultiItemPtr pane = panes->GetItem(p);
    if (pane == nullptr) continue;
    const float top = static_cast<float>(pane->rect.top);
    if (pane->type == DrawContext::kMinMain) {
      // Texts are laid out left to right from the number DrawTextAtLeft returns: with 60 and a
      // price text 80 wide, the price starts at 105 and the average at 60 + 45 + 80 + 20 = 205.
      const float title = DrawTextAtLeft(dc, pane->rect, main.m_strName);
      const std::string price = " 最新价:" + texts.price;
      Gdiplus::RectF bounds;
      MeasureText(price, bounds, GetChartFont(), dc);
      AddReadout(target, price, title + 45, top, bounds.Width, ColorRefToArgb(GetColorCrossline()));
      if (withAverage) {
        AddReadout(target, "均价:" + texts.average, title + 45 + bounds.Width + 20, top, 100, kAveragePriceColour);
      }
    } else if (pane->type == DrawContext::kMinVolume) {
      AddReadout(target, "成交量:" + (withAverage ? texts.volume : std::string("0")),
                 static_cast<float>(pane->rect.left), top, 100, ColorRefToArgb(GetColorT1()));
    }
  }
}

// Null for a null message, another message type or data without minutes. The result points into
// the message, so it must not outlive it.
const ztproto::QuoteMin* MinutesOf(const std::shared_ptr<google::protobuf::Message>& message) {
  const auto* data = dynamic_cast<const ztproto::QuoteData*>(message.get());
  return data != nullptr && data->has_mins() ? &data->mins() : nullptr;
}

}  // namespace

void BuildMinReadout(const CDrawMulti* panes, CDC* dc, bool shown, int i, const ztproto::QuoteMin& mins,
                     CDrawItem& target, const DrawContext& main) {
  const int count = mins.id_size();
  if (count < 1) return;
  const int k = shown ? std::clamp(i, 0, count - 1) : count - 1;
  auto volume = [&](int m) { return m < mins.volume_size() ? mins.volume(m) : 0; };
  ReadoutTexts texts;
  texts.price = FormatForCurObj(k < mins.price_size() ? mins.price(k) : 0.0, "fmt_price");
  // A unit the contract data left at 0 counts as 1.
  const int unit = main.m_nUnit > 0 ? main.m_nUnit : 1;
  const double amount = k < mins.amount_size() ? mins.amount(k) : 0.0;
  // Amount is divided by unit times volume: 45000 at unit 10 and volume 10 gives 450. Without
  // volume the base price stands in, which also avoids a division by zero.
  texts.average = FormatForCurObj(
      volume(k) > 0 ? amount / (static_cast<double>(unit) * volume(k)) : main.m_View.m_dBasePrice, "fmt_price");
  // Volumes are running totals, so the minute's own is a difference: 100 then 130 gives 30. The
  // first minute has no predecessor and gives 0, unless it is the sole one and the cross-hair is
  // hidden; then its total is taken.
  std::int64_t own = k > 0 ? volume(k) - volume(k - 1) : 0;
  if (!shown && count == 1) own = volume(0);
  texts.volume = WholeToText(static_cast<double>(own));
  BuildReadout(panes, dc, target, main, texts);
}

void BuildMinReadoutPlaceholder(const CDrawMulti* panes, CDC* dc, CDrawItem& target, const DrawContext& main) {
  BuildReadout(panes, dc, target, main, ReadoutTexts{"0.0", "0.0", "0"});
}

bool DrawMinLineCrossHair(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, CDC* crossDc, bool shown,
                          const CDrawMulti* panes, CDC* readoutDc, bool keyboard) {
  if (IsEmptyRect(rect)) return false;
  std::shared_ptr<DrawContext> cross = FindContext(contexts, DrawContext::kMinCross);
  std::shared_ptr<DrawContext> main = FindContext(contexts, DrawContext::kMinMain);
  if (cross == nullptr || main == nullptr) return false;
  // The main pane sets both items together near the end of a paint; before that there are no slot
  // offsets to go by.
  if (main->m_MainItem == nullptr && main->m_SubItem == nullptr) {
    CDrawItem readout(CDrawItem::kScale);
    BuildMinReadoutPlaceholder(panes, readoutDc, readout, *main);
    DrawTextElements(readoutDc, readout);
    return false;
  }
  ViewState& view = main->m_View;
  int s = view.m_nSessionMins;
  if (s == 376) s = 375;  // the slot past the close is no minute of its own
  if (s == 752) s = 750;
  if (s <= 0) return false;
  const float width = static_cast<float>(rect->right - rect->left);
  const float d = width / s;
  float crossX = cross->m_CrossX;
  int w;
  // In keyboard mode the line stands at the right end of the slot: with 2 px per slot and left 10,
  // slot 50 gives 50 * 2 + 10 + 2 = 112.
  if (keyboard) {
    w = view.m_nCrossIndex;
    crossX = w * d + rect->left + d;
  } else {
    // Truncation names the slot the point falls in: 101 px into a chart 750 wide with 375 slots is
    // slot 50.
    w = static_cast<int>((cross->m_CrossX - rect->left) * s / width);
  }
  if (w < 0) return false;

  // The day under the slot and the minute index in it.
  const ztproto::QuoteMin* minutes = nullptr;
  int i = -1;
  const int p = view.m_nFirstSlot;
  if (view.m_nDayMode == 0) {
    if (const ztproto::QuoteMin* today = MinutesOf(main->GetKline())) {
      const int c = today->id_size();
      if (c <= 0) return false;
      // Takes the nearest minute when the slot has none: first slot 5 and 100 minutes turn slot
      // 200 into 104, index 99. The count test before it keeps the low bound from passing the high
      // one, which clamp does not allow.
      const int slot = std::clamp(w, p, p + c - 1);
      view.m_nCrossIndex = slot;
      minutes = today;
      i = slot - p;
    }
  } else if (view.m_nDayMode == 1) {
    const int half = s / 2;
    const int l = view.m_nSlotBase;
    const ztproto::QuoteMin* today = MinutesOf(main->GetKline());
    const ztproto::QuoteMin* previous = MinutesOf(main->GetMin());
    const int cToday = today != nullptr ? today->id_size() : 0;
    const int cPrevious = previous != nullptr ? previous->id_size() : 0;
    if (today == nullptr && previous == nullptr) return false;
    if ((today != nullptr && cToday < 1) || (previous != nullptr && cPrevious < 1)) return false;
    int slot;
    // Today's minutes start at half + p. When today alone is there, a slot in the left half takes
    // its first minute.
    if (today != nullptr && (w > half || previous == nullptr)) {
      slot = w > half ? std::clamp(w, half + p, half + p + cToday - 1) : half + p;
      minutes = today;
      i = slot - p - half;
    } else {
      // When the previous day alone is there, a slot in the right half takes its last minute.
      slot = w <= half ? std::clamp(w, l, l + cPrevious - 1) : l + cPrevious - 1;
      minutes = previous;
      i = slot - l;
    }
    if (i < 0) return false;
    view.m_nCrossIndex = slot;
  }

  if (minutes != nullptr) {
    CDrawItem readout(CDrawItem::kScale);
    if (shown) SendMinCrossInfo(view.m_dBasePrice, minutes, i);
    BuildMinReadout(panes, readoutDc, shown, i, *minutes, readout, *main);
    DrawTextElements(readoutDc, readout);
  }
  if (shown) {
    const COLORREF color = GetColorCrossline();
    const int y = static_cast<int>(cross->m_CrossY);
    const int x = static_cast<int>(crossX);
    Line(tools, crossDc, color, rect->left, y, rect->right, y);
    Line(tools, crossDc, color, x, rect->top, x, rect->bottom);
  }
  return true;
}
