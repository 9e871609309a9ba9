// The window layer's seam and PNG snapshots.
#include "platform/gdi/Surface.h"

#include <cairo.h>

#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Objects.h"

namespace zt::gdi {

HBITMAP CreateBitmapOver(const PixelBuffer& pixels) {
  return NewBitmap(PixelSurface::Wrap(pixels.pixels, pixels.width, pixels.height, pixels.stride));
}

PixelBuffer GetBitmapPixels(HBITMAP bitmap) {
  BitmapObject* b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  if (b == nullptr || !b->surface) return {};
  PixelSurface& s = *b->surface;
  s.BeginPixels();
  s.EndPixels();  // the caller may write
  return PixelBuffer{s.Row(0), s.Width(), s.Height(), s.Stride()};
}

namespace {

bool SaveSurface(PixelSurface* s, const std::string& path) {
  if (s == nullptr) return false;
  s->BeginPixels();
  return cairo_surface_write_to_png(s->Cairo(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  BitmapObject* b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  return b != nullptr && SaveSurface(b->surface.get(), path);
}

bool SaveDCPng(HDC hdc, const std::string& path) {
  Dc* dc = LookUpDc(hdc);
  return dc != nullptr && SaveSurface(dc->Target(), path);
}

bool SavePixelsPng(const PixelBuffer& pixels, const std::string& path) {
  auto s = PixelSurface::Wrap(pixels.pixels, pixels.width, pixels.height, pixels.stride);
  return SaveSurface(s.get(), path);
}

}  // namespace zt::gdi
