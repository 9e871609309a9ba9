/*
 * Turns a cursor x or a moved point index into a slot, a point index and a drawing point on one or
 * two minute lines. PlaceMinCrossAtX starts a cursor from a pixel position, and StepMinCross
 * brings a cursor back into range after its index has been moved. Both count slots over the whole
 * plot, so on a two-day chart today's slots begin half a session in. The functions keep no state:
 * the caller owns the cursor and passes it back in.
 */
#include "ztwnd/chart/QuoteMinCross.h"

namespace {

POINT ToPoint(const Gdiplus::PointF& p) { return {static_cast<LONG>(p.X), static_cast<LONG>(p.Y)}; }

int Length(const std::vector<LineRecord>* line) { return line == nullptr ? 0 : static_cast<int>(line->size()); }

int Columns(int sessionMins) { return sessionMins == 376 ? 375 : sessionMins == 752 ? 750 : sessionMins; }

// Two days with only today's line: the segment whose x lies nearest.
void SearchToday(const MinCrossLines& lines, int x, int plotLeft, int plotRight, MinCrossCursor& cursor) {
  const std::vector<LineRecord>& today = *lines.today;
  // Half a pitch on each side of a segment's start counts as a hit: at pitch 4, a start at 104
  // takes x from 102 up to but not including 106.
  const float half = lines.pitch / 2;
  const int n = static_cast<int>(today.size());
  const float fx = static_cast<float>(x);
  for (int i = 0; i < n; ++i) {
    const LineRecord& segment = today[static_cast<std::size_t>(i)];
    if (i == 0 && fx < segment.from.X + half) {
      cursor.index = 0;
      cursor.point = ToPoint(segment.from);
      return;
    }
    if (i > 0 && i < n - 1 && segment.from.X - half <= fx && fx < segment.from.X + half) {
      cursor.index = i;
      cursor.point = ToPoint(segment.from);
      return;
    }
    if (i == n - 1 && i > 0 && fx > segment.to.X - half) {
      // n segments have n + 1 points, so index n stands for the end of the last one.
      cursor.index = n;
      cursor.point = ToPoint(segment.to);
      return;
    }
  }
  cursor.index = 0;
  if (x < plotLeft + (plotRight - plotLeft) / 2) cursor.point = ToPoint(today.front().to);
}

}  // namespace

POINT MinLinePoint(const std::vector<LineRecord>& line, int i) {
  if (line.empty()) return {0, 0};
  if (i <= 0) return ToPoint(line.front().from);
  if (i >= static_cast<int>(line.size()) - 1) return ToPoint(line.back().to);
  return ToPoint(line[static_cast<std::size_t>(i)].from);
}

void PlaceMinCrossAtX(const MinCrossLines& lines, int x, int plotLeft, int plotRight, MinCrossCursor& cursor) {
  cursor.point = {0, 0};
  if (!lines.HasToday() && !lines.HasPrevious()) {
    cursor.index = 0;
    return;
  }
  const int s = Columns(lines.sessionMins);
  if (s < 1) {
    cursor.index = -1;
    return;
  }
  const int width = plotRight - plotLeft;
  // With a plot from 80 to 830 and 375 columns, x 480 gives 400 * 375 / 750 = slot 200. The cast
  // rounds towards zero, and x is not clamped, so slots outside the plot can come out.
  const int minute = width > 0 ? static_cast<int>(static_cast<double>(x - plotLeft) * s / width) : 0;
  const int half = s / 2;
  if (lines.dayMode != 1) {
    cursor.pointCount = Length(lines.today);
    cursor.minute = minute;
    if (!lines.HasToday()) {
      cursor.index = 0;
      return;
    }
    cursor.index = minute - lines.todayFirst;
    // The index may be negative or past the end here; MinLinePoint limits the point alone, and a
    // later StepMinCross settles the index.
    cursor.point = MinLinePoint(*lines.today, cursor.index);
    return;
  }
  if (lines.HasToday() && lines.HasPrevious()) {
    cursor.pointCount = Length(lines.today) + Length(lines.previous);
    cursor.minute = minute;
    // The slot at half still belongs to the previous day: with 750 columns, slot 375 is on its
    // line, and slot 400 is today's index 25 if todayFirst is 0.
    if (minute > half) {
      cursor.index = minute - half - lines.todayFirst;
      cursor.day = 0;
      cursor.point = MinLinePoint(*lines.today, cursor.index);
    } else {
      cursor.index = minute - lines.previousFirst;
      cursor.day = 1;
      cursor.point = MinLinePoint(*lines.previous, cursor.index);
    }
    return;
  }
  if (lines.HasPrevious()) {
    cursor.pointCount = Length(lines.previous);
    cursor.index = minute - lines.previousFirst;
    cursor.day = 1;
    cursor.minute = minute;
    cursor.point = MinLinePoint(*lines.previous, cursor.index);
    return;
  }
  cursor.pointCount = Length(lines.today);
  SearchToday(lines, x, plotLeft, plotRight, cursor);
  // Worked back from the index, since SearchToday goes by pixels and finds no slot.
  cursor.minute = half + lines.todayFirst + cursor.index;
  cursor.day = 0;
}

void StepMinCross(const MinCrossLines& lines, MinCrossCursor& cursor) {
  const int s = Columns(lines.sessionMins);
  if (s < 1) {
    cursor.index = -1;
    return;
  }
  const int half = s / 2;
  // Pulls an index below 0 to the first point and one past the last segment to the line's end;
  // shift is the slot where the line's day begins.
  const auto settle = [&](const std::vector<LineRecord>& line, int first, int shift, bool pastEndKeepsIndex) {
    const int n = static_cast<int>(line.size());
    if (cursor.index < 0) {
      cursor.index = 0;
      cursor.point = MinLinePoint(line, 0);
      cursor.minute = shift + first;
    } else if (cursor.index > n - 1) {
      cursor.point = MinLinePoint(line, n);
      if (pastEndKeepsIndex) {
        cursor.minute = shift + n;
      } else {
        cursor.index = n;
        cursor.minute = first + shift + n;
      }
    } else {
      cursor.point = MinLinePoint(line, cursor.index);
      cursor.minute = first + shift + cursor.index;
    }
  };
  if (lines.dayMode != 1) {
    if (lines.HasToday()) settle(*lines.today, lines.todayFirst, 0, false);
    return;
  }
  if (lines.HasToday() && lines.HasPrevious()) {
    const int nPrevious = Length(lines.previous);
    // The end of the previous day has index nPrevious, so with 240 segments a step to 241 goes to
    // today's index 0, and a step back from there to -1 returns to 240.
    if (cursor.day == 1 && cursor.index > nPrevious) {
      cursor.index = 0;
      cursor.day = 0;
      cursor.point = MinLinePoint(*lines.today, 0);
      cursor.minute = half + lines.todayFirst;
    } else if (cursor.day == 1) {
      settle(*lines.previous, lines.previousFirst, 0, false);
    } else if (cursor.index < 0) {
      cursor.index = nPrevious;
      cursor.day = 1;
      cursor.point = MinLinePoint(*lines.previous, nPrevious);
      cursor.minute = lines.previousFirst + nPrevious;
    } else {
      settle(*lines.today, lines.todayFirst, half, false);
    }
    return;
  }
  // One line of two days: past its end the index stays where the keys left
  // it and the slot leaves out the first drawn index.
  if (lines.HasToday()) {
    settle(*lines.today, lines.todayFirst, half, true);
    return;
  }
  if (lines.HasPrevious()) settle(*lines.previous, lines.previousFirst, 0, true);
}
