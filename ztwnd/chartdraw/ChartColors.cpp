/*
 * Resolves a chart colour in two steps: the enumerator indexes a constant table of style keys and
 * defaults, then the configuration is asked for that key and a zero answer gives way to the
 * default. The named getters are thin forwards to this one lookup, so its rule holds for them too.
 * Enumerators and table rows are tied by position alone and have to be changed together.
 */
#include "ztwnd/chartdraw/ChartColors.h"

#include <iterator>

#include "ztbase/config/ZtCfg.h"

namespace {

struct ColorEntry {
  const char* key;
  // Written blue first, as 0x00BBGGRR: the T3 default 0x1724E6 is red 230, green 36, blue 23.
  COLORREF fallback;
};

// In the order of ChartColor.
constexpr ColorEntry kColors[] = {
    {"bg8", 0xFFFFFF},          {"T1", 0x000000},
    {"T2", 0x59B377},           {"T3", 0x1724E6},
    {"T6", 0xFAFAFA},           {"vol1", 0xFAFAFA},
    {"vol2", 0xFAFAFA},         {"line", 0xF8F1ED},
    {"bg2", 0xFAFAF8},          {"DoubleMinLine", 0xBFBBB8},
    {"K7", 0x0000FF},           {"K8", 0x00A80C},
    {"K9", 0xDC70E9},           {"k10", 0xFF870E},
    {"K11", 0xE9BD12},          {"crossline", 0xECA25D},
    {"fillcolor", 0xFFEFD9},    {"TextT4", 0xAA490E},
    {"outlinecolor", 0xF9D3A3}, {"borderClr", 0xECA25D},
    {"MinPreiodBtn", 0x857265},
};
// Holds the row count to the last enumerator plus one, here 20 + 1 = 21, so kMinPreiodBtn has to
// stay last. A missing or extra row stops the build; two swapped rows pass and would exchange
// their colours.
static_assert(std::size(kColors) == static_cast<std::size_t>(ChartColor::kMinPreiodBtn) + 1);

}  // namespace

COLORREF GetChartColor(ChartColor color) {
  const ColorEntry& entry = kColors[static_cast<std::size_t>(color)];
  COLORREF value = ZtCfg().GetColor(entry.key);
  return value != 0 ? value : entry.fallback;
}

COLORREF GetColorBg8() { return GetChartColor(ChartColor::kBg8); }
COLORREF GetColorT1() { return GetChartColor(ChartColor::kT1); }
COLORREF GetColorT2() { return GetChartColor(ChartColor::kT2); }
COLORREF GetColorT3() { return GetChartColor(ChartColor::kT3); }
COLORREF GetColorT6() { return GetChartColor(ChartColor::kT6); }
COLORREF GetColorVol1() { return GetChartColor(ChartColor::kVol1); }
COLORREF GetColorVol2() { return GetChartColor(ChartColor::kVol2); }
COLORREF GetColorLine() { return GetChartColor(ChartColor::kLine); }
COLORREF GetColorBg2() { return GetChartColor(ChartColor::kBg2); }
COLORREF GetColorDoubleMinLine() { return GetChartColor(ChartColor::kDoubleMinLine); }
COLORREF GetColorK7() { return GetChartColor(ChartColor::kK7); }
COLORREF GetColorK8() { return GetChartColor(ChartColor::kK8); }
COLORREF GetColorK9() { return GetChartColor(ChartColor::kK9); }
COLORREF GetColorK10() { return GetChartColor(ChartColor::kK10); }
COLORREF GetColorK11() { return GetChartColor(ChartColor::kK11); }
COLORREF GetColorCrossline() { return GetChartColor(ChartColor::kCrossline); }
COLORREF GetColorFillcolor() { return GetChartColor(ChartColor::kFillcolor); }
COLORREF GetColorTextT4() { return GetChartColor(ChartColor::kTextT4); }
COLORREF GetColorOutlinecolor() { return GetChartColor(ChartColor::kOutlinecolor); }
COLORREF GetColorBorderClr() { return GetChartColor(ChartColor::kBorderClr); }
COLORREF GetColorMinPreiodBtn() { return GetChartColor(ChartColor::kMinPreiodBtn); }
