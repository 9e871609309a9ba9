// PixelSurface: premultiplied ARGB32 pixels in cairo's layout, the storage
// behind bitmaps, device contexts and GDI+ images. Internal to the layer;
// used on the UI thread (or by one thread at a time).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Windows.h"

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
  std::uint32_t* Row(int y) {
    return reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }

  // Direct pixel access must be bracketed so cairo's view stays coherent.
  // EndPixels says what was written: the whole surface, or a rectangle
  // (surface coordinates) that holds every pixel written.
  void BeginPixels() { cairo_surface_flush(surface_); }
  void EndPixels() {
    MarkAllWritten();
    cairo_surface_mark_dirty(surface_);
  }
  void EndPixels(const RECT& written);

  // ---- Written spans ----
  // A surface of its own pixels can be told that all of them hold one value
  // (SetUniform); from then on, until the next SetUniform, it keeps for
  // each row the span of columns that drawing may have written, so that
  // the pixels outside it are known to hold that value still. Every path
  // that writes says what it may touch: EndPixels, a device context's cairo
  // context (its clip, unless the caller knows less), GDI+ shapes and
  // images (what they cover), text (its ink). One thread at a time, as the
  // pixels.
  void SetUniform(std::uint32_t pixel);
  // The value of the pixels outside the written spans; false when the
  // surface keeps no spans (any pixel may hold anything).
  bool Uniform(std::uint32_t& pixel) const {
    pixel = uniformPixel_;
    return uniform_;
  }
  // Row y's written span [left, right); empty (left >= right) when none.
  void WrittenSpan(int y, int& left, int& right) const {
    left = written_[static_cast<std::size_t>(y)].left;
    right = written_[static_cast<std::size_t>(y)].right;
  }
  void MarkWritten(const RECT& r);
  // Drops the spans: any pixel may have changed.
  void MarkAllWritten() { uniform_ = false; }
  // The surface behind a cairo surface made here; null for others (a
  // printer's pages, scratch surfaces).
  static PixelSurface* Of(cairo_surface_t* surface);

 private:
  PixelSurface(cairo_surface_t* surface);

  struct Span {
    int left;
    int right;
  };

  cairo_surface_t* surface_;
  bool pooled_ = false;  // made by Create: its pixels are its own and may be reused
  unsigned char* data_;
  int width_;
  int height_;
  int stride_;
  bool uniform_ = false;  // the spans are kept
  std::uint32_t uniformPixel_ = 0;
  std::vector<Span> written_;  // one per row while kept
};

// Marks the device rectangle of cairo user-space `box` (under the context's
// matrix) written on the context's target, grown by `margin` pixels.
void MarkCairoWritten(cairo_t* cr, double x, double y, double width, double height, int margin);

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
