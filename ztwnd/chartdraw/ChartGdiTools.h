// ChartGdiTools: the pens and brushes of one chart window or info item,
// which its painters borrow, and the one entry through which a chart window
// paints a pane (DrawByDataType). A painter makes the pen a line needs in
// the tool set's pen object, draws, and deletes it again (BorrowedPen); the
// K7 and K8 brushes keep the colours of the style when the set was made.
// UI thread only.
#pragma once

#include "platform/base/Windows.h"
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

class ZTWND_API ChartGdiTools {
 public:
  ChartGdiTools();
  ~ChartGdiTools() = default;
  ChartGdiTools(const ChartGdiTools&) = delete;
  ChartGdiTools& operator=(const ChartGdiTools&) = delete;

  // Deletes the pen, both brushes and the null brush object and forgets them.
  void Release();

  // The frame around the selected pane: its rectangle widened by the price
  // column (73 px right) and a margin (10 px left, 5 above), in "borderClr".
  bool DrawSelectFrame(const RECT& pane, CDC* dc);
  // Fills the header band above a pane in "bg2": from 10 px left of the
  // rectangle when `nearLeft` is set, from 80 px left when it is not, to the
  // price column's right edge, 5 px above it down to its bottom.
  void FillPaneBackground(const RECT& rect, CDC* dc, bool nearLeft);

  // Paints the pane of the kind in the rectangle with its painter (see
  // PaneDispatch.h); false for a kind without a painter and when the
  // painter gave up (no data, no room).
  bool DrawByDataType(DrawContextMap* contexts, RECT* rect, DrawContext::DataType kind, CDC* dc);

  // Selects an object into a context for a scope and puts the previous
  // one back at its end.
  class ZTWND_API ScopedSelect {
   public:
    ScopedSelect(CDC* dc, HGDIOBJ object);
    ~ScopedSelect();
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

   private:
    CDC* dc_;
    HGDIOBJ old_;
  };

  // The 1-pixel pen of one line or shape: made in m_pen, selected for the
  // scope, then deselected and deleted. One at a time per tool set.
  class ZTWND_API BorrowedPen {
   public:
    BorrowedPen(ChartGdiTools& tools, CDC* dc, COLORREF color, int style = PS_SOLID);
    ~BorrowedPen();
    BorrowedPen(const BorrowedPen&) = delete;
    BorrowedPen& operator=(const BorrowedPen&) = delete;

   private:
    CPen& pen_;
    CDC* dc_;
    HGDIOBJ old_;
  };

  CPen m_pen;          // empty between lines
  CBrush m_nullBrush;  // the stock NULL_BRUSH: outlines without fill
  CBrush m_brushK8;    // falling candles
  CBrush m_brushK7;    // rising bodies
};
