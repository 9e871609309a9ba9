// The GDI objects behind HPEN, HBRUSH, HFONT and HBITMAP handles, and the
// stock objects (kept apart from the object table so DeleteObject cannot
// free them). Internal to the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/internal/PixelSurface.h"

namespace zt::gdi {

class PenObject final : public Object {
 public:
  PenObject(int s, int w, COLORREF c) : style(s), width(w), color(c) {}
  DWORD Type() const override { return OBJ_PEN; }
  int style;
  int width;
  COLORREF color;
};

class BrushObject final : public Object {
 public:
  DWORD Type() const override { return OBJ_BRUSH; }
  UINT style = BS_SOLID;
  COLORREF color = 0;
  std::shared_ptr<PixelSurface> pattern;  // BS_PATTERN
};

class FontObject final : public Object {
 public:
  explicit FontObject(const LOGFONTW& f) : font(f) {}
  DWORD Type() const override { return OBJ_FONT; }
  LOGFONTW font;
};

class BitmapObject final : public Object {
 public:
  DWORD Type() const override { return OBJ_BITMAP; }
  std::shared_ptr<PixelSurface> surface;
  int bitsPerPixel = 32;
  // DIB sections: the caller's view of the pixels, synchronised with the
  // surface when the section is selected in and out and on GdiFlush.
  std::vector<std::uint8_t> dibBits;
  bool dibBottomUp = false;
  bool isDib = false;
  int selectCount = 0;
  void PullBits();  // dibBits -> surface
  void PushBits();  // surface -> dibBits
};

// The object of a handle: a stock object or one from the object table; null if unknown.
std::shared_ptr<Object> LookUp(HGDIOBJ handle);
std::shared_ptr<PenObject> LookUpPen(HGDIOBJ handle);
std::shared_ptr<BrushObject> LookUpBrush(HGDIOBJ handle);
std::shared_ptr<FontObject> LookUpFont(HGDIOBJ handle);
std::shared_ptr<BitmapObject> LookUpBitmap(HGDIOBJ handle);
bool IsStockObject(HGDIOBJ handle);

// The 1x1 bitmap of a fresh memory context, and the defaults of every context.
HGDIOBJ DefaultBitmap();
HGDIOBJ DefaultPen();
HGDIOBJ DefaultBrush();
HGDIOBJ DefaultFont();

// Adds a bitmap over a surface to the object table.
HBITMAP NewBitmap(std::shared_ptr<PixelSurface> surface);
// The surface of a bitmap, up to date with a DIB section's bits and ready
// for direct reading; null for an unknown handle.
std::shared_ptr<PixelSurface> BitmapSurface(HBITMAP bitmap);

}  // namespace zt::gdi
