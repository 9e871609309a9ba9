// Region: a set of pixels as y-x banded rectangles, the geometry behind HRGN
// objects, window shapes and update regions. Coordinates follow GDI: a rect
// covers left..right-1 and top..bottom-1. A plain value; no threading rule.
#pragma once

#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

namespace zt::gdi {

class ZTPLATFORM_API Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  // Shapes with the corner and fill rules of the GDI calls that make them.
  static Region RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  static Region Ellipse(int left, int top, int right, int bottom);
  // fillMode: ALTERNATE (even-odd) or WINDING (non-zero).
  static Region Polygon(const POINT* points, int count, int fillMode);
  // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (a).
  static Region Combine(const Region& a, const Region& b, int mode);

  bool IsEmpty() const { return bands_.empty(); }
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  std::vector<RECT> Rects() const;

  void Offset(int dx, int dy);
  void Clear() { bands_.clear(); }
  Region& Unite(const Region& other) { return *this = Combine(*this, other, RGN_OR); }
  Region& Unite(const RECT& rect) { return Unite(Region(rect)); }
  Region& Subtract(const Region& other) { return *this = Combine(*this, other, RGN_DIFF); }
  Region& Subtract(const RECT& rect) { return Subtract(Region(rect)); }
  Region& Intersect(const Region& other) { return *this = Combine(*this, other, RGN_AND); }
  Region& Intersect(const RECT& rect) { return Intersect(Region(rect)); }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  struct Span {
    int left;
    int right;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int top;
    int bottom;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };

  // Builds a region from one span list per row starting at `top`.
  static Region FromRows(int top, const std::vector<std::vector<Span>>& rows);
  void AppendBand(int top, int bottom, std::vector<Span> spans);

  std::vector<Band> bands_;
};

}  // namespace zt::gdi
