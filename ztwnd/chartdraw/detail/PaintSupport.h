// What the chart painters share inside the library: finding a context,
// one line with a pen of its own, and a chart text element. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ztwnd/chartdraw/ChartColors.h"
#include "ztwnd/chartdraw/ChartGdiTools.h"
#include "ztwnd/chartdraw/ChartText.h"
#include "ztwnd/chartdraw/DrawContext.h"

namespace chartdraw_detail {

// The painters are handed the map by pointer, maybe null.
inline std::shared_ptr<DrawContext> FindContext(DrawContextMap* contexts, DrawContext::DataType kind) {
  return contexts == nullptr ? nullptr : ::FindContext(*contexts, kind);
}

// For texts on the legend and readout layers, which show over the key
// colour: grey edges would mix with it and stay as a pale rim round every
// stroke once the key is taken out.
inline void UseLayerText(Gdiplus::Graphics& graphics) {
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
}

inline bool IsEmptyRect(const RECT* r) { return r == nullptr || r->right - r->left < 1 || r->bottom <= r->top; }

// A 1-pixel line from (x1, y1) up to (x2, y2), its own pen made and deleted.
inline void Line(ChartGdiTools& tools, CDC* dc, COLORREF color, int x1, int y1, int x2, int y2) {
  ChartGdiTools::BorrowedPen pen(tools, dc, color);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

// The header band above a pane in "bg2" and the pane's four edges in
// "line": left and right from top to bottom, then top and bottom.
inline void DrawPaneEdges(ChartGdiTools& tools, const RECT& rect, CDC* dc) {
  tools.FillPaneBackground(RECT{rect.left, rect.top - 15, rect.right, rect.top}, dc, true);
  const COLORREF color = GetColorLine();
  Line(tools, dc, color, rect.left, rect.top, rect.left, rect.bottom);
  Line(tools, dc, color, rect.right, rect.top, rect.right, rect.bottom);
  Line(tools, dc, color, rect.left, rect.top, rect.right, rect.top);
  Line(tools, dc, color, rect.left, rect.bottom, rect.right, rect.bottom);
}

// A chart text in the chart font: vertical alignment first, as the chart
// painters store it.
inline DrawElement ChartTextElement(std::string text, const Gdiplus::RectF& box, COLORREF color,
                                    Gdiplus::StringAlignment horizontal,
                                    Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentCenter) {
  DrawElement element;
  element.m_rcBox = box;
  element.m_clrText = ColorRefToArgb(color);
  element.m_strText = std::move(text);
  element.m_font = GetChartFont();
  element.m_nAlign1 = vertical;
  element.m_nAlign2 = horizontal;
  return element;
}

// The offset that hangs a value label from its grid line.
inline float LabelLift(Gdiplus::Graphics& graphics, HDC hdc) {
  LOGFONTW logfont = GetChartFont();
  Gdiplus::Font font(hdc, &logfont);
  const float height = font.GetHeight(&graphics);
  return 0.5f * height + height / 6;
}

}  // namespace chartdraw_detail
