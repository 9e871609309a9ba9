// Small free functions the chart painters share: numbers and times as
// texts, the current contract and its formats, the chart font, and a text
// measured or drawn with GDI+. They keep no state; every call makes and
// frees its own GDI+ objects. Texts "in the system code page" are UTF-8
// here. The formatter and the info-layout tables are UI-thread objects, so
// FormatForCurObj and IsCurObjOutsideCondition0 run on the UI thread; the
// others on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Windows.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawItem.h"

// Font style 6 of the layout file, which every chart text uses.
ZTWND_API LOGFONTW GetChartFont();

// "%.2f", "0.00" for what rounds to zero from either side; "N/A" for a
// magnitude of 1e10 or more and for NaN, which keeps every text within its
// 16 bytes.
ZTWND_API std::string FloatToText(float value);
ZTWND_API std::string IntToText(std::int32_t value);
// A value truncated toward zero as a whole number in full (64 bits); "N/A"
// for NaN and beyond, where the 32 bits of IntToText would overflow.
ZTWND_API std::string WholeToText(double value);
// "HH:MM" of the local time; a negative time counts as 0.
ZTWND_API std::string TimeToHourMinute(std::int64_t time);

// "QuoteCurObjID": where the global store keeps the current instrument id.
ZTWND_API std::string GlobalKeyQuoteCurObjID();
// The value formatted ("fmt_price", ...) with the settings of the current
// contract (the formatter's defaults when none is set).
ZTWND_API std::string FormatForCurObj(double value, const std::string& format);

// Whether local date a is later than b: 0 a later year, 1 a later month of
// the same year, 2 a later day of the same month, -1 not later by date.
ZTWND_API int GetDateBoundary(std::int64_t a, std::int64_t b);

// The UTF-8 text as wide text; false (and nothing written) when it gives no
// characters.
ZTWND_API bool AnsiToWide(const std::string& text, std::wstring& wide);
// The bounding box of the text in the font, measured on the context; false
// for a text without characters, leaving `bounds` as it was.
ZTWND_API bool MeasureText(const std::string& text, Gdiplus::RectF& bounds, const LOGFONTW& font, CDC* dc);
// Draws the text in "T1" and the chart font at x 15 on the pane's top, 12 px
// high, left-aligned and centred vertically, without grey edges (it goes on
// a layer of the layered canvas); returns its measured width.
ZTWND_API float DrawTextAtLeft(CDC* dc, const RECT& pane, const std::wstring& text);

// True for an ordinary contract: the current one has layout 0 in info
// layout table 0, or there is no table 0. False means the contract meets
// condition 0 (another layout, as for quotes without volumes): the volume painters
// and the average-price line then leave their volumes out.
ZTWND_API bool IsCurObjOutsideCondition0();

// Draws one chart text with GDI+: a font from its LOGFONT on the context,
// its alignments (vertical first, then horizontal), a brush of its colour,
// into its box moved down by `dy`.
ZTWND_API void DrawElementText(Gdiplus::Graphics& graphics, HDC hdc, const DrawElement& element, float dy = 0);
// Every text of the set's m_vecTexts, on one graphics made for the call,
// without grey edges: the sets drawn so are the legends and readouts on the
// layers of the layered canvas.
ZTWND_API void DrawTextElements(CDC* dc, const CDrawItem& item);
