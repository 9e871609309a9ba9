// The window layer's seam and PNG snapshots.
#include "platform/gdi/Surface.h"

#include <cairo.h>

#include <cstring>

#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Objects.h"

namespace zt::gdi {

HBITMAP CreateBitmapOver(const PixelBuffer& pixels) {
  return NewBitmap(PixelSurface::Wrap(pixels.pixels, pixels.width, pixels.height, pixels.stride));
}

// A known bitmap without a surface also gives the buffer with null pixels. The result holds no
// reference to the bitmap, so it does not keep the pixels alive.
PixelBuffer GetBitmapPixels(HBITMAP bitmap) {
  std::shared_ptr<BitmapObject> b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  if (b == nullptr || !b->surface) return {};
  PixelSurface& s = *b->surface;
  s.BeginPixels();
  s.EndPixels();  // the caller may write
  return PixelBuffer{s.Row(0), s.Width(), s.Height(), s.Stride()};
}

PixelBuffer GetDCPixels(HDC hdc) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  // A known context may still have no target; that is answered like an unknown handle.
  PixelSurface* s = dc != nullptr ? dc->Target() : nullptr;
  if (s == nullptr) return {};
  s->BeginPixels();
  s->MarkAllWritten();  // the caller may write
  return PixelBuffer{s->Row(0), s->Width(), s->Height(), s->Stride()};
}

namespace {

bool SaveSurface(PixelSurface* s, const std::string& path) {
  if (s == nullptr) return false;
  s->BeginPixels();
  return cairo_surface_write_to_png(s->Cairo(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
  std::shared_ptr<BitmapObject> b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(bitmap));
  return b != nullptr && SaveSurface(b->surface.get(), path);
}

bool SaveDCPng(HDC hdc, const std::string& path) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  return dc != nullptr && SaveSurface(dc->Target(), path);
}

bool SavePixelsPng(const PixelBuffer& pixels, const std::string& path) {
  auto s = PixelSurface::Wrap(pixels.pixels, pixels.width, pixels.height, pixels.stride);
  return SaveSurface(s.get(), path);
}

// The outputs are written on success alone; after a false return they hold what the caller had in
// them.
bool LoadPixelsPng(const std::string& path, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Every PNG is read in cairo's ARGB32 form, whatever its own format.
    int w = cairo_image_surface_get_width(image);
    int h = cairo_image_surface_get_height(image);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, image, 0, 0);
    // SOURCE replaces the target's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(argb);
    pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    int stride = cairo_image_surface_get_stride(argb);
    // Rows are copied one at a time because cairo's stride may be wider than w * 4 bytes, while
    // the result is packed: row y starts at y * w.
    for (int y = 0; y < h; ++y) {
      std::memcpy(pixels->data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                  data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
    }
    cairo_surface_destroy(argb);
    *width = w;
    *height = h;
  }
  // On failure cairo returns an error surface rather than null, and that may be destroyed too, so
  // one call serves both outcomes.
  cairo_surface_destroy(image);
  return ok;
}

}  // namespace zt::gdi
