// Info items (the quote panel, the cross-hair dialog's two data windows,
// the trade panel's five-level book) painted from their configured layout:
// BuildInfoDrawList turns the layout of the item's kind and the values of
// its calculator into record sets (texts over back boxes, lines, arrow
// images) in the item's draw map; PaintDrawElements paints the record sets
// of any draw map. Arrow images are references of the image cache held by
// the image set until it is painted or replaced. UI thread only (the
// layout tables and the number formatter are UI-thread objects).
#pragma once
#include <map>
#include <string>
#include "platform/mfc/Gdi.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"
#include "ztwnd/infolayout/LuaCalculator.h"

// An info item's record sets by layer key, painted in ascending key.
using DrawItemMap = std::map<int, DrawItemPtr>;

// Where the builder keeps its three sets.
inline constexpr int kInfoTextKey = 19;
inline constexpr int kInfoLineKey = 20;
inline constexpr int kInfoImageKey = 21;

// Lays out the layout of the context's kind (5 quote panel, 41 and 42 the
// data windows, 43 the order book) for the calculator's "Obj"; false for
// another kind, without a calculator and when no layout was laid out.
ZTWND_API bool BuildInfoDrawList(DrawContext& context, const RECT& rect, DrawItemMap& map, CDC* dc);

// The rows of the layout that table `tableId` selects for `layoutKey`, top
// down from the rectangle's top (which moves down row by row). Texts are
// measured, and boxes widened to them, only with a context; line and image
// records only go to sets that are given.
ZTWND_API bool LayoutInfoItems(RECT& rect, const lua_calculator& calculator, int tableId, const std::string& objId,
                               const std::string& layoutKey, CDC* dc, CDrawItem& texts, CDrawItem* lines,
                               CDrawItem* images);

// Each empties the set under its key (giving back images still held) and
// stores a new visible one there: kind 6, 4 and 11.
ZTWND_API CDrawItem& MakeInfoTextSet(DrawItemMap& map);
ZTWND_API CDrawItem& MakeInfoLineSet(DrawItemMap& map);
ZTWND_API CDrawItem& MakeInfoImageSet(DrawItemMap& map);

// Paints every visible set of the map; an image is drawn once, then given
// back to the cache and forgotten.
ZTWND_API void PaintDrawElements(CDC* dc, DrawItemMap& map);

// "QuoteCurKlinePreiod": where the K-line window keeps its period's text.
ZTWND_API std::string GlobalKeyQuoteCurKlinePreiod();
