// The table behind ChartGdiTools::DrawByDataType: which painter draws a
// pane of each kind. Chart windows walk their contexts in ascending kind and
// call DrawByDataType once per pane rectangle of that kind (pane-list
// order), on layer 0 of their canvas, holding their class's reader lock.
//
// Every painter has one shape: it is called on the window's tool set with
// the contexts, the pane rectangle (its own copy to change), the kind and
// the layer's device context, and returns true when it drew its pane.
// Painters that take no kind (the average line, the date strip) or no
// tool set (the time axis) get a captureless lambda row that drops the
// argument. Kinds 21 and 35 with an empty rectangle give false before their
// painter runs; every other painter tests the rectangle itself. Each chart
// painter adds its row to the table in PaneDispatch.cpp.
#pragma once

#include <span>

#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

class CDrawMulti;
class ChartGdiTools;

using PanePainter = bool (*)(ChartGdiTools& tools, DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind,
                             CDC* dc);

// A painter of null: the kind has no painter and draws nothing.
struct PanePainterRow {
  DrawContext::DataType kind;
  PanePainter paint;
};

// The rows DrawByDataType uses.
ZTWND_API std::span<const PanePainterRow> PanePainters();

// DrawByDataType over the given rows: the empty-rectangle guard of kinds 21
// and 35, then the row of the kind; false for a kind without a row or painter.
ZTWND_API bool DispatchPane(std::span<const PanePainterRow> rows, ChartGdiTools& tools, DrawContextMap* contexts,
                            RECT* rect, DrawContext::DataType kind, CDC* dc);

// A K-line window's pane walk: its contexts in ascending kind, the panes of
// each kind in list order. The candle context is left out when the list
// holds an MA or BOLL pane, whose painters draw the candles themselves.
// The caller holds its window class's reader lock.
ZTWND_API void DrawKlinePanes(ChartGdiTools& tools, DrawContextMap& contexts, const CDrawMulti& panes, CDC* dc);
