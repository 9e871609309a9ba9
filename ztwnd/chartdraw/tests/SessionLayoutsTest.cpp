// The eighteen layouts of trading hours as the time axis, the grid and the
// cross-hair's time box read them: every label text, every grid line by
// kind, and the clock time of the slots around every break; the cases of
// chosen start times and pane widths; and that the axis and the time box
// agree at every break.
#include "ztwnd/chartdraw/SessionLayouts.h"

#include <sstream>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/IntradayGrid.h"
#include "ztwnd/chartdraw/IntradayTimeAxis.h"
#include "ztwnd/chartdraw/MinLineCrossHairLabels.h"
#include "ztwnd/chartdraw/tests/MinLineCharts.h"

namespace {

using zt::gdi::Drawn;
using zt_chart_test::LocalTime;
using T = DrawContext;

std::string Labels(int sessionMins, std::int64_t start, float width) {
  std::ostringstream out;
  for (const TimeAxisLabel& label : IntradayAxisLabels(sessionMins, start, width)) {
    out << (out.tellp() > 0 ? ", " : "") << label.slot << ' ' << label.text;
  }
  return out.str();
}

class Layouts : public zt_chart_test::MinLineCharts {
 protected:
  // The x of the lines of the colour and style, drawn over a pitch of 1 px
  // from x 0, so each reads as its slot.
  std::string GridSlots(int sessionMins, COLORREF color, int style) {
    spy.emplace(dc.hdc());
    DrawIntradayGrid(&*tools, RECT{0, 20, 3000, 120}, dc.get(), sessionMins, 1.0f);
    std::ostringstream out;
    for (const zt::gdi::DrawnCall& line : LinesIn(color, style)) {
      EXPECT_EQ(line.from.x, line.to.x);
      EXPECT_EQ(line.from.y, 20);
      EXPECT_EQ(line.to.y, 120);
      out << (out.tellp() > 0 ? " " : "") << line.from.x;
    }
    return out.str();
  }
  // Local midnight, so the texts read as the offsets of the layout.
  const std::int64_t midnight = LocalTime(2026, 3, 2);
};

struct LayoutCase {
  int sessionMins;
  const char* labels;  // at 1300 px, from midnight
  const char* solid;
  const char* dotted;
  const char* divider;
  std::vector<std::pair<int, const char*>> times;  // the time box at a slot, from midnight
};

TEST_F(Layouts, EveryLayoutLabelsDrawsItsGridAndReadsItsSlots) {
  const LayoutCase cases[] = {
      {225,
       "0 00:00, 75 01:15/01:30, 135 02:30/04:30, 165 05:00, 225 06:00",
       "0 75 135 225",
       "165 225",
       "",
       {{0, "00:00"}, {75, "01:15"}, {76, "01:31"}, {135, "02:30"}, {136, "04:31"}, {225, "06:00"}}},
      {345,
       "0 00:00, 60 01:00, 120 02:00/12:00, 195 13:15/13:30, 255 14:30/16:30, 315 17:30, 345 18:00",
       "0 120 195 255 345",
       "60 315",
       "",
       {{120, "02:00"}, {121, "12:01"}, {196, "13:31"}, {256, "16:31"}, {345, "18:00"}}},
      {375,
       "0 00:00, 60 01:00, 120 02:00, 150 02:30/12:00, 225 13:15/13:30, 285 14:30/16:30, 315 17:00, 375 18:00",
       "0 150 225 285 375",
       "60 120 315 375",
       "",
       {{150, "02:30"}, {151, "12:01"}, {226, "13:31"}, {286, "16:31"}}},
      {376,
       "0 00:00, 150 02:30/12:00, 225 13:15/13:30, 285 14:30/16:30, 315 17:00, 375 18:00",
       "0 150 225 285 375",
       "315 375",
       "",
       {{151, "12:01"}, {375, "18:00"}, {376, "18:01"}}},
      {450,
       "0 00:00, 75 01:15/01:30, 135 02:30/04:30, 225 00:00, 300 01:15/01:30, 360 02:30/04:30, 450 06:00",
       "0 75 135 300 360 450",
       "165 405",
       "225",
       {{225, "06:00"}, {226, "00:01"}, {301, "01:31"}, {450, "06:00"}}},
      {465,
       "0 00:00, 60 01:00, 120 02:00, 180 03:00, 240 04:00/12:00, 315 13:15/13:30, 375 14:30/16:30, 465 18:00",
       "0 240 315 375 465",
       "60 120 180",
       "",
       {{240, "04:00"}, {241, "12:01"}, {316, "13:31"}, {376, "16:31"}}},
      {555,
       "0 00:00, 60 01:00, 120 02:00, 180 03:00, 240 04:00, 330 05:30/12:00, 405 13:15/13:30, 465 14:30/16:30, "
       "555 18:00",
       "0 330 405 465 555",
       "60 120 180 240",
       "",
       {{330, "05:30"}, {331, "12:01"}, {406, "13:31"}, {466, "16:31"}}},
      {660,
       "0 00:00, 60 01:00, 120 02:00, 180 03:00, 240 04:00, 300 05:00, 390 06:30/13:00, 450 14:00, "
       "540 15:30/17:30, 600 18:30, 660 19:30",
       "0 390 540 660",
       "60 120 180 240 300 450 510 600",
       "",
       {{390, "06:30"}, {391, "13:01"}, {540, "15:30"}, {541, "17:31"}, {660, "19:30"}}},
      {690,
       "0 00:00, 60 01:00, 120 02:00/12:00, 195 13:15/13:30, 255 14:30/16:30, 300 17:15, 345 00:00, 405 01:00, "
       "465 02:00/12:00, 540 13:15/13:30, 600 14:30/16:30, 645 17:15, 690 18:00",
       "0 120 195 255 465 540 600 690",
       "60 300 405 645",
       "345",
       {{345, "18:00"}, {346, "00:01"}, {466, "12:01"}}},
      {750,
       "0 00:00, 150 02:30/12:00, 225 13:15/13:30, 285 14:30/16:30, 330 17:15, 375 00:00, 525 02:30/12:00, "
       "600 13:15/13:30, 660 14:30/16:30, 705 17:15, 750 18:00",
       "0 150 225 285 525 600 660 750",
       "45 105 330 420 480 705",
       "375",
       {{375, "18:00"}, {376, "00:01"}, {526, "12:01"}, {750, "18:00"}}},
      {752,
       "0 00:00, 150 02:30/12:00, 225 13:15/13:30, 285 14:30/16:30, 330 17:15, 375 00:00, 525 02:30/12:00, "
       "600 13:15/13:30, 660 14:30/16:30, 705 17:15, 750 18:00",
       "0 150 225 285 525 600 660 750",
       "45 105 330 420 480 705",
       "375",
       {{375, "18:00"}, {376, "00:01"}, {751, "18:01"}}},
      {930,
       "0 00:00, 240 04:00/12:00, 315 13:15/13:30, 375 14:30/16:30, 465 00:00, 705 04:00/12:00, "
       "780 13:15/13:30, 840 14:30/16:30, 930 18:00",
       "0 240 315 375 705 780 840 930",
       "60 120 180 525 585 645",
       "465",
       {{465, "18:00"}, {466, "00:01"}, {706, "12:01"}}},
      {1080,
       "0 00:00, 180 03:00, 360 06:00, 540 09:00, 720 12:00, 900 15:00, 1080 18:00",
       "0 1080",
       "180 360 540 720 900 1080",
       "",
       {{0, "00:00"}, {1080, "18:00"}}},
      {1110,
       "0 00:00, 60 01:00, 120 02:00, 180 03:00, 240 04:00, 330 05:30/12:00, 405 13:15/13:30, 465 14:30/16:30, "
       "555 00:00, 615 01:00, 675 02:00, 735 03:00, 795 04:00, 885 05:30/12:00, 960 13:15/13:30, 1020 14:30/16:30, "
       "1110 18:00",
       "0 330 405 465 885 960 1020 1110",
       "60 120 180 240 615 675 735 795",
       "555",
       {{555, "18:00"}, {556, "00:01"}, {886, "12:01"}}},
      {1320,
       "0 00:00, 60 01:00, 120 02:00, 180 03:00, 240 04:00, 300 05:00, 390 06:30/13:00, 450 14:00, "
       "540 15:30/17:30, 600 18:30, 660 00:00, 720 01:00, 780 02:00, 840 03:00, 900 04:00, 960 05:00, "
       "1050 06:30/13:00, 1110 14:00, 1200 15:30/17:30, 1260 18:30, 1320 19:30",
       "0 390 540 600 660 1050 1200 1260 1320",
       "60 120 180 240 300 450 510 720 780 840 900 960 1110 1170",
       "660",
       {{660, "19:30"}, {661, "00:01"}, {1051, "13:01"}}},
      {1440,
       "0 00:00, 180 03:00, 360 06:00, 540 09:00, 720 12:00, 900 15:00, 1080 18:00, 1260 21:00, 1440 00:00",
       "0 1440",
       "180 360 540 720 900 1080 1260 1440",
       "",
       {{1439, "23:59"}, {1440, "00:00"}}},
      {2160,
       "0 00:00, 180 03:00, 360 06:00, 540 09:00, 720 12:00, 900 15:00, 1080 00:00, 1260 03:00, 1440 06:00, "
       "1620 09:00, 1800 12:00, 1980 15:00, 2160 18:00",
       "0 2160",
       "180 360 540 720 900 1260 1440 1620 1800 1980 2160",
       "1080",
       {{1080, "18:00"}, {1081, "00:01"}, {2160, "18:00"}}},
      {2880,
       "0 00:00, 180 03:00, 360 06:00, 540 09:00, 720 12:00, 900 15:00, 1080 18:00, 1260 21:00, 1440 00:00, "
       "1620 03:00, 1800 06:00, 1980 09:00, 2160 12:00, 2340 15:00, 2520 18:00, 2700 21:00, 2880 00:00",
       "0 2880",
       "180 360 540 720 900 1080 1260 1620 1800 1980 2160 2340 2520 2700 2880",
       "1440",
       {{1440, "00:00"}, {1441, "00:01"}}},
  };
  ASSERT_EQ(SessionLayouts().size(), std::size(cases));
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.sessionMins);
    ASSERT_NE(FindSessionLayout(c.sessionMins), nullptr);
    EXPECT_EQ(Labels(c.sessionMins, midnight, 1300), c.labels);
    EXPECT_EQ(GridSlots(c.sessionMins, GetColorLine(), PS_SOLID), c.solid);
    EXPECT_EQ(GridSlots(c.sessionMins, GetColorLine(), PS_DOT), c.dotted);
    EXPECT_EQ(GridSlots(c.sessionMins, GetColorDoubleMinLine(), PS_SOLID), c.divider);
    for (auto [slot, time] : c.times) EXPECT_EQ(MinuteIndexToTime(c.sessionMins, midnight, slot), time) << slot;
  }
}

TEST_F(Layouts, StartTimesAndPaneWidthsChooseTheLabels) {
  const std::int64_t evening = LocalTime(2026, 3, 1, 21);
  const std::int64_t eight = LocalTime(2026, 3, 1, 20);
  struct Case {
    int sessionMins;
    std::int64_t start;
    float width;
    const char* labels;
  };
  const Case cases[] = {
      {225, evening + 12 * 3600, 800, "0 09:00, 75 10:15/10:30, 135 11:30/13:30, 165 14:00, 225 15:00"},
      {450, evening + 12 * 3600, 800,
       "0 09:00, 75 10:15/10:30, 135 11:30/13:30, 225 09:00, 300 10:15/10:30, 360 11:30/13:30, 450 15:00"},
      {375, evening, 800,
       "0 21:00, 60 22:00, 120 23:00, 150 23:30/09:00, 225 10:15/10:30, 285 11:30/13:30, 315 14:00, 375 15:00"},
      {660, eight, 599, "0 20:00, 390 02:30/09:00, 540 11:30/13:30, 660 15:30"},
      {660, eight, 600,
       "0 20:00, 60 21:00, 120 22:00, 180 23:00, 240 00:00, 300 01:00, 390 02:30/09:00, 450 10:00, "
       "540 11:30/13:30, 600 14:30, 660 15:30"},
      {750, evening, 1200,
       "0 21:00, 150 23:30/09:00, 225 10:15, 285 11:30, 330 14:15, 375 21:00, 525 23:30/09:00, 600 10:15, "
       "660 11:30, 705 14:15, 750 15:00"},
      {750, evening, 1201,
       "0 21:00, 150 23:30/09:00, 225 10:15/10:30, 285 11:30/13:30, 330 14:15, 375 21:00, 525 23:30/09:00, "
       "600 10:15/10:30, 660 11:30/13:30, 705 14:15, 750 15:00"},
      {690, evening, 1201,
       "0 21:00, 60 22:00, 120 23:00/09:00, 195 10:15/10:30, 255 11:30/13:30, 300 14:15, 345 21:00, 405 22:00, "
       "465 23:00/09:00, 540 10:15/10:30, 600 11:30/13:30, 645 14:15, 690 15:00"},
      {930, evening, 1200,
       "0 21:00, 240 01:00/09:00, 315 10:15, 375 11:30, 465 21:00, 705 01:00/09:00, 780 10:15, 840 11:30, "
       "930 15:00"},
      // SHFE over two days: each day as one day labels it, its breaks
      // first part only up to 1200 px, as the other two-day layouts.
      {1110, evening, 1200,
       "0 21:00, 60 22:00, 120 23:00, 180 00:00, 240 01:00, 330 02:30, 405 10:15, 465 11:30, 555 21:00, 615 22:00, "
       "675 23:00, 735 00:00, 795 01:00, 885 02:30, 960 10:15, 1020 11:30, 1110 15:00"},
      {555, evening, 1200,
       "0 21:00, 60 22:00, 120 23:00, 180 00:00, 240 01:00, 330 02:30/09:00, 405 10:15/10:30, 465 11:30/13:30, "
       "555 15:00"},
      {1320, eight, 1199,
       "0 20:00, 390 02:30/09:00, 540 11:30/13:30, 660 20:00, 1050 02:30/09:00, 1200 11:30/13:30, 1320 15:30"},
      // No table has it: whole hours from the start.
      {300, evening, 800, "0 21:00, 60 22:00, 120 23:00, 180 00:00, 240 01:00, 300 02:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sessionMins << " at " << c.width);
    EXPECT_EQ(Labels(c.sessionMins, c.start, c.width), c.labels);
  }
}

TEST_F(Layouts, TheAxisCentresEachLabelOnItsSlot) {
  main->m_View.m_nStartTime = LocalTime(2026, 3, 1, 21);
  main->m_View.m_nSessionMins = 376;
  const RECT strip{100, 500, 852, 530};
  ASSERT_TRUE(Paint(T::kTimeAxis, strip));
  const std::vector<zt::gdi::DrawnCall> texts = spy->Of(Drawn::kString);
  ASSERT_EQ(texts.size(), 6u);
  // The last label stands at slot 375 of 376, short of the right edge.
  const zt::gdi::DrawnCall& last = texts.back();
  EXPECT_EQ(last.text, L"15:00");
  EXPECT_FLOAT_EQ(last.box.X + last.box.Width / 2, 100 + 375 * (752.0f / 376));
  EXPECT_FLOAT_EQ(last.box.Y, 505);
  EXPECT_FLOAT_EQ(last.box.Width, 5 * 6);  // the fake measurer: 6 px a character
  EXPECT_EQ(last.alignment, Gdiplus::StringAlignmentCenter);
  EXPECT_EQ(last.argb, ColorRefToArgb(GetColorT1()));
  EXPECT_FLOAT_EQ(texts.front().box.X, 100 - 15);

  // Twenty-four hours end where they began.
  main->m_View.m_nSessionMins = 1440;
  ASSERT_TRUE(Paint(T::kTimeAxis, strip));
  EXPECT_EQ(spy->Texts().front(), spy->Texts().back());
  // A length no table has still gets its labels, from its own start.
  main->m_View.m_nSessionMins = 300;
  EXPECT_TRUE(Paint(T::kTimeAxis, strip));
  EXPECT_EQ(spy->Texts().front(), L"21:00");
  EXPECT_EQ(spy->Texts().back(), L"02:00");
  EXPECT_FALSE(Paint(T::kTimeAxis, RECT{100, 500, 100, 530}));
  contexts.erase(T::kMinMain);
  EXPECT_FALSE(Paint(T::kTimeAxis, strip));
}

// Where labels crowd, the lighter give way: a break first shortens to the
// time before it, an hour goes before a break, a short break before a long
// one, and no break, least of all the noon one, is left out unseen while
// there is room for it. The fake measurer gives 6 px a character.
TEST_F(Layouts, CrowdedLabelsShortenBeforeTheyGo) {
  struct Case {
    const char* market;
    int sessionMins;
    std::int64_t start;
    int width;
    std::vector<std::wstring> drawn;
  };
  const std::int64_t evening = LocalTime(2026, 3, 1, 21);
  const std::int64_t eight = LocalTime(2026, 3, 1, 20);
  const Case cases[] = {
      {"SHFE in room",
       555,
       evening,
       1000,
       {L"21:00", L"22:00", L"23:00", L"00:00", L"01:00", L"02:30/09:00", L"10:15/10:30", L"11:30/13:30", L"15:00"}},
      // 10:15/10:30 and the noon break are 65 px apart: the short break shortens.
      {"SHFE on a chart page",
       555,
       evening,
       600,
       {L"21:00", L"22:00", L"23:00", L"00:00", L"01:00", L"02:30/09:00", L"10:15", L"11:30/13:30", L"15:00"}},
      {"SHFE in a cell", 555, evening, 300, {L"21:00", L"23:00", L"02:30", L"11:30", L"15:00"}},
      {"SGE in room", 660, eight, 500, {L"20:00", L"02:30/09:00", L"11:30/13:30", L"15:30"}},
      // The night break is the longer: noon shortens.
      {"SGE in a cell", 660, eight, 300, {L"20:00", L"02:30/09:00", L"11:30", L"15:30"}},
      {"SHFE over two days",
       1110,
       evening,
       600,
       {L"21:00", L"23:00", L"01:00", L"02:30", L"11:30", L"21:00", L"23:00", L"01:00", L"02:30", L"11:30", L"15:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market);
    main->m_View.m_nStartTime = c.start;
    main->m_View.m_nSessionMins = c.sessionMins;
    ASSERT_TRUE(Paint(T::kTimeAxis, RECT{100, 500, 100 + c.width, 530}));
    EXPECT_EQ(spy->Texts(), c.drawn);
    // None touches the next.
    const std::vector<zt::gdi::DrawnCall> texts = spy->Of(Drawn::kString);
    for (std::size_t i = 1; i < texts.size(); ++i) {
      EXPECT_LE(texts[i - 1].box.X + texts[i - 1].box.Width + 4, texts[i].box.X) << i;
    }
  }
}

TEST_F(Layouts, TheGridClearsItsBandAndSpansThePane) {
  const RECT pane{100, 200, 850, 400};
  // 376 slots over 375 columns: the last solid line on the right edge.
  spy.emplace(dc.hdc());
  DrawIntradayGrid(&*tools, pane, dc.get(), 376, 750.0f / 375);
  const std::vector<zt::gdi::DrawnCall> fills = spy->Of(Drawn::kFill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.left, 20);
  EXPECT_EQ(fills[0].rect.top, 180);
  EXPECT_EQ(fills[0].rect.right, 923);
  EXPECT_EQ(fills[0].rect.bottom, 200);
  EXPECT_EQ(fills[0].fillColor, GetColorBg2());
  EXPECT_EQ(LinesIn(GetColorLine()).back().from.x, 850);

  // Eleven lines from the top edge to the bottom edge.
  spy.emplace(dc.hdc());
  DrawHorizontalGridLines(&*tools, pane, dc.get(), 10);
  std::vector<int> rows;
  for (const zt::gdi::DrawnCall& line : LinesIn(GetColorLine())) rows.push_back(line.from.y);
  EXPECT_EQ(rows, (std::vector<int>{200, 220, 240, 260, 280, 300, 320, 340, 360, 380, 400}));

  // Without a tool set nothing is drawn, not even the band; without a
  // layout the band alone.
  spy.emplace(dc.hdc());
  DrawIntradayGrid(nullptr, pane, dc.get(), 660, 1.0f);
  DrawHorizontalGridLines(nullptr, pane, dc.get(), 4);
  EXPECT_TRUE(spy->Calls().empty());
  DrawIntradayGrid(&*tools, pane, dc.get(), static_cast<const SessionLayout*>(nullptr), 1.0f);
  EXPECT_EQ(spy->Calls().size(), 1u);
}

TEST_F(Layouts, TheTimeBoxReadsTheClockOfItsSlot) {
  const std::int64_t evening = LocalTime(2026, 3, 1, 21);
  struct Case {
    int sessionMins;
    int slot;
    const char* time;
  };
  const Case cases[] = {
      {225, 75, "10:15"},  {225, 76, "10:31"}, {225, 136, "13:31"}, {345, 120, "23:00"},
      {345, 121, "09:01"}, {750, 1, "21:01"},  {750, 376, "21:01"}, {300, 10, "21:10"},
  };
  for (const Case& c : cases) {
    // The day-only layouts start at their session, here 09:00.
    const std::int64_t start = c.sessionMins == 225 ? evening + 12 * 3600 : evening;
    EXPECT_EQ(MinuteIndexToTime(c.sessionMins, start, c.slot), c.time) << c.sessionMins << " " << c.slot;
  }
}

// The minute after a time on the clock.
std::string MinuteBefore(const std::string& clock) {
  int minutes = std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2)) + 24 * 60 - 1;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
  return text;
}

TEST_F(Layouts, AxisAndTimeBoxAgreeAtEveryBreak) {
  const std::int64_t evening = LocalTime(2026, 3, 1, 21);
  int breaks = 0;
  for (const SessionLayout& layout : SessionLayouts()) {
    for (const TimeAxisLabel& label : IntradayAxisLabels(layout.sessionMins, evening, 1300)) {
      const std::size_t slash = label.text.find('/');
      if (slash == std::string::npos) continue;
      SCOPED_TRACE(testing::Message() << layout.sessionMins << " at " << label.slot);
      EXPECT_EQ(label.text.substr(0, slash), MinuteIndexToTime(layout.sessionMins, evening, label.slot));
      EXPECT_EQ(label.text.substr(slash + 1),
                MinuteBefore(MinuteIndexToTime(layout.sessionMins, evening, label.slot + 1)));
      ++breaks;
    }
  }
  EXPECT_EQ(breaks, 57);
}

}  // namespace

namespace {

ztproto::TradeTime Times(std::initializer_list<int> entries) {
  ztproto::TradeTime times;
  for (int e : entries) times.add_duration(e);
  return times;
}

std::string Slots(std::span<const int> slots) {
  std::ostringstream out;
  for (int s : slots) out << (out.tellp() > 0 ? " " : "") << s;
  return out.str();
}

// Session lengths no table has get a layout made from the exchange's
// trading periods: the international markets' 06:00 to 05:00 with a break
// at 02:30, over one and two days, and lengths their periods do not make up.
TEST_F(Layouts, OtherLengthsAreMadeFromTheTradingPeriods) {
  const std::int64_t six = LocalTime(2026, 3, 1, 6);
  const ztproto::TradeTime gold = Times({-600, 230, 300, 500});
  struct Case {
    int sessionMins;
    int dayMode;
    ztproto::TradeTime times;
    const char* labels;
    const char* solid;
    const char* dotted;
    const char* divider;
    std::vector<std::pair<int, const char*>> clock;
  };
  const Case cases[] = {
      {1350,
       0,
       gold,
       "0 06:00, 180 09:00, 360 12:00, 540 15:00, 720 18:00, 900 21:00, 1080 00:00, 1230 02:30/03:00, 1350 05:00",
       "0 1230 1350",
       "180 360 540 720 900 1080",
       "",
       {{1230, "02:30"}, {1231, "03:01"}, {1350, "05:00"}}},
      {2700,
       1,
       gold,
       "0 06:00, 180 09:00, 360 12:00, 540 15:00, 720 18:00, 900 21:00, 1080 00:00, 1230 02:30/03:00, "
       "1350 06:00, 1530 09:00, 1710 12:00, 1890 15:00, 2070 18:00, 2250 21:00, 2430 00:00, 2580 02:30/03:00, "
       "2700 05:00",
       "0 1230 2580 2700",
       "180 360 540 720 900 1080 1530 1710 1890 2070 2250 2430",
       "1350",
       {{1350, "05:00"}, {1351, "06:01"}, {2581, "03:01"}}},
      // Periods that touch are one; periods that do not add up to the day give way to one period.
      {600,
       0,
       Times({-600, -100, -100, 400}),
       "0 06:00, 120 08:00, 240 10:00, 360 12:00, 480 14:00, 600 16:00",
       "0 600",
       "120 240 360 480",
       "",
       {{599, "15:59"}}},
      {90, 0, gold, "0 06:00, 60 07:00, 90 07:30", "0 90", "60", "", {{89, "07:29"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessionMins);
    const std::shared_ptr<const SessionLayout> layout = ChartSessionLayout(c.sessionMins, c.dayMode, c.times);
    ASSERT_NE(layout, nullptr);
    std::ostringstream labels;
    for (const TimeAxisLabel& label : IntradayAxisLabels(layout.get(), six, 1300)) {
      labels << (labels.tellp() > 0 ? ", " : "") << label.slot << ' ' << label.text;
    }
    EXPECT_EQ(labels.str(), c.labels);
    EXPECT_EQ(Slots(layout->solid), c.solid);
    EXPECT_EQ(Slots(layout->dotted), c.dotted);
    EXPECT_EQ(Slots(layout->divider), c.divider);
    for (auto [slot, time] : c.clock) EXPECT_EQ(MinuteIndexToTime(layout.get(), six, slot), time) << slot;
  }
  EXPECT_EQ(ChartSessionLayout(0, 0, gold), nullptr);
  EXPECT_EQ(ChartSessionLayout(555, 0, gold).get(), FindSessionLayout(555));
}

}  // namespace
