// A memory context over a bitmap of its own for pixel tests, with helpers
// that show a row of pixels as text ('#' differs from the background).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"

namespace zt_test {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
      : background_(background), dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateCompatibleBitmap(dc_, width, height)) {
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Row y from x0 to x1 (exclusive) as text.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    for (int x = x0; x < x1; ++x) s += At(x, y) == background_ ? '.' : '#';
    return s;
  }
  std::string Column(int x, int y0, int y1) const {
    std::string s;
    for (int y = y0; y < y1; ++y) s += At(x, y) == background_ ? '.' : '#';
    return s;
  }
  // Every pixel, for comparing two drawings.
  std::vector<std::uint32_t> Pixels() const {
    zt::gdi::PixelBuffer p = zt::gdi::GetBitmapPixels(bitmap_);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < p.height; ++y) {
      const std::uint32_t* row = p.pixels + static_cast<std::ptrdiff_t>(y) * (p.stride / 4);
      out.insert(out.end(), row, row + p.width);
    }
    return out;
  }
  // The bounds of the pixels that differ from the background (empty if none).
  RECT Ink() const {
    zt::gdi::PixelBuffer p = zt::gdi::GetBitmapPixels(bitmap_);
    RECT r{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (At(x, y) == background_) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    }
    return r.left < r.right ? r : RECT{0, 0, 0, 0};
  }
  // Number of pixels that differ from the background in a rectangle.
  int Count(const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != background_;
    }
    return n;
  }

 private:
  COLORREF background_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace zt_test
