// The drawing layer's side of the PDF printer: the device capabilities of a
// printer context, its text taken as real text, and its end. Internal to the
// layer; UI thread.
#pragma once

#include <string_view>

#include "platform/gdi/internal/Dc.h"

namespace zt::gdi {

// True and *value set when hdc is a printer context.
bool PrinterDeviceCaps(HDC hdc, int index, int* value);
// True when dc is a printer's: the line (surface coordinates, clipped to
// `clip` when given) is kept for the page's text layer instead of being drawn.
bool PrinterTakesText(Dc& dc, std::wstring_view text, double x, double top, const RECT* clip);
void ForgetPrinter(HDC hdc);

}  // namespace zt::gdi
