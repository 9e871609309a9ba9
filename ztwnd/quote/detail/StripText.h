// Text on the title strips of the quote panels' windows, drawn with GDI+
// and centred vertically in the strip. UI thread only.
#pragma once

#include <string>

#include "platform/mfc/Gdi.h"

namespace zt_quote_detail {

// Draws the text in the font style's font and the colour, fully opaque,
// starting at x, or ending at x when `endsAtX`.
void DrawStripText(CDC* dc, const RECT& strip, int fontStyle, COLORREF colour, const std::wstring& text, float x,
                   bool endsAtX = false);

}  // namespace zt_quote_detail
