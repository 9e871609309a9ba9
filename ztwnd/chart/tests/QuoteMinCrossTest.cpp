// Where the arrow keys put a time-share cross-hair: the index under a
// cursor x and each key step, for one day and for two days with both
// lines, only today's and only the previous day's.
#include "ztwnd/chart/QuoteMinCross.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeft = 73;

// n segments from slot `first` on (x offset by `from`), y climbing by one.
std::vector<LineRecord> Line(int n, int first, float from, float pitch) {
  std::vector<LineRecord> line;
  for (int i = 0; i < n; ++i) {
    LineRecord r;
    r.from = {from + (first + i) * pitch, 100.0f + i};
    r.to = {from + (first + i + 1) * pitch, 101.0f + i};
    line.push_back(r);
  }
  return line;
}

POINT Start(const std::vector<LineRecord>& l, int i) {
  return {static_cast<LONG>(l[i].from.X), static_cast<LONG>(l[i].from.Y)};
}
POINT End(const std::vector<LineRecord>& l) {
  return {static_cast<LONG>(l.back().to.X), static_cast<LONG>(l.back().to.Y)};
}

bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

struct Expect {
  int index;
  int minute;
  POINT point;
  int day = 0;
};

void Check(const MinCrossCursor& c, const Expect& e, const std::string& name) {
  EXPECT_EQ(c.index, e.index) << name;
  EXPECT_EQ(c.minute, e.minute) << name;
  EXPECT_TRUE(c.point == e.point) << name << " (" << c.point.x << "," << c.point.y << ")";
  EXPECT_EQ(c.day, e.day) << name;
}

// One day: 660 slots over 660 px, today's 5 minutes from slot 10.
class QuoteMinCrossOneDay : public testing::Test {
 protected:
  std::vector<LineRecord> today = Line(5, 10, kLeft, 1);
  MinCrossLines lines{&today, nullptr, 10, 0, 1, 660, 0};
};

TEST_F(QuoteMinCrossOneDay, IndexFromX) {
  const struct {
    int x;
    Expect e;
  } cases[] = {
      {kLeft + 12, {2, 12, Start(today, 2)}},
      {kLeft + 5, {-5, 5, Start(today, 0)}},  // left of the line: its first point
      {kLeft + 100, {90, 100, End(today)}},   // right of it: its last
  };
  for (const auto& c : cases) {
    MinCrossCursor cursor;
    PlaceMinCrossAtX(lines, c.x, kLeft, kLeft + 660, cursor);
    Check(cursor, c.e, "x " + std::to_string(c.x));
    EXPECT_EQ(cursor.pointCount, 5);
  }

  MinCrossCursor cursor;
  MinCrossLines noLine = lines;
  noLine.today = nullptr;
  PlaceMinCrossAtX(noLine, kLeft + 12, kLeft, kLeft + 660, cursor);
  Check(cursor, {0, 0, {0, 0}}, "no line");
  MinCrossLines noSession = lines;
  noSession.sessionMins = 0;
  PlaceMinCrossAtX(noSession, kLeft + 12, kLeft, kLeft + 660, cursor);
  EXPECT_EQ(cursor.index, -1);
  // 376 slots lie over 375 columns: x 750 of 750 px is column 375.
  MinCrossLines czce = lines;
  czce.sessionMins = 376;
  PlaceMinCrossAtX(czce, kLeft + 750, kLeft, kLeft + 750, cursor);
  EXPECT_EQ(cursor.minute, 375);
}

TEST_F(QuoteMinCrossOneDay, Steps) {
  const struct {
    int index;
    Expect e;
  } cases[] = {
      {-1, {0, 10, Start(today, 0)}}, {2, {2, 12, Start(today, 2)}}, {4, {4, 14, End(today)}},
      {5, {5, 15, End(today)}},       {7, {5, 15, End(today)}},
  };
  for (const auto& c : cases) {
    MinCrossCursor cursor;
    cursor.index = c.index;
    StepMinCross(lines, cursor);
    Check(cursor, c.e, "index " + std::to_string(c.index));
  }
  MinCrossCursor unchanged;
  unchanged.index = 3;
  unchanged.point = {7, 7};
  MinCrossLines noLine = lines;
  noLine.today = nullptr;
  StepMinCross(noLine, unchanged);
  Check(unchanged, {3, 0, {7, 7}}, "no line");
}

// Two days: 1320 slots over 1320 px; the previous day's 4 minutes from
// slot 5, today's 5 from slot 3 of the right half.
class QuoteMinCrossTwoDays : public testing::Test {
 protected:
  std::vector<LineRecord> previous = Line(4, 5, kLeft, 1);
  std::vector<LineRecord> today = Line(5, 3, kLeft + 660, 2);
  MinCrossLines both{&today, &previous, 3, 5, 2, 1320, 1};
};

TEST_F(QuoteMinCrossTwoDays, IndexFromXWithBothLines) {
  MinCrossCursor cursor;
  PlaceMinCrossAtX(both, kLeft + 665, kLeft, kLeft + 1320, cursor);
  Check(cursor, {2, 665, Start(today, 2), 0}, "today");
  EXPECT_EQ(cursor.pointCount, 9);
  PlaceMinCrossAtX(both, kLeft + 660, kLeft, kLeft + 1320, cursor);  // the half belongs to the day before
  Check(cursor, {655, 660, End(previous), 1}, "half");
  PlaceMinCrossAtX(both, kLeft + 7, kLeft, kLeft + 1320, cursor);
  Check(cursor, {2, 7, Start(previous, 2), 1}, "previous");
}

TEST_F(QuoteMinCrossTwoDays, IndexFromXWithOneLine) {
  MinCrossLines onlyPrevious = both;
  onlyPrevious.today = nullptr;
  MinCrossCursor cursor;
  PlaceMinCrossAtX(onlyPrevious, kLeft + 7, kLeft, kLeft + 1320, cursor);
  Check(cursor, {2, 7, Start(previous, 2), 1}, "only previous");
  EXPECT_EQ(cursor.pointCount, 4);

  // Only today's: the segment nearest x by half the spacing.
  MinCrossLines onlyToday = both;
  onlyToday.previous = nullptr;
  const struct {
    int x;
    Expect e;
  } cases[] = {
      {kLeft, {0, 663, Start(today, 0)}},             // anything left of the first
      {kLeft + 660 + 10, {2, 665, Start(today, 2)}},  // segment 2 starts at 660 + 2 * (3 + 2)
      {kLeft + 1300, {5, 668, End(today)}},           // past the last: its end, index = length
      {kLeft + 660 + 14, {0, 663, {0, 0}}},           // the last segment's start: no match, right half
  };
  for (const auto& c : cases) {
    MinCrossCursor at;
    PlaceMinCrossAtX(onlyToday, c.x, kLeft, kLeft + 1320, at);
    Check(at, c.e, "only today x " + std::to_string(c.x));
  }
}

TEST_F(QuoteMinCrossTwoDays, StepsAcrossTheDayBoundary) {
  const struct {
    const char* name;
    int day;
    int index;
    Expect e;
  } cases[] = {
      {"previous, before its first", 1, -1, {0, 5, Start(previous, 0), 1}},
      {"previous, inside", 1, 2, {2, 7, Start(previous, 2), 1}},
      {"previous, its end", 1, 4, {4, 9, End(previous), 1}},
      {"previous, past its end", 1, 5, {0, 663, Start(today, 0), 0}},
      {"today, before its first", 0, -1, {4, 9, End(previous), 1}},
      {"today, inside", 0, 2, {2, 665, Start(today, 2), 0}},
      {"today, past its end", 0, 6, {5, 668, End(today), 0}},
  };
  for (const auto& c : cases) {
    MinCrossCursor cursor;
    cursor.day = c.day;
    cursor.index = c.index;
    StepMinCross(both, cursor);
    Check(cursor, c.e, c.name);
  }

  // Left from today's first minute and Right back.
  MinCrossCursor walk;
  walk.index = -1;
  StepMinCross(both, walk);
  ++walk.index;
  StepMinCross(both, walk);
  Check(walk, {0, 663, Start(today, 0), 0}, "there and back");
}

TEST_F(QuoteMinCrossTwoDays, StepsAlongOneLine) {
  MinCrossLines onlyToday = both;
  onlyToday.previous = nullptr;
  MinCrossLines onlyPrevious = both;
  onlyPrevious.today = nullptr;
  const struct {
    const char* name;
    const MinCrossLines* lines;
    int index;
    Expect e;
  } cases[] = {
      {"today, before", &onlyToday, -1, {0, 663, Start(today, 0)}},
      {"today, inside", &onlyToday, 2, {2, 665, Start(today, 2)}},
      {"today, past the end keeps the index", &onlyToday, 7, {7, 665, End(today)}},
      {"previous, before", &onlyPrevious, -1, {0, 5, Start(previous, 0)}},
      {"previous, inside", &onlyPrevious, 1, {1, 6, Start(previous, 1)}},
      {"previous, past the end keeps the index", &onlyPrevious, 6, {6, 4, End(previous)}},
  };
  for (const auto& c : cases) {
    MinCrossCursor cursor;
    cursor.index = c.index;
    StepMinCross(*c.lines, cursor);
    Check(cursor, c.e, c.name);
  }
  MinCrossLines noSession = both;
  noSession.sessionMins = -1;
  MinCrossCursor cursor;
  StepMinCross(noSession, cursor);
  EXPECT_EQ(cursor.index, -1);
}

}  // namespace
