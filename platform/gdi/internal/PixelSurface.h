// PixelSurface: premultiplied ARGB32 pixels in cairo's layout, the storage
// behind bitmaps, device contexts and GDI+ images. Internal to the layer;
// used on the UI thread (or by one thread at a time).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace zt::gdi {

class PixelSurface {
 public:
  // A surface of its own, every pixel set to `fill`; null when cairo refuses the size.
  static std::shared_ptr<PixelSurface> Create(int width, int height, std::uint32_t fill);
  // A surface over pixels the caller owns and keeps alive (a window's back-store).
  static std::shared_ptr<PixelSurface> Wrap(std::uint32_t* pixels, int width, int height, int stride);
  // A deep copy.
  std::shared_ptr<PixelSurface> Copy() const;

  ~PixelSurface();
  PixelSurface(const PixelSurface&) = delete;
  PixelSurface& operator=(const PixelSurface&) = delete;

  cairo_surface_t* Cairo() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }
  std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_); }
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }

  // Direct pixel access must be bracketed so cairo's view stays coherent.
  void BeginPixels() { cairo_surface_flush(surface_); }
  void EndPixels() { cairo_surface_mark_dirty(surface_); }

 private:
  PixelSurface(cairo_surface_t* surface);

  cairo_surface_t* surface_;
  bool pooled_ = false;  // made by Create: its pixels are its own and may be reused
  unsigned char* data_;
  int width_;
  int height_;
  int stride_;
};

// Sets n pixels to one value, 16 bytes at a time (a plain loop of 32-bit
// stores is not vectorised at the build's optimisation level).
inline void FillPixels(std::uint32_t* p, int n, std::uint32_t value) {
  using Pixels4 = std::uint32_t __attribute__((vector_size(16)));
  const Pixels4 v{value, value, value, value};
  int x = 0;
  for (; x + 4 <= n; x += 4) __builtin_memcpy(p + x, &v, sizeof v);
  for (; x < n; ++x) p[x] = value;
}

// Colour conversions between COLORREF (0x00BBGGRR) and opaque pixels.
constexpr std::uint32_t OpaquePixel(std::uint32_t colorref) {
  return 0xFF000000u | ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}
// The colour of a pixel, unpremultiplied, as a COLORREF.
std::uint32_t PixelToColorref(std::uint32_t pixel);
// A straight ARGB colour made premultiplied.
std::uint32_t Premultiply(std::uint32_t argb);
// A premultiplied pixel made straight ARGB.
std::uint32_t Unpremultiply(std::uint32_t pixel);

}  // namespace zt::gdi
