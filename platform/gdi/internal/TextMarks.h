// The drawing side of TextSpy: while a spy is installed, the drawing
// functions tell it where text lands on a surface, which later drawing
// covers it and which copies carry it to another surface (a memory
// context blitted onto a window). Internal to the layer.
#pragma once

#include <string_view>

#include "platform/base/Windows.h"

namespace zt::gdi {

class PixelSurface;

bool TrackingText();
// Text of `color` whose line box is `line` (surface pixels), of which `box`
// was drawn (clipped).
void MarkText(const PixelSurface* surface, const RECT& box, const RECT& line, COLORREF color, std::wstring_view text);
// Opaque drawing over `area`: texts wholly under it are gone.
void CoverMarks(const PixelSurface* surface, const RECT& area);
// Pixels of `from` (surface rectangle `fromArea`) copied or stretched onto
// `toArea` of `to`, of which only `toClip` was drawn. An opaque copy
// (`covers`) hides the texts it was drawn over; a keyed one leaves them.
void CopyMarks(const PixelSurface* from, const RECT& fromArea, const PixelSurface* to, const RECT& toArea,
               const RECT& toClip, bool covers = true);
void ForgetMarks(const PixelSurface* surface);

}  // namespace zt::gdi
