// The colours of the chart painters and chart windows: each names one entry
// of the skin's colour style and carries a built-in default for a style
// without a usable value. Nothing is cached, so a changed skin shows at the
// next paint. A style value of 0 (absent, or a configured pure black) gives
// the default; "T1" defaults to black anyway. 0xFDFDFD is the layered
// canvas's transparent key and never a drawing colour. Any thread, once the
// style is loaded.
#pragma once

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"

enum class ChartColor {
  kBg8,            // "bg8": chart and pane background, tab strips
  kT1,             // "T1": ordinary text (labels, legends, titles)
  kT2,             // "T2": time-share price labels below the reference
  kT3,             // "T3": time-share price labels above the reference
  kT6,             // "T6": selected tab text, minute-period button text
  kVol1,           // "vol1": tab under the mouse
  kVol2,           // "vol2": selected tab
  kLine,           // "line": pane grid lines
  kBg2,            // "bg2": behind a pane's grid, header bands
  kDoubleMinLine,  // "DoubleMinLine": divider of the two-day time-share chart
  kK7,             // "K7": rising candles and bars
  kK8,             // "K8": falling candles and bars
  kK9,             // "K9": overlay, indicator and legend lines
  kK10,            // "k10" (lower-case k): overlay, indicator and legend lines
  kK11,            // "K11": overlay, indicator and legend lines
  kCrossline,      // "crossline": cross-hair lines
  kFillcolor,      // "fillcolor": cross-hair label boxes
  kTextT4,         // "TextT4": cross-hair label text
  kOutlinecolor,   // "outlinecolor": cross-hair label outlines
  kBorderClr,      // "borderClr": selected pane frame, focused grid cell
  kMinPreiodBtn,   // "MinPreiodBtn": minute-period button while a minute period is chosen
};

// The style's colour of the entry, or its default.
ZTWND_API COLORREF GetChartColor(ChartColor color);

ZTWND_API COLORREF GetColorBg8();
ZTWND_API COLORREF GetColorT1();
ZTWND_API COLORREF GetColorT2();
ZTWND_API COLORREF GetColorT3();
ZTWND_API COLORREF GetColorT6();
ZTWND_API COLORREF GetColorVol1();
ZTWND_API COLORREF GetColorVol2();
ZTWND_API COLORREF GetColorLine();
ZTWND_API COLORREF GetColorBg2();
ZTWND_API COLORREF GetColorDoubleMinLine();
ZTWND_API COLORREF GetColorK7();
ZTWND_API COLORREF GetColorK8();
ZTWND_API COLORREF GetColorK9();
ZTWND_API COLORREF GetColorK10();
ZTWND_API COLORREF GetColorK11();
ZTWND_API COLORREF GetColorCrossline();
ZTWND_API COLORREF GetColorFillcolor();
ZTWND_API COLORREF GetColorTextT4();
ZTWND_API COLORREF GetColorOutlinecolor();
ZTWND_API COLORREF GetColorBorderClr();
ZTWND_API COLORREF GetColorMinPreiodBtn();

// COLORREF 0x00BBGGRR as the opaque GDI+ colour 0xFFRRGGBB.
constexpr Gdiplus::ARGB ColorRefToArgb(COLORREF color) {
  return 0xFF000000u | (static_cast<Gdiplus::ARGB>(GetRValue(color)) << 16) |
         (static_cast<Gdiplus::ARGB>(GetGValue(color)) << 8) | GetBValue(color);
}

// The transparent key of the layered canvas.
inline constexpr COLORREF kCanvasKeyColor = RGB(253, 253, 253);
