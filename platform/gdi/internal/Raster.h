// Pixel-exact raster work on a context's target: fills with a brush or a
// colour under a ROP2 or ternary raster code, inversions, and the system
// colours that edges are drawn in. Internal to the layer.
#pragma once

#include <cstdint>

#include "platform/gdi/internal/Dc.h"

namespace zt::gdi {

// What a fill paints: a colour or a pattern aligned at a surface point.
struct Paint {
  std::uint32_t color = 0xFF000000u;  // opaque pixel
  PixelSurface* pattern = nullptr;
  POINT origin{0, 0};
  bool none = false;  // the null brush

  std::uint32_t At(int x, int y) const {
    if (pattern == nullptr) return color;
    int w = pattern->Width();
    int h = pattern->Height();
    int px = (x - origin.x) % w;
    int py = (y - origin.y) % h;
    if (px < 0) px += w;
    if (py < 0) py += h;
    return pattern->Row(py)[px] | 0xFF000000u;
  }
};

Paint BrushPaint(Dc& dc, const BrushObject& brush);
Paint ColorPaint(COLORREF color);
// A brush handle, or a system colour index + 1 as Windows accepts in FillRect.
bool ResolveBrush(Dc& dc, HBRUSH brush, Paint& paint);

// Applies a ROP2 mode (R2_*) to one pixel's colour bits.
inline std::uint32_t Rop2(int mode, std::uint32_t pen, std::uint32_t dst) {
  unsigned t = static_cast<unsigned>(mode - 1) & 0xF;
  std::uint32_t r = 0;
  if (t & 1) r |= ~pen & ~dst;
  if (t & 2) r |= ~pen & dst;
  if (t & 4) r |= pen & ~dst;
  if (t & 8) r |= pen & dst;
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Applies a ternary raster operation (the code's truth table byte).
inline std::uint32_t Rop3(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return (r & 0x00FFFFFFu) | 0xFF000000u;
}

// Fills a surface rectangle, clipped. R2_COPYPEN writes the paint as it is.
void FillSurfaceRect(Dc& dc, const RECT& rect, const Paint& paint, int rop2 = R2_COPYPEN);
void FillSurfaceRegion(Dc& dc, const Region& region, const Paint& paint, int rop2 = R2_COPYPEN);
void InvertSurfaceRect(Dc& dc, const RECT& rect);

// The window manager's system colours, for edges and brushes.
COLORREF SysColor(int index);

}  // namespace zt::gdi
