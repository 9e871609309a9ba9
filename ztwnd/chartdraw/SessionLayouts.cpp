/*
 * Supplies the time-axis labels, grid lines and cross-hair skips of an intraday chart by its
 * session length. ChartSessionLayout looks the length up in a constant table first and otherwise
 * builds a layout from the contract's trading periods. In both cases positions are minute slots
 * with the breaks squeezed out, while label times are minutes after the session's start with the
 * breaks counted in. Table results own nothing; built ones own the vectors their spans refer to.
 */
#include "ztwnd/chartdraw/SessionLayouts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using W = LabelWidth;

// Minutes after the start time.
constexpr int At(int hours, int minutes = 0) { return hours * 60 + minutes; }

// ---- time axis labels ------------------------------------------------------

// The day-only layouts count from the session's start, which the chart
// stores as its start time (the same slots the price line is placed by).
constexpr AxisLabel kLabels225[] = {
    {0, At(0)}, {75, At(1, 15), At(1, 30)}, {135, At(2, 30), At(4, 30)}, {165, At(5)}, {225, At(6)},
};
// A label with two times marks a break, the close and then the reopening at the same slot. With a
// start of 21:00, slot 120 stands for 23:00 and 09:00, and slot 195 for 10:15 and 10:30.
constexpr AxisLabel kLabels345[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2), At(12)},
    {195, At(13, 15), At(13, 30)},
    {255, At(14, 30), At(16, 30)},
    {315, At(17, 30)},
    {345, At(18)},
};
constexpr AxisLabel kLabels375[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2)},
    {150, At(2, 30), At(12)},
    {225, At(13, 15), At(13, 30)},
    {285, At(14, 30), At(16, 30)},
    {315, At(17)},
    {375, At(18)},
};
// The last label stands at slot 375, where the solid lines shared with the 375 layout end as well.
constexpr AxisLabel kLabels376[] = {
    {0, At(0)},
    {150, At(2, 30), At(12)},
    {225, At(13, 15), At(13, 30)},
    {285, At(14, 30), At(16, 30)},
    {315, At(17)},
    {375, At(18)},
};
// Times start again at 0 with the second day, at slot 225. The first day's end has no label of its
// own, because that slot carries the next day's start.
constexpr AxisLabel kLabels450[] = {
    {0, At(0)},   {75, At(1, 15), At(1, 30)},  {135, At(2, 30), At(4, 30)},
    {225, At(0)}, {300, At(1, 15), At(1, 30)}, {360, At(2, 30), At(4, 30)},
    {450, At(6)},
};
constexpr AxisLabel kLabels465[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2)},
    {180, At(3)},
    {240, At(4), At(12)},
    {315, At(13, 15), At(13, 30)},
    {375, At(14, 30), At(16, 30)},
    {465, At(18)},
};
constexpr AxisLabel kLabels555[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2)},
    {180, At(3)},
    {240, At(4)},
    {330, At(5, 30), At(12)},
    {405, At(13, 15), At(13, 30)},
    {465, At(14, 30), At(16, 30)},
    {555, At(18)},
};
// The entries with kFrom600 are whole or half hours inside a trading period; the plain ones are
// the start, the two breaks and the end.
constexpr AxisLabel kLabels660[] = {
    {0, At(0)},
    {60, At(1), AxisLabel::kNone, W::kFrom600},
    {120, At(2), AxisLabel::kNone, W::kFrom600},
    {180, At(3), AxisLabel::kNone, W::kFrom600},
    {240, At(4), AxisLabel::kNone, W::kFrom600},
    {300, At(5), AxisLabel::kNone, W::kFrom600},
    {390, At(6, 30), At(13)},
    {450, At(14), AxisLabel::kNone, W::kFrom600},
    {540, At(15, 30), At(17, 30)},
    {600, At(18, 30), AxisLabel::kNone, W::kFrom600},
    {660, At(19, 30)},
};
constexpr AxisLabel kLabels690[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2), At(12), W::kAny, true},
    {195, At(13, 15), At(13, 30), W::kAny, true},
    {255, At(14, 30), At(16, 30), W::kAny, true},
    {300, At(17, 15)},
    {345, At(0)},
    {405, At(1)},
    {465, At(2), At(12), W::kAny, true},
    {540, At(13, 15), At(13, 30), W::kAny, true},
    {600, At(14, 30), At(16, 30), W::kAny, true},
    {645, At(17, 15)},
    {690, At(18)},
};
constexpr AxisLabel kLabels750[] = {
    {0, At(0)},
    {150, At(2, 30), At(12)},
    {225, At(13, 15), At(13, 30), W::kAny, true},
    {285, At(14, 30), At(16, 30), W::kAny, true},
    {330, At(17, 15)},
    {375, At(0)},
    {525, At(2, 30), At(12)},
    {600, At(13, 15), At(13, 30), W::kAny, true},
    {660, At(14, 30), At(16, 30), W::kAny, true},
    {705, At(17, 15)},
    {750, At(18)},
};
constexpr AxisLabel kLabels930[] = {
    {0, At(0)},
    {240, At(4), At(12)},
    {315, At(13, 15), At(13, 30), W::kAny, true},
    {375, At(14, 30), At(16, 30), W::kAny, true},
    {465, At(0)},
    {705, At(4), At(12)},
    {780, At(13, 15), At(13, 30), W::kAny, true},
    {840, At(14, 30), At(16, 30), W::kAny, true},
    {930, At(18)},
};
// Without breaks the slot and the time stay equal, as in {180, At(3)}, so this length needs no
// skips either.
constexpr AxisLabel kLabels1080[] = {
    {0, At(0)}, {180, At(3)}, {360, At(6)}, {540, At(9)}, {720, At(12)}, {900, At(15)}, {1080, At(18)},
};
// Each day as the one-day layout of 555 labels it, as the other two-day
// layouts do theirs.
constexpr AxisLabel kLabels1110[] = {
    {0, At(0)},
    {60, At(1)},
    {120, At(2)},
    {180, At(3)},
    {240, At(4)},
    {330, At(5, 30), At(12), W::kAny, true},
    {405, At(13, 15), At(13, 30), W::kAny, true},
    {465, At(14, 30), At(16, 30), W::kAny, true},
    {555, At(0)},
    {615, At(1)},
    {675, At(2)},
    {735, At(3)},
    {795, At(4)},
    {885, At(5, 30), At(12), W::kAny, true},
    {960, At(13, 15), At(13, 30), W::kAny, true},
    {1020, At(14, 30), At(16, 30), W::kAny, true},
    {1110, At(18)},
};
constexpr AxisLabel kLabels1320[] = {
    {0, At(0)},
    {60, At(1), AxisLabel::kNone, W::kFrom1200},
    {120, At(2), AxisLabel::kNone, W::kFrom1200},
    {180, At(3), AxisLabel::kNone, W::kFrom1200},
    {240, At(4), AxisLabel::kNone, W::kFrom1200},
    {300, At(5), AxisLabel::kNone, W::kFrom1200},
    {390, At(6, 30), At(13)},
    {450, At(14), AxisLabel::kNone, W::kFrom1200},
    {540, At(15, 30), At(17, 30)},
    {600, At(18, 30), AxisLabel::kNone, W::kFrom1200},
    {660, At(0)},
    {720, At(1), AxisLabel::kNone, W::kFrom1200},
    {780, At(2), AxisLabel::kNone, W::kFrom1200},
    {840, At(3), AxisLabel::kNone, W::kFrom1200},
    {900, At(4), AxisLabel::kNone, W::kFrom1200},
    {960, At(5), AxisLabel::kNone, W::kFrom1200},
    {1050, At(6, 30), At(13)},
    {1110, At(14), AxisLabel::kNone, W::kFrom1200},
    {1200, At(15, 30), At(17, 30)},
    {1260, At(18, 30), AxisLabel::kNone, W::kFrom1200},
    {1320, At(19, 30)},
};
// The end is At(24), a full day after the start, and not At(0), which stands for the start itself.
constexpr AxisLabel kLabels1440[] = {
    {0, At(0)},    {180, At(3)},   {360, At(6)},   {540, At(9)},   {720, At(12)},
    {900, At(15)}, {1080, At(18)}, {1260, At(21)}, {1440, At(24)},
};
constexpr AxisLabel kLabels2160[] = {
    {0, At(0)},    {180, At(3)},  {360, At(6)},  {540, At(9)},   {720, At(12)},  {900, At(15)},  {1080, At(0)},
    {1260, At(3)}, {1440, At(6)}, {1620, At(9)}, {1800, At(12)}, {1980, At(15)}, {2160, At(18)},
};
constexpr AxisLabel kLabels2880[] = {
    {0, At(0)},     {180, At(3)},   {360, At(6)},   {540, At(9)},   {720, At(12)},  {900, At(15)},
    {1080, At(18)}, {1260, At(21)}, {1440, At(0)},  {1620, At(3)},  {1800, At(6)},  {1980, At(9)},
    {2160, At(12)}, {2340, At(15)}, {2520, At(18)}, {2700, At(21)}, {2880, At(24)},
};

// ---- grid lines: solid, dotted, divider -------------------------------------

constexpr int kSolid225[] = {0, 75, 135, 225};
constexpr int kDotted225[] = {165, 225};
constexpr int kSolid345[] = {0, 120, 195, 255, 345};
constexpr int kDotted345[] = {60, 315};
constexpr int kSolid375[] = {0, 150, 225, 285, 375};
constexpr int kDotted375[] = {60, 120, 315, 375};
constexpr int kDotted376[] = {315, 375};
constexpr int kSolid450[] = {0, 75, 135, 300, 360, 450};
constexpr int kDotted450[] = {165, 405};
// Slot 225 is in neither the solid nor the dotted list of this layout: one day ends and the next
// begins there, and the divider alone marks it.
constexpr int kDivider450[] = {225};
constexpr int kSolid465[] = {0, 240, 315, 375, 465};
constexpr int kDotted465[] = {60, 120, 180};
constexpr int kSolid555[] = {0, 330, 405, 465, 555};
constexpr int kDotted555[] = {60, 120, 180, 240};
constexpr int kSolid660[] = {0, 390, 540, 660};
constexpr int kDotted660[] = {60, 120, 180, 240, 300, 450, 510, 600};
constexpr int kSolid690[] = {0, 120, 195, 255, 465, 540, 600, 690};
constexpr int kDotted690[] = {60, 300, 405, 645};
constexpr int kDivider690[] = {345};
constexpr int kSolid750[] = {0, 150, 225, 285, 525, 600, 660, 750};
constexpr int kDotted750[] = {45, 105, 330, 420, 480, 705};
constexpr int kDivider750[] = {375};
constexpr int kSolid930[] = {0, 240, 315, 375, 705, 780, 840, 930};
constexpr int kDotted930[] = {60, 120, 180, 525, 585, 645};
constexpr int kDivider930[] = {465};
constexpr int kSolid1080[] = {0, 1080};
constexpr int kDotted1080[] = {180, 360, 540, 720, 900, 1080};
constexpr int kSolid1110[] = {0, 330, 405, 465, 885, 960, 1020, 1110};
constexpr int kDotted1110[] = {60, 120, 180, 240, 615, 675, 735, 795};
constexpr int kDivider1110[] = {555};
constexpr int kSolid1320[] = {0, 390, 540, 600, 660, 1050, 1200, 1260, 1320};
constexpr int kDotted1320[] = {60, 120, 180, 240, 300, 450, 510, 720, 780, 840, 900, 960, 1110, 1170};
constexpr int kDivider1320[] = {660};
constexpr int kSolid1440[] = {0, 1440};
constexpr int kDotted1440[] = {180, 360, 540, 720, 900, 1080, 1260, 1440};
constexpr int kSolid2160[] = {0, 2160};
constexpr int kDotted2160[] = {180, 360, 540, 720, 900, 1260, 1440, 1620, 1800, 1980, 2160};
constexpr int kDivider2160[] = {1080};
constexpr int kSolid2880[] = {0, 2880};
constexpr int kDotted2880[] = {180, 360, 540, 720, 900, 1080, 1260, 1620, 1800, 1980, 2160, 2340, 2520, 2700, 2880};
constexpr int kDivider2880[] = {1440};

// ---- cross-hair skips, by the slot within the day ---------------------------

constexpr SlotSkip kSkips225[] = {{76, 900}, {136, 7200}};
// An entry holds the first slot after a break and the length of the break in seconds. The label
// {120, At(2), At(12)} spans ten hours, hence {121, 36000}. A change to a break has to be made in
// the labels and here alike.
constexpr SlotSkip kSkips345[] = {{121, 36000}, {196, 900}, {256, 7200}};
constexpr SlotSkip kSkips375[] = {{151, 34200}, {226, 900}, {286, 7200}};
constexpr SlotSkip kSkips465[] = {{241, 28800}, {316, 900}, {376, 7200}};
constexpr SlotSkip kSkips555[] = {{331, 23400}, {406, 900}, {466, 7200}};
// Two-day layouts reuse the skips of their single day through the shift: in the 1320 layout, slot
// 1051 less 660 is 391, the slot after the long break.
constexpr SlotSkip kSkips660[] = {{391, 23400}, {541, 7200}};

// sessionMins, labels, solid, dotted, divider, second day from, shift, skips
constexpr SessionLayout kLayouts[] = {
    {225, kLabels225, kSolid225, kDotted225, {}, 0, 0, kSkips225},
    {345, kLabels345, kSolid345, kDotted345, {}, 0, 0, kSkips345},
    {375, kLabels375, kSolid375, kDotted375, {}, 0, 0, kSkips375},
    {376, kLabels376, kSolid375, kDotted376, {}, 0, 0, kSkips375},
    {450, kLabels450, kSolid450, kDotted450, kDivider450, 226, 225, kSkips225},
    {465, kLabels465, kSolid465, kDotted465, {}, 0, 0, kSkips465},
    {555, kLabels555, kSolid555, kDotted555, {}, 0, 0, kSkips555},
    {660, kLabels660, kSolid660, kDotted660, {}, 0, 0, kSkips660},
    {690, kLabels690, kSolid690, kDotted690, kDivider690, 346, 345, kSkips345},
    {750, kLabels750, kSolid750, kDotted750, kDivider750, 376, 375, kSkips375},
    {752, kLabels750, kSolid750, kDotted750, kDivider750, 376, 375, kSkips375},
    {930, kLabels930, kSolid930, kDotted930, kDivider930, 466, 465, kSkips465},
    {1080, kLabels1080, kSolid1080, kDotted1080, {}, 0, 0, {}},
    {1110, kLabels1110, kSolid1110, kDotted1110, kDivider1110, 556, 555, kSkips555},
    {1320, kLabels1320, kSolid1320, kDotted1320, kDivider1320, 661, 660, kSkips660},
    {1440, kLabels1440, kSolid1440, kDotted1440, {}, 0, 0, {}},
    {2160, kLabels2160, kSolid2160, kDotted2160, kDivider2160, 1081, 1080, {}},
    {2880, kLabels2880, kSolid2880, kDotted2880, kDivider2880, 1441, 1440, {}},
};

}  // namespace

std::span<const SessionLayout> SessionLayouts() { return kLayouts; }

namespace {

// ---- layouts made for other session lengths ---------------------------------

// A trading period in minutes after the day's first start.
struct Period {
  // While DayPeriods collects them, these count from the trading day's midnight and may be
  // negative; it moves them to the first start before returning.
  int from;
  int to;
};

// A trading-time entry (hhmm; negative: the evening before, 2400 the end of
// the day) as minutes after the trading day's midnight: no zone is involved.
int EntryMinutes(std::int64_t entry) {
  // Division truncates toward zero, so hour and minute both carry the entry's sign: -2130 splits
  // into -21 and -30.
  const std::int64_t h = entry / 100;
  const std::int64_t m = entry - 100 * h;
  if (h == 24) return 24 * 60;
  // The absolute parts of -2130 make 1290 minutes, and taking off a day leaves -150, two and a
  // half hours before midnight. An entry of 930 gives 570.
  return static_cast<int>(std::llabs(h) * 60 + std::llabs(m)) - (entry < 0 ? 24 * 60 : 0);
}

// The trading periods of a day of `dayMins` minutes: the pairs when they
// are in order and add up to it (periods that touch become one), else one.
std::vector<Period> DayPeriods(const ztproto::TradeTime& times, int dayMins) {
  const auto& d = times.duration();
  std::vector<Period> periods;
  int total = 0;
  // An odd number of entries, or none, cannot form pairs and leads to the single unbroken period.
  bool ordered = d.size() >= 2 && d.size() % 2 == 0;
  for (int i = 0; ordered && i + 1 < d.size(); i += 2) {
    const int from = EntryMinutes(d.Get(i));
    const int to = EntryMinutes(d.Get(i + 1));
    // A pair that is empty or runs backwards, or that starts before the last one ended, discards
    // the whole list. An evening start is negative, so -2100 to 230 is in order, from -180 to 150.
    if (to <= from || (!periods.empty() && from < periods.back().to)) {
      ordered = false;
    } else if (!periods.empty() && from == periods.back().to) {
      // Periods of 900 to 1015 and 1015 to 1130 become one, so no break label, grid line or skip
      // appears at 1015.
      periods.back().to = to;
    } else {
      periods.push_back({from, to});
    }
    total += to - from;
  }
  // The sum has to match because slots are laid end to end: only then does the last period end at
  // slot dayMins. The fallback has no breaks.
  if (!ordered || total != dayMins) return {{0, dayMins}};
  // Pairs of 930 to 1130 and 1300 to 1500 become 0 to 120 and 210 to 330, counted from the
  // session's start as in the tables.
  const int first = periods.front().from;
  for (Period& p : periods) {
    p.from -= first;
    p.to -= first;
  }
  return periods;
}

// Whole hours between labels: about eight at most in a day.
int HourStep(int dayMins) {
  // A day of 480 minutes still gets hourly labels, one of 481 a step of two hours and one of 1440
  // a step of three.
  for (int hours : {1, 2, 3, 4, 6}) {
    if (dayMins <= hours * 60 * 8) return hours;
  }
  return 8;
}

// Keeps a built layout together with its storage: the spans in `layout` point into the vectors
// beside it, so the vectors must not change once `layout` is set.
struct MadeLayout {
  std::vector<AxisLabel> labels;
  std::vector<int> solid, dotted, divider;
  std::vector<SlotSkip> skips;
  SessionLayout layout{};
};

std::shared_ptr<const SessionLayout> MakeLayout(int sessionMins, int dayMode, const ztproto::TradeTime& times) {
  // Two days need at least two minutes, so that dayMins never becomes 0. An odd length loses its
  // remainder: 241 gives two days of 120 and a last label at slot 240.
  const int days = dayMode == 1 && sessionMins >= 2 ? 2 : 1;
  const int dayMins = sessionMins / days;
  const std::vector<Period> periods = DayPeriods(times, dayMins);
  const int step = HourStep(dayMins) * 60;
  auto made = std::make_shared<MadeLayout>();

  // One day's labels, grid lines and skips, at slots from 0.
  std::vector<AxisLabel> dayLabels;
  std::vector<int> daySolid, dayDotted;
  int slot = 0;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const Period& p = periods[i];
    if (i == 0) {
      dayLabels.push_back({0, 0});
    } else {
      // With periods of 0 to 120 and 210 to 330, the break gives the label {120, 120, 210} and the
      // skip {121, 5400}.
      dayLabels.push_back({slot, periods[i - 1].to, p.from});
      made->skips.push_back({slot + 1, (p.from - periods[i - 1].to) * 60});
    }
    daySolid.push_back(slot);
    const int end = slot + (p.to - p.from);
    // Whole hours from the session's start that fall inside the period and
    // are not crowded against its start or end.
    for (int at = (p.from / step + 1) * step; at < p.to; at += step) {
      // The loop starts at the first multiple of the step after the opening, counted from the
      // session's start and not by the clock. For a period from 210 at slot 120, a step of 60
      // gives time 240 at slot 150.
      const int s = slot + (at - p.from);
      // With a step of 60, a label 20 slots after the opening or before the close is dropped; one
      // exactly 30 away stays.
      if (s - slot < step / 2 || end - s < step / 2) continue;
      dayLabels.push_back({s, at});
      dayDotted.push_back(s);
    }
    slot = end;
  }
  daySolid.push_back(slot);
  for (int day = 0; day < days; ++day) {
    const int base = day * dayMins;
    for (const AxisLabel& label : dayLabels) made->labels.push_back({base + label.slot, label.first, label.second});
    for (int s : daySolid) {
      if (day + 1 < days && s == dayMins) continue;  // the next day's start: the divider
      // Day one's end and day two's start are both left out, so the boundary is drawn once. Two
      // days of 240 with a break at 120 give solid lines at 0, 120, 360 and 480 and a divider at
      // 240.
      if (day > 0 && s == 0) continue;
      made->solid.push_back(base + s);
    }
    for (int s : dayDotted) made->dotted.push_back(base + s);
  }
  // The closing label is added once, after the last day, since dayLabels holds no day's end.
  made->labels.push_back({days * dayMins, periods.back().to});
  if (days == 2) made->divider.push_back(dayMins);
  std::sort(made->solid.begin(), made->solid.end());
  std::sort(made->dotted.begin(), made->dotted.end());
  // The spans are taken after the last change to the vectors; a later push_back could leave them
  // dangling. The second day counts from dayMins + 1, as in the tables, so the boundary slot still
  // belongs to the first day. Skips are stored for one day only.
  made->layout = {sessionMins,
                  made->labels,
                  made->solid,
                  made->dotted,
                  made->divider,
                  days == 2 ? dayMins + 1 : 0,
                  days == 2 ? dayMins : 0,
                  made->skips};
  // The aliasing constructor points at the member but shares ownership of the whole MadeLayout, so
  // the vectors live as long as the caller's pointer.
  return std::shared_ptr<const SessionLayout>(made, &made->layout);
}

}  // namespace

// A length found in the table wins without a look at dayMode or times; these matter only for a
// layout that has to be built.
std::shared_ptr<const SessionLayout> ChartSessionLayout(int sessionMins, int dayMode, const ztproto::TradeTime& times) {
  if (const SessionLayout* table = FindSessionLayout(sessionMins)) {
    // An empty owner makes a pointer that is not null and deletes nothing, which suits a table
    // that lives as long as the program.
    return std::shared_ptr<const SessionLayout>(std::shared_ptr<const SessionLayout>(), table);
  }
  if (sessionMins < 1) return nullptr;
  return MakeLayout(sessionMins, dayMode, times);
}

// Only an exact length matches; 751, for instance, lies between two rows and gets a built layout.
const SessionLayout* FindSessionLayout(int sessionMins) {
  for (const SessionLayout& layout : kLayouts) {
    if (layout.sessionMins == sessionMins) return &layout;
  }
  return nullptr;
}

// The length comes from the kind-1 context, so it must be set before this is called; below 1 the
// result is null.
std::shared_ptr<const SessionLayout> SessionLayoutOf(const DrawContext& main) {
  return ChartSessionLayout(main.m_View.m_nSessionMins, main.m_View.m_nDayMode, main.m_StaticCode.tradetime());
}
