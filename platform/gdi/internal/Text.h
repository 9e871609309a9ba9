// Text through pango with the face table, shared by GDI and GDI+: one line
// drawn with its top-left at a point (the baseline at top + the measurer's
// ascent), glyph outlines for paths, and the cached fonts and layouts.
// Internal to the layer; UI thread.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "platform/base/Windows.h"

namespace zt::gdi {

// Draws one line in the cairo context's current source, anti-aliased, or
// with every pixel either fully covered or untouched.
void ShowTextLine(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, double x, double top,
                  bool antialias = true);
// Appends the outlines of one line to the current path.
void TextLinePath(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, double x, double top);
// The face a LOGFONT face name stands for on this system.
std::string MappedFace(const wchar_t* face);
std::string ToUtf8(std::wstring_view text);

}  // namespace zt::gdi
