/*
 * Draws one line of text with GDI+, measuring it first so that it can be centred in the strip or
 * made to end at x.
 */
#include "ztwnd/quote/detail/StripText.h"

#include "platform/gdi/GdiPlus.h"
#include "ztbase/config/ZtCfg.h"

namespace zt_quote_detail {

void DrawStripText(CDC* dc, const RECT& strip, int fontStyle, COLORREF colour, const std::wstring& text, float x,
                   bool endsAtX) {
  LOGFONTW logFont = ZtCfg().GetFontStyle(fontStyle);
  Gdiplus::Graphics graphics(dc->m_hDC);
  Gdiplus::Font font(dc->m_hDC, &logFont);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  Gdiplus::RectF bounds;
  graphics.MeasureString(text.c_str(), -1, &font, Gdiplus::PointF(0, 0), &bounds);
  // A strip from 0 to 30 and text 18 high give y = 6; text taller than the strip starts above its
  // top.
  const float y = static_cast<float>(strip.top) + (static_cast<float>(strip.bottom - strip.top) - bounds.Height) / 2;
  graphics.DrawString(text.c_str(), -1, &font, Gdiplus::PointF(endsAtX ? x - bounds.Width : x, y), &brush);
}

}  // namespace zt_quote_detail
