// The layouts of trading hours a time-share chart knows, one per session
// length (the minute slots across the chart, doubled for two days): where
// the time axis puts its labels and what they read, where the grid draws
// its solid, dotted and divider lines, and how the cross-hair turns a slot
// back into a clock time. The tabled layouts are hand-made and do not follow
// from one another, so each is written out as it stands; a session length
// none of them has gets one made from the exchange's trading periods.
// Constant data and pure functions: any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "protocol/static.pb.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

// A label shows only from this pane width on.
enum class LabelWidth { kAny, kFrom600, kFrom1200 };

// One time axis label. Times are minutes after the chart's start time.
struct AxisLabel {
  static constexpr int kNone = -1;
  int slot;
  int first;           // the time at the slot
  int second = kNone;  // a break: the time after it, written after a "/"
  LabelWidth width = LabelWidth::kAny;
  bool secondAbove1200 = false;  // the time after the break only on panes wider than 1200 px
};

// How the cross-hair reads slot m: a second day starts over at slot
// `secondDayFrom` (u = m - `secondDayShift`), then every skip whose slot u
// has reached is added.
struct SlotSkip {
  int fromSlot;
  std::int32_t seconds;
};

struct SessionLayout {
  int sessionMins;
  std::span<const AxisLabel> labels;  // in slot order
  std::span<const int> solid;         // trading period starts, breaks and ends
  std::span<const int> dotted;        // hour marks
  std::span<const int> divider;       // first slot of the second day
  int secondDayFrom;                  // 0: one day
  int secondDayShift;
  std::span<const SlotSkip> skips;
};

// The layout of the session length as stored (376 and 752 have their own);
// null for a length no layout has.
ZTWND_API const SessionLayout* FindSessionLayout(int sessionMins);
ZTWND_API std::span<const SessionLayout> SessionLayouts();

// The layout a chart of the session length draws by: the table's, else one
// made for it (null only below 1 slot). A made layout labels the session's
// start, every break (the time before and after it) and whole hours counted
// from the start, at most about eight a day, and the end; its grid has a
// solid line at the start, the breaks and the end and a dotted one per hour
// label. Its periods are the trading times' pairs when their minutes add
// up to a day of the chart, else one period of the whole day. Two days
// (dayMode 1) repeat the day from slot sessionMins / 2.
ZTWND_API std::shared_ptr<const SessionLayout> ChartSessionLayout(int sessionMins, int dayMode,
                                                                  const ztproto::TradeTime& times);
// The layout of a time-share chart's main context: its session length, day
// mode and the exchange's trading times.
ZTWND_API std::shared_ptr<const SessionLayout> SessionLayoutOf(const DrawContext& main);

// The slot columns a chart's width is divided into: a session of 376 or
// 752 slots (one extra minute at the end) is laid out as 375 or 750.
constexpr int SlotColumns(int sessionMins) { return sessionMins == 376 ? 375 : sessionMins == 752 ? 750 : sessionMins; }
