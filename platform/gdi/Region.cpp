/*
 * Keeps a pixel set as horizontal bands, each with the spans it covers, and does set operations on
 * it by sweeping over edges. Shapes are first cut into one span list per pixel row, which FromRows
 * stacks into bands; Combine walks the band edges of two regions and lets CombineSpans settle each
 * strip. Both hand their strips to AppendBand, which drops empty ones and joins equal neighbours,
 * so bands stay sorted, disjoint and as tall as they can be. The queries count on that order to
 * stop early, and the defaulted equality counts on one pixel set having one form.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zt::gdi {

namespace {

// Applies the set operation to two sorted, disjoint span lists.
template <class SpanT>
std::vector<SpanT> CombineSpans(const std::vector<SpanT>& a, const std::vector<SpanT>& b, int mode) {
  // Between two neighbouring edges membership in either list cannot change, so testing the left
  // edge of a piece decides the whole piece. For [0,10) and [5,15) the edges are 0, 5, 10, 15:
  // RGN_XOR keeps [0,5) and [10,15), while RGN_OR keeps all three pieces and joins them into
  // [0,15).
  std::vector<int> edges;
  edges.reserve((a.size() + b.size()) * 2);
  for (const auto& s : a) {
    edges.push_back(s.left);
    edges.push_back(s.right);
  }
  for (const auto& s : b) {
    edges.push_back(s.left);
    edges.push_back(s.right);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // The index belongs to the caller and only moves forward, which is right because x rises from
  // call to call; a list is thus walked once in the whole sweep.
  auto inside = [](const std::vector<SpanT>& spans, size_t& i, int x) {
    while (i < spans.size() && spans[i].right <= x) ++i;
    return i < spans.size() && spans[i].left <= x;
  };
  std::vector<SpanT> out;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    int x = edges[k];
    bool inA = inside(a, ia, x);
    bool inB = inside(b, ib, x);
    bool in = false;
    switch (mode) {
      case RGN_AND: in = inA && inB; break;
      case RGN_OR: in = inA || inB; break;
      case RGN_XOR: in = inA != inB; break;
      case RGN_DIFF: in = inA && !inB; break;
      default: in = inA; break;
    }
    if (!in) continue;
    // Joining touching pieces gives the shortest list, which the span comparison in AppendBand
    // needs to see equal strips as equal.
    if (!out.empty() && out.back().right == x) {
      out.back().right = edges[k + 1];
    } else {
      out.push_back(SpanT{x, edges[k + 1]});
    }
  }
  return out;
}

int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

Region::Region(const RECT& r) {
  if (r.left < r.right && r.top < r.bottom) {
    bands_.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
  }
}

// Bands must arrive from top to bottom, since only the last one is compared. Skipping an empty
// list leaves a gap and guarantees that a stored band has at least one span, so Bounds may use
// front and back freely.
void Region::AppendBand(int top, int bottom, std::vector<Span> spans) {
  if (spans.empty() || top >= bottom) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back(Band{top, bottom, std::move(spans)});
}

Region Region::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  Region r;
  for (size_t i = 0; i < rows.size(); ++i) {
    int y = top + static_cast<int>(i);
    r.AppendBand(y, y + 1, rows[i]);
  }
  return r;
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ew, int eh) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int w = right - left;
  int h = bottom - top;
  ew = std::min(std::abs(ew), w);
  eh = std::min(std::abs(eh), h);
  if (ew < 2 || eh < 2) return Region(RECT{left, top, right, bottom});
  double rx = ew / 2.0;
  double ry = eh / 2.0;
  std::vector<std::vector<Span>> rows(static_cast<size_t>(h));
  for (int i = 0; i < h; ++i) {
    // A row is judged at its centre. For a 10 x 10 ellipse, row 0 has dy 4.5 against a radius of
    // 5, an inset of about 2.8 that rounds to 3, so the row covers pixels 3 to 6.
    double yc = i + 0.5;
    double dy = 0;
    if (yc < ry) dy = ry - yc;
    else if (yc > h - ry) dy = yc - (h - ry);
    double inset = 0;
    if (dy > 0) {
      double t = 1.0 - (dy * dy) / (ry * ry);
      inset = rx - rx * std::sqrt(std::max(0.0, t));
    }
    int l = left + RoundHalfUp(inset);
    int r = right - RoundHalfUp(inset);
    if (l < r) rows[static_cast<size_t>(i)].push_back(Span{l, r});
  }
  return FromRows(top, rows);
}

Region Region::Ellipse(int left, int top, int right, int bottom) {
  return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

Region Region::Polygon(const POINT* pts, int count, int fillMode) {
  if (pts == nullptr || count < 3) return Region();
  int minY = INT_MAX;
  int maxY = INT_MIN;
  for (int i = 0; i < count; ++i) {
    minY = std::min(minY, static_cast<int>(pts[i].y));
    maxY = std::max(maxY, static_cast<int>(pts[i].y));
  }
  std::vector<std::vector<Span>> rows(static_cast<size_t>(maxY - minY));
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  for (int y = minY; y < maxY; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % count];
      // A horizontal edge crosses no row centre and would divide by zero below.
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      double y0 = down ? a.y : b.y;
      double y1 = down ? b.y : a.y;
      if (yc < y0 || yc >= y1) continue;
      double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      xs.push_back(Crossing{x, down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    std::vector<Span> spans;
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      winding += xs[k].dir;
      bool in = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
      if (!in) continue;
      // Rounds to the first pixel whose centre is at or right of the crossing: 2.5 gives 2 and 2.6
      // gives 3. Using this for both ends lets polygons that share an edge meet without gap or
      // overlap.
      int l = static_cast<int>(std::ceil(xs[k].x - 0.5));
      int r = static_cast<int>(std::ceil(xs[k + 1].x - 0.5));
      if (l >= r) continue;
      if (!spans.empty() && spans.back().right >= l) {
        spans.back().right = std::max(spans.back().right, r);
      } else {
        spans.push_back(Span{l, r});
      }
    }
    rows[static_cast<size_t>(y - minY)] = std::move(spans);
  }
  return FromRows(minY, rows);
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  ys.reserve((a.bands_.size() + b.bands_.size()) * 2);
  for (const Band& band : a.bands_) {
    ys.push_back(band.top);
    ys.push_back(band.bottom);
  }
  for (const Band& band : b.bands_) {
    ys.push_back(band.top);
    ys.push_back(band.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Static because spansAt returns a reference, which must outlive the lambda's call.
  static const std::vector<Span> kNone;
  auto spansAt = [](const Region& r, size_t& i, int y) -> const std::vector<Span>& {
    while (i < r.bands_.size() && r.bands_[i].bottom <= y) ++i;
    if (i < r.bands_.size() && r.bands_[i].top <= y) return r.bands_[i].spans;
    return kNone;
  };
  // The result grows in a region of its own, so a or b may be the object that is assigned
  // afterwards, as in Unite.
  Region out;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y = ys[k];
    const auto& sa = spansAt(a, ia, y);
    const auto& sb = spansAt(b, ib, y);
    out.AppendBand(y, ys[k + 1], CombineSpans(sa, sb, mode));
  }
  return out;
}

RECT Region::Bounds() const {
  if (bands_.empty()) return RECT{0, 0, 0, 0};
  RECT r{INT_MAX, bands_.front().top, INT_MIN, bands_.back().bottom};
  for (const Band& band : bands_) {
    r.left = std::min(r.left, static_cast<LONG>(band.spans.front().left));
    r.right = std::max(r.right, static_cast<LONG>(band.spans.back().right));
  }
  return r;
}

bool Region::Contains(int x, int y) const {
  for (const Band& band : bands_) {
    if (y < band.top) return false;
    if (y >= band.bottom) continue;
    for (const Span& s : band.spans) {
      if (x < s.left) return false;
      if (x < s.right) return true;
    }
    return false;
  }
  return false;
}

bool Region::Intersects(const RECT& rect) const { return !Combine(*this, Region(rect), RGN_AND).IsEmpty(); }

int Region::Complexity() const {
  if (bands_.empty()) return NULLREGION;
  return bands_.size() == 1 && bands_.front().spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  for (const Band& band : bands_) {
    for (const Span& s : band.spans) out.push_back(RECT{s.left, band.top, s.right, band.bottom});
  }
  return out;
}

void Region::Offset(int dx, int dy) {
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (Span& s : band.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
}

}  // namespace zt::gdi
