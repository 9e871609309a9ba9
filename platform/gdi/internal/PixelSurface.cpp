/*
 * Keeps premultiplied pixels in a cairo image surface, made by Create, which first asks a
 * process-wide pool for one of the same size, or laid over the caller's memory by Wrap. Code that
 * writes pixels directly does so between BeginPixels and EndPixels; after SetUniform each row also
 * has a written span, which MarkWritten widens. The cairo surface carries a pointer back to its
 * PixelSurface, so MarkCairoWritten can reach the spans from a drawing context alone. On
 * destruction a surface from Create is offered to the pool, and what the pool declines is
 * released.
 */
#include "platform/gdi/internal/PixelSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/internal/TextMarks.h"

namespace zt::gdi {

namespace {

// Large surfaces that go are kept for the next one of their size: windows
// that double-buffer make screen-sized bitmaps on every paint, and fresh
// pages cost more than the painting. Bounded; any thread.
class SurfacePool {
 public:
  // Sizes in bytes: 1 MiB is the least worth keeping, 64 MiB the most held in total. At four bytes
  // a pixel, 512 x 512 is exactly 1 MiB and is kept, while 500 x 500 (1,000,000 bytes) is not.
  static constexpr std::size_t kSmallest = std::size_t{1} << 20;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  // Only an exact match of both sides will do. The caller takes over the reference, and the old
  // pixels are still in the surface, so Create has to fill it.
  cairo_surface_t* Take(int width, int height) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (cairo_image_surface_get_width(*it) == width && cairo_image_surface_get_height(*it) == height) {
        cairo_surface_t* s = *it;
        free_.erase(it);
        bytes_ -= Bytes(s);
        return s;
      }
    }
    return nullptr;
  }
  // False when the surface is not worth keeping or is still referenced.
  bool Keep(cairo_surface_t* s) {
    const std::size_t size = Bytes(s);
    // A count above one means something else, such as a cairo context, still holds the surface and
    // could draw into it after it was handed out again. On false the reference stays with the
    // caller.
    if (size < kSmallest || size > kMostBytes || cairo_surface_get_reference_count(s) != 1) return false;
    // Evicted surfaces are collected here and destroyed after the lock is released, so other
    // threads don't wait while the memory is freed.
    std::vector<cairo_surface_t*> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Since size is at most kMostBytes, the loop ends at the latest when the list is empty and
      // bytes_ is 0, so front() always has an element. With 60 MiB held and 8 MiB coming, at least
      // 4 MiB goes.
      while (bytes_ + size > kMostBytes) {
        dropped.push_back(free_.front());
        bytes_ -= Bytes(free_.front());
        free_.erase(free_.begin());
      }
      free_.push_back(s);
      bytes_ += size;
    }
    for (cairo_surface_t* old : dropped) cairo_surface_destroy(old);
    return true;
  }

 private:
  static std::size_t Bytes(cairo_surface_t* s) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(s));
  }

  std::mutex mutex_;
  std::vector<cairo_surface_t*> free_;  // oldest first
  std::size_t bytes_ = 0;
};

// Never destroyed: surfaces may still go during the program's exit.
SurfacePool& Pool() {
  static SurfacePool* pool = new SurfacePool;
  return *pool;
}

}  // namespace

// The key under which a cairo surface made here points back at its PixelSurface.
const cairo_user_data_key_t kOwnerKey{};

PixelSurface::PixelSurface(cairo_surface_t* surface)
    : surface_(surface),
      data_(cairo_image_surface_get_data(surface)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      stride_(cairo_image_surface_get_stride(surface)) {
  // No destroy callback: the surface does not own this object, and the destructor clears the entry
  // itself.
  cairo_surface_set_user_data(surface_, &kOwnerKey, this, nullptr);
}

PixelSurface* PixelSurface::Of(cairo_surface_t* surface) {
  return surface != nullptr ? static_cast<PixelSurface*>(cairo_surface_get_user_data(surface, &kOwnerKey)) : nullptr;
}

void PixelSurface::EndPixels(const RECT& written) {
  MarkWritten(written);
  const int left = std::max<int>(written.left, 0);
  const int top = std::max<int>(written.top, 0);
  const int right = std::min<int>(written.right, width_);
  const int bottom = std::min<int>(written.bottom, height_);
  // The rectangle is cut to the surface first; one that lies wholly outside or is empty tells
  // cairo nothing.
  if (left < right && top < bottom) cairo_surface_mark_dirty_rectangle(surface_, left, top, right - left, bottom - top);
}

void PixelSurface::SetUniform(std::uint32_t pixel) {
  // A wrapped surface's pixels may change behind its back.
  if (!pooled_) return;
  // Left at the width and right at 0 is the empty span that min and max can grow from: in a row of
  // 100, marking 20 to 30 turns (100, 0) into (20, 30), and marking 50 to 60 then gives (20, 60),
  // gap included. The pixels themselves are not touched; the caller must have filled them with the
  // value.
  written_.assign(static_cast<std::size_t>(height_), Span{width_, 0});
  uniformPixel_ = pixel;
  uniform_ = true;
}

void PixelSurface::MarkWritten(const RECT& r) {
  if (!uniform_) return;
  const int left = std::max<int>(r.left, 0);
  const int right = std::min<int>(r.right, width_);
  if (left >= right) return;
  const int bottom = std::min<int>(r.bottom, height_);
  for (int y = std::max<int>(r.top, 0); y < bottom; ++y) {
    Span& s = written_[static_cast<std::size_t>(y)];
    s.left = std::min(s.left, left);
    s.right = std::max(s.right, right);
  }
}

void MarkCairoWritten(cairo_t* cr, double x, double y, double width, double height, int margin) {
  PixelSurface* s = PixelSurface::Of(cairo_get_target(cr));
  if (s == nullptr) return;
  double xs[4] = {x, x + width, x, x + width};
  double ys[4] = {y, y, y + height, y + height};
  double left = 0, top = 0, right = 0, bottom = 0;
  // All four corners are transformed, because under a rotation or a flip any of them can be the
  // outermost.
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    left = i == 0 ? xs[i] : std::min(left, xs[i]);
    right = i == 0 ? xs[i] : std::max(right, xs[i]);
    top = i == 0 ? ys[i] : std::min(top, ys[i]);
    bottom = i == 0 ? ys[i] : std::max(bottom, ys[i]);
  }
  // Whole pixels around the box, inside the range of int.
  auto floor = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  auto ceil = [](double v) { return static_cast<int>(std::clamp(std::ceil(v), -1e9, 1e9)); };
  // The clamp to a thousand million leaves room in an int for the margin. A box from 10.3 to 20.2
  // with margin 1 marks columns 9 up to, not including, 22.
  s->MarkWritten(RECT{floor(left) - margin, floor(top) - margin, ceil(right) + margin, ceil(bottom) + margin});
}

PixelSurface::~PixelSurface() {
  if (pooled_) ForgetMarks(this);  // its pixels may serve another surface next
  // The cairo surface may live on in the pool or through another reference, and Of must not find a
  // dead object through it.
  cairo_surface_set_user_data(surface_, &kOwnerKey, nullptr, nullptr);
  if (!pooled_ || !Pool().Keep(surface_)) cairo_surface_destroy(surface_);
}

std::shared_ptr<PixelSurface> PixelSurface::Create(int width, int height, std::uint32_t fill) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  cairo_surface_t* s = Pool().Take(width, height);
  if (s == nullptr) s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo returns an error surface, not null, so the status decides, and the error
  // surface is released like any other.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  std::shared_ptr<PixelSurface> p(new PixelSurface(s));
  p->pooled_ = true;
  p->BeginPixels();
  for (int y = 0; y < height; ++y) FillPixels(p->Row(y), width, fill);
  // This also drops the spans, so a new surface keeps none until SetUniform is called, even though
  // it holds one value.
  p->EndPixels();
  return p;
}

std::shared_ptr<PixelSurface> PixelSurface::Wrap(std::uint32_t* pixels, int width, int height, int stride) {
  // The stride is in bytes and must be whole pixels: for a width of 10, 40 and 44 pass, 42 does
  // not.
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                           CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::shared_ptr<PixelSurface>(new PixelSurface(s));
}

std::shared_ptr<PixelSurface> PixelSurface::Copy() const {
  auto copy = Create(width_, height_, 0);
  if (!copy) return nullptr;
  cairo_surface_flush(surface_);
  copy->BeginPixels();
  // Row by row, because a wrapped source may have padding that the copy lacks.
  for (int y = 0; y < height_; ++y) std::memcpy(copy->Row(y), Row(y), static_cast<size_t>(width_) * 4);
  copy->EndPixels();
  return copy;
}

std::uint32_t Unpremultiply(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  // Rounds to nearest; the cap catches a channel larger than its alpha. At alpha 128, 64 becomes
  // (16320 + 64) / 128 = 128.
  auto ch = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

std::uint32_t Premultiply(std::uint32_t argb) {
  std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  // The reverse, rounded too: at alpha 128, 128 becomes (16384 + 127) / 255 = 64.
  auto ch = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) | ch(argb & 0xFF);
}

std::uint32_t PixelToColorref(std::uint32_t pixel) {
  std::uint32_t s = Unpremultiply(pixel);
  // Swaps red and blue and drops alpha: 0xFF0A141E gives 0x001E140A. A fully transparent pixel
  // comes out as black.
  return ((s >> 16) & 0xFF) | (s & 0xFF00) | ((s & 0xFF) << 16);
}

}  // namespace zt::gdi
