/*
 * Creates the strip, fills it, then selects and colours it. Tabs are added before item 0 is
 * selected. The strip starts with an empty rectangle, so the parent has to place it before it can
 * be seen.
 */
#include "ztwnd/chart/ChartTabStrip.h"

#include "ztwnd/chartdraw/ChartColors.h"

void CreateChartTabStrip(CSSCustomTab& strip, CWnd* parent, UINT id, const std::vector<const wchar_t*>& tabs, int index,
                         int width, int gap, int font) {
  strip.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
  strip.SetTabWidth(width);
  strip.SetTabGap(gap);
  for (const wchar_t* tab : tabs) strip.AddTab(tab, 1, 1);
  strip.SetIndex(index);
  strip.SetCurrentItem(0);
  strip.SetTabTextFont(font);
  strip.SetTextNormalClr(GetColorT1());
  strip.SetTextClickClr(GetColorT6());
  strip.SetNormalClr(GetColorBg8());
  strip.SetHorverClr(GetColorVol1());
  strip.SetClickClr(GetColorVol2());
  strip.setBackgroundClr(GetColorBg8());
}
