// Lines, rectangles, shapes, regions, edges and single pixels.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Raster.h"
#include "platform/gdi/internal/Spy.h"
#include "platform/gdi/internal/TextMarks.h"
#include "platform/win/Metrics.h"

namespace zt::gdi {

Paint ColorPaint(COLORREF color) {
  Paint p;
  p.color = OpaquePixel(color);
  return p;
}

// A null brush sets `none`, which makes FillSurfaceRect return before it touches anything. A
// pattern brush whose bitmap is missing falls through to its plain colour.
Paint BrushPaint(Dc& dc, const BrushObject& brush) {
  Paint p;
  if (brush.style == BS_NULL) {
    p.none = true;
  } else if (brush.style == BS_PATTERN && brush.pattern) {
    // The paint only borrows the pattern through a bare pointer and does not keep it alive.
    p.pattern = brush.pattern.get();
    // The tile is anchored to the brush origin plus the context's own origin, not to the filled
    // rectangle, so neighbouring fills with one brush join without a seam.
    p.origin = POINT{dc.st.brushOrg.x + dc.Origin().x, dc.st.brushOrg.y + dc.Origin().y};
  } else {
    p.color = OpaquePixel(brush.color);
  }
  return p;
}

// Turns a brush handle into a paint, or returns false and leaves `paint` as it was when the handle
// is not known.
bool ResolveBrush(Dc& dc, HBRUSH brush, Paint& paint) {
  auto v = reinterpret_cast<ULONG_PTR>(brush);
  // Small handle values are a system colour index plus one, the Win32 convention: COLOR_WINDOW is
  // 5, so the handle 6 gives SysColor(5). They are no real objects, so this test has to come
  // before the lookup.
  if (v >= 1 && v <= 31) {
    paint = ColorPaint(SysColor(static_cast<int>(v) - 1));
    return true;
  }
  std::shared_ptr<BrushObject> b = LookUpBrush(reinterpret_cast<HGDIOBJ>(brush));
  if (b == nullptr) return false;
  paint = BrushPaint(dc, *b);
  return true;
}

// The shared end of nearly all fills here. It takes surface coordinates, clips, and combines the
// paint with the pixels by `rop2`.
void FillSurfaceRect(Dc& dc, const RECT& rect, const Paint& paint, int rop2) {
  if (paint.none || rop2 == R2_NOP) return;
  PixelSurface* s = dc.Target();
  if (s == nullptr) return;
  // Pixel access is opened at the first clipped piece, so a fill that is clipped away entirely
  // opens and closes nothing.
  bool begun = false;
  dc.ForEachClipped(rect, [&](const RECT& c) {
    if (!begun) {
      s->BeginPixels();
      begun = true;
    }
    for (int y = c.top; y < c.bottom; ++y) {
      std::uint32_t* row = s->Row(y);
      // Three loops, fastest first: a plain colour copy fills whole rows, a pattern copy looks up
      // each pixel, and the other modes must also read the pixel already there.
      if (rop2 == R2_COPYPEN && paint.pattern == nullptr) {
        FillPixels(row + c.left, c.right - c.left, paint.color);
      } else if (rop2 == R2_COPYPEN) {
        for (int x = c.left; x < c.right; ++x) row[x] = paint.At(x, y);
      } else {
        for (int x = c.left; x < c.right; ++x) row[x] = Rop2(rop2, paint.At(x, y), row[x]);
      }
    }
    // Only a plain copy replaces what lies below, while the other modes mix with it, so the marks
    // are covered in this mode alone. LineDrawer::Fill has its own copy of this step.
    if (rop2 == R2_COPYPEN && TrackingText()) CoverMarks(s, c);
  });
  if (begun) s->EndPixels(rect);
}

// Each rectangle is filled on its own, so the rectangles must not overlap: under R2_NOT or an XOR
// mode a pixel met twice would change back.
void FillSurfaceRegion(Dc& dc, const Region& region, const Paint& paint, int rop2) {
  for (const RECT& r : region.Rects()) FillSurfaceRect(dc, r, paint, rop2);
}

// R2_NOT looks only at the destination, so the colour is a dummy; it just has to be a paint whose
// `none` is not set.
void InvertSurfaceRect(Dc& dc, const RECT& rect) { FillSurfaceRect(dc, rect, ColorPaint(0), R2_NOT); }

COLORREF SysColor(int index) { return ::GetSysColor(index); }

}  // namespace zt::gdi

using namespace zt::gdi;

namespace {

// Dash patterns of the cosmetic styled pens, in pixels: on, off, on, ...
const std::vector<int>& PenPattern(int style) {
  // Each pattern has an even number of entries, so a period ends on a gap and the next one starts
  // with a dash again. The empty one stands for a solid pen and for styles not listed.
  static const std::vector<int> kNone;
  static const std::vector<int> kDash{18, 6};
  static const std::vector<int> kDot{3, 3};
  static const std::vector<int> kDashDot{9, 6, 3, 6};
  static const std::vector<int> kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kNone;
  }
}

// Draws pen lines in surface coordinates, keeping the dash phase across
// the segments of one call, as GDI does for a polyline. Runs of a thin pen
// go straight into the pixels, one bracket of pixel access for the whole
// call.
class LineDrawer {
 public:
  // Copies what it needs of the pen and the background colour once, so one drawer belongs to one
  // drawing call. `pattern_` points at a static table and stays valid.
  explicit LineDrawer(Dc& dc) : dc_(dc) {
    const PenObject& pen = dc.SelectedPen();
    style_ = pen.style;
    width_ = pen.width;
    color_ = pen.color;
    pattern_ = &PenPattern(style_);
    fg_ = ColorPaint(color_);
    bg_ = ColorPaint(dc.st.bkColor);
    for (int n : *pattern_) period_ += n;
  }
  // Closes the pixel access that Fill opened, with the bounds of all runs written. The drawer must
  // therefore go out of scope before the call returns, and its context must outlive it.
  ~LineDrawer() {
    if (begun_) dc_.Target()->EndPixels(written_);
  }
  LineDrawer(const LineDrawer&) = delete;
  LineDrawer& operator=(const LineDrawer&) = delete;

  bool Visible() const { return style_ != PS_NULL; }
  bool Wide() const { return width_ > 1; }

  // From a to b, leaving out b.
  void Segment(POINT a, POINT b) {
    // A segment of no length draws nothing, whatever the pen width, so LineTo to the current
    // position leaves no dot.
    if (!Visible() || (a.x == b.x && a.y == b.y)) return;
    if (Wide()) {
      WideSegment(a, b);
      return;
    }
    int dx = std::abs(b.x - a.x);
    int dy = std::abs(b.y - a.y);
    int sx = b.x > a.x ? 1 : -1;
    int sy = b.y > a.y ? 1 : -1;
    bool xMajor = dx >= dy;
    int n = xMajor ? dx : dy;
    // `b.x - sx` steps back from the excluded end in either direction. From (10,5) to (4,5), sx is
    // -1 and the run goes from 10 to 5, leaving out 4.
    if (period_ == 0 && (dx == 0 || dy == 0)) {
      // A solid level or upright line is one run (the bars and grids of charts).
      Flush(xMajor, xMajor ? a.x : a.y, xMajor ? b.x - sx : b.y - sy, xMajor ? a.y : a.x, true);
      phase_ += n;
      return;
    }
    // Integer line stepping: `err` decides when the minor axis moves. From (0,0) to (5,2) it
    // starts at -1 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2), with (5,2) left out.
    int err = xMajor ? 2 * dy - dx : 2 * dx - dy;
    int x = a.x;
    int y = a.y;
    bool have = false;
    bool runOn = false;
    int runMinor = 0, runFrom = 0, runTo = 0;
    for (int i = 0; i < n; ++i) {
      bool on = On();
      ++phase_;
      int major = xMajor ? x : y;
      int minor = xMajor ? y : x;
      // Pixels are gathered while they share a row (or column) and the same dash state, so a flat
      // line costs a few fills instead of one per pixel. The line above gives three runs: 0-1, 2-3
      // and 4.
      if (have && minor == runMinor && on == runOn) {
        runTo = major;
      } else {
        if (have) Flush(xMajor, runFrom, runTo, runMinor, runOn);
        have = true;
        runMinor = minor;
        runFrom = runTo = major;
        runOn = on;
      }
      if (xMajor) {
        x += sx;
        if (err > 0) {
          y += sy;
          err -= 2 * dx;
        }
        err += 2 * dy;
      } else {
        y += sy;
        if (err > 0) {
          x += sx;
          err -= 2 * dy;
        }
        err += 2 * dx;
      }
    }
    // The loop writes a run only when the next one begins, so the last run is still pending here.
    if (have) Flush(xMajor, runFrom, runTo, runMinor, runOn);
  }

 private:
  // Finds the pattern entry the phase falls in; even entries are dashes and odd ones gaps. With
  // PS_DASH the period is 24: phase 44 leaves 20, 18 of that passes the dash, and the remaining 2
  // lies in the gap.
  bool On() const {
    if (period_ == 0) return true;
    int p = phase_ % period_;
    for (size_t i = 0; i < pattern_->size(); ++i) {
      if (p < (*pattern_)[i]) return i % 2 == 0;
      p -= (*pattern_)[i];
    }
    return true;
  }
  // A run of pixels along the major axis from `from` to `to` (inclusive) at `minor`.
  void Flush(bool xMajor, int from, int to, int minor, bool on) {
    // Lines going left or up come with `from` above `to`. The ends are sorted and one is added,
    // because `to` is part of the run while a RECT leaves out its right and bottom edges.
    int lo = std::min(from, to);
    int hi = std::max(from, to) + 1;
    RECT r = xMajor ? RECT{lo, minor, hi, minor + 1} : RECT{minor, lo, minor + 1, hi};
    // A gap takes the background colour in OPAQUE mode and is otherwise left untouched.
    if (on) {
      Fill(r, fg_);
    } else if (dc_.st.bkMode == OPAQUE) {
      Fill(r, bg_);
    }
  }
  // A plain copy inside a clip of one rectangle is written here; anything
  // else goes through FillSurfaceRect.
  void Fill(const RECT& r, const Paint& paint) {
    PixelSurface* s = dc_.Target();
    if (s == nullptr) return;
    // The mode and the clip do not change during a call, so a drawer uses one of the two ways
    // throughout and FillSurfaceRect never opens its own pixel access inside the drawer's.
    if (dc_.st.rop2 != R2_COPYPEN || !dc_.ClipIsRect()) {
      FillSurfaceRect(dc_, r, paint, dc_.st.rop2);
      return;
    }
    const RECT& clip = dc_.ClipBounds();
    const RECT c{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
                 std::min(r.bottom, clip.bottom)};
    if (c.left >= c.right || c.top >= c.bottom) return;
    if (!begun_) {
      s->BeginPixels();
      begun_ = true;
      // The first run sets the bounds outright; a union with the initial empty rectangle would
      // stretch them to the surface's corner.
      written_ = c;
    } else {
      written_ = RECT{std::min(written_.left, c.left), std::min(written_.top, c.top), std::max(written_.right, c.right),
                      std::max(written_.bottom, c.bottom)};
    }
    for (int y = c.top; y < c.bottom; ++y) FillPixels(s->Row(y) + c.left, c.right - c.left, paint.color);
    if (TrackingText()) CoverMarks(s, c);
  }

  // Wide lines are stroked solid, without the dash pattern. The round caps close the joints
  // between separately stroked segments, and they also cover the end point that thin lines leave
  // out.
  void WideSegment(POINT a, POINT b) {
    // Room on each side for half the pen: a width of 5 gives 4 pixels. The right and bottom edges
    // get one more since they are exclusive.
    const int reach = width_ / 2 + 2;  // round caps included
    cairo_t* cr = dc_.Cairo(RECT{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach + 1,
                                 std::max(a.y, b.y) + reach + 1});
    if (cr == nullptr) return;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, width_);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, GetRValue(color_) / 255.0, GetGValue(color_) / 255.0, GetBValue(color_) / 255.0);
    // Half a pixel moves the path from the pixel's corner to its centre, so an odd width spreads
    // evenly around it.
    cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
    cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  Dc& dc_;
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
  const std::vector<int>* pattern_ = nullptr;
  int period_ = 0;
  int phase_ = 0;
  Paint fg_;
  Paint bg_;
  bool begun_ = false;  // pixel access opened by a run
  RECT written_{0, 0, 0, 0};
};

// Strokes a closed or open path of surface points with the pen.
void StrokePath(Dc& dc, const std::vector<POINT>& pts, bool close) {
  LineDrawer lines(dc);
  if (!lines.Visible() || pts.empty()) return;
  for (size_t i = 0; i + 1 < pts.size(); ++i) lines.Segment(pts[i], pts[i + 1]);
  // Closing a path of two points would only run back over the same line.
  if (close && pts.size() > 2) lines.Segment(pts.back(), pts.front());
}

// The curve outline of an ellipse or round rectangle, one pixel wide, non-antialiased.
void StrokeCurve(Dc& dc, const RECT& r, int ew, int eh) {
  const std::shared_ptr<PenObject> pen = dc.Pen();
  if (pen->style == PS_NULL) return;
  const int reach = pen->width / 2 + 2;
  cairo_t* cr = dc.Cairo(RECT{r.left - reach, r.top - reach, r.right + reach, r.bottom + reach});
  if (cr == nullptr) return;
  double w = std::max(1, pen->width);
  // The path runs through the centres of the outermost pixels: the right and bottom edges are
  // exclusive, so a rectangle from 0 to 10 is traced from 0.5 to 9.5.
  double l = r.left + 0.5;
  double t = r.top + 0.5;
  double rr = r.right - 0.5;
  double b = r.bottom - 0.5;
  // The corner ellipse is never larger than the rectangle. Ellipse passes the full width and
  // height, so its four corners meet and leave no straight sides.
  double rx = std::min<double>(ew, r.right - r.left) / 2.0;
  double ry = std::min<double>(eh, r.bottom - r.top) / 2.0;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, w);
  cairo_set_source_rgb(cr, GetRValue(pen->color) / 255.0, GetGValue(pen->color) / 255.0, GetBValue(pen->color) / 255.0);
  cairo_new_path(cr);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, rr - l, b - t);
  } else {
    // Adds a quarter of a unit circle scaled to the corner's radii. The scale is undone before the
    // stroke so that the pen keeps an even width, and its lower bound of 0.01 keeps the matrix
    // invertible.
    auto corner = [&](double cx, double cy, double a0, double a1) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, std::max(rx - 0.5, 0.01), std::max(ry - 0.5, 0.01));
      cairo_arc(cr, 0, 0, 1, a0, a1);
      cairo_restore(cr);
    };
    // Centres are placed so that the arcs touch the traced edges. For 0 to 10 with rx 5, both x
    // centres are 5 and the radius is 4.5, reaching 0.5 and 9.5.
    double cxl = l + rx - 0.5, cxr = rr - rx + 0.5, cyt = t + ry - 0.5, cyb = b - ry + 0.5;
    // The corners go top right, bottom right, bottom left, top left. cairo_arc joins each to the
    // end of the previous one with a line, and those lines are the straight sides.
    corner(cxr, cyt, -M_PI / 2, 0);
    corner(cxr, cyb, 0, M_PI / 2);
    corner(cxl, cyb, M_PI / 2, M_PI);
    corner(cxl, cyt, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

template <class F>
BOOL OnDc(HDC hdc, F&& fn) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr) return FALSE;
  return fn(*dc);
}

// What a drawing spy of the context learns of a line or rectangle.
DrawnCall PenCall(Dc& dc, Drawn what) {
  DrawnCall call;
  call.what = what;
  const std::shared_ptr<PenObject> pen = dc.Pen();
  call.penColor = pen->color;
  call.penStyle = pen->style;
  call.penWidth = pen->width;
  return call;
}

// The colour of a fill's brush: a solid brush's own, a system colour's
// (handles 1 to 31), 0 for other brushes.
COLORREF FillColorOf(HBRUSH brush) {
  auto v = reinterpret_cast<ULONG_PTR>(brush);
  if (v >= 1 && v <= 31) return SysColor(static_cast<int>(v) - 1);
  std::shared_ptr<BrushObject> b = LookUpBrush(reinterpret_cast<HGDIOBJ>(brush));
  return b != nullptr ? b->color : 0;
}

// A region in logical coordinates moved to surface coordinates.
Region ToSurfaceRegion(Dc& dc, const Region& r) {
  // FindRegion hands out a shared object, so the shift is made on a copy and the caller's region
  // stays where it was.
  Region s = r;
  POINT o = dc.ToSurface(0, 0);
  s.Offset(o.x, o.y);
  return s;
}

}  // namespace

// ---- Lines ------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  return OnDc(hdc, [&](Dc& dc) {
    if (old != nullptr) *old = dc.st.position;
    // The position is kept in logical units and converted only when a line is drawn, so a change
    // of origin in between moves the start of the line too.
    dc.st.position = POINT{x, y};
    return TRUE;
  });
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
  if (pos == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    *pos = dc.st.position;
    return TRUE;
  });
}

BOOL LineTo(HDC hdc, int x, int y) {
  return OnDc(hdc, [&](Dc& dc) {
    if (Spying()) {
      DrawnCall call = PenCall(dc, Drawn::kLine);
      call.from = dc.st.position;
      call.to = POINT{x, y};
      ReportDrawn(hdc, call);
    }
    // A new drawer for each call means that the dash pattern starts afresh with every LineTo,
    // while Polyline carries it through all its points.
    LineDrawer lines(dc);
    lines.Segment(dc.ToSurface(dc.st.position.x, dc.st.position.y), dc.ToSurface(x, y));
    dc.st.position = POINT{x, y};
    return TRUE;
  });
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (points == nullptr || count < 2) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) pts.push_back(dc.ToSurface(points[i].x, points[i].y));
    StrokePath(dc, pts, false);
    return TRUE;
  });
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  if (points == nullptr || count == 0) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    std::vector<POINT> pts;
    // The current position is the first point, so a single given point is enough for a line.
    // Polyline neither reads nor moves the position.
    pts.push_back(dc.ToSurface(dc.st.position.x, dc.st.position.y));
    for (DWORD i = 0; i < count; ++i) pts.push_back(dc.ToSurface(points[i].x, points[i].y));
    StrokePath(dc, pts, false);
    dc.st.position = points[count - 1];
    return TRUE;
  });
}

// ---- Shapes -----------------------------------------------------------------

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return OnDc(hdc, [&](Dc& dc) {
    if (Spying()) {
      DrawnCall call = PenCall(dc, Drawn::kRectangle);
      call.rect = RECT{left, top, right, bottom};
      const std::shared_ptr<BrushObject> brush = dc.Brush();
      call.filled = brush->style != BS_NULL;
      call.fillColor = brush->color;
      ReportDrawn(hdc, call);
    }
    RECT r = dc.ToSurface(RECT{left, top, right, bottom});
    // An empty rectangle counts as success, and a spy has already been told of it.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    const std::shared_ptr<PenObject> pen = dc.Pen();
    Paint fill = BrushPaint(dc, *dc.Brush());
    if (pen->style == PS_NULL) {
      // Without a pen the filled area is one pixel smaller each way.
      FillSurfaceRect(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, fill, dc.st.rop2);
      return TRUE;
    }
    // Half of a wide pen lies inside the rectangle, so the fill has to come first or it would
    // cover that half.
    if (pen->width > 1) {
      FillSurfaceRect(dc, r, fill, dc.st.rop2);
      StrokePath(dc,
                 {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
                  POINT{r.left, r.bottom - 1}},
                 true);
      return TRUE;
    }
    // The fill stops inside the outline so that no border pixel is combined twice. A 10x10
    // rectangle at 0 has its fill on 1 to 8 and its border on 0 and 9.
    FillSurfaceRect(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill, dc.st.rop2);
    // Tracing a rectangle one pixel thick would go there and back over the same pixels, so it is
    // filled once in the pen colour instead.
    if (r.right - r.left == 1 || r.bottom - r.top == 1) {
      FillSurfaceRect(dc, r, ColorPaint(pen->color), dc.st.rop2);
      return TRUE;
    }
    StrokePath(dc,
               {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
                POINT{r.left, r.bottom - 1}},
               true);
    return TRUE;
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return OnDc(hdc, [&](Dc& dc) {
    RECT r = dc.ToSurface(RECT{left, top, right, bottom});
    // The fill goes first and the curve is stroked over its edge.
    FillSurfaceRegion(dc, Region::RoundRect(r.left, r.top, r.right, r.bottom, width, height),
                      BrushPaint(dc, *dc.Brush()), dc.st.rop2);
    StrokeCurve(dc, r, width, height);
    return TRUE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return OnDc(hdc, [&](Dc& dc) {
    RECT r = dc.ToSurface(RECT{left, top, right, bottom});
    FillSurfaceRegion(dc, Region::Ellipse(r.left, r.top, r.right, r.bottom), BrushPaint(dc, *dc.Brush()), dc.st.rop2);
    StrokeCurve(dc, r, r.right - r.left, r.bottom - r.top);
    return TRUE;
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (points == nullptr || count < 2) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i) pts.push_back(dc.ToSurface(points[i].x, points[i].y));
    // ALTERNATE is the even-odd rule: areas the outline encloses twice stay unfilled.
    FillSurfaceRegion(dc, Region::Polygon(pts.data(), count, ALTERNATE), BrushPaint(dc, *dc.Brush()), dc.st.rop2);
    StrokePath(dc, pts, true);
    return TRUE;
  });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    Paint paint;
    // The brush is checked before the rectangle, so a bad brush fails even for an empty rectangle,
    // while a good brush with an empty one succeeds without drawing. The context's ROP2 mode is
    // not passed on.
    if (!ResolveBrush(dc, brush, paint)) return FALSE;
    if (Spying()) {
      DrawnCall call;
      call.what = Drawn::kFill;
      call.rect = *rect;
      call.filled = true;
      call.fillColor = FillColorOf(brush);
      ReportDrawn(hdc, call);
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    FillSurfaceRect(dc, dc.ToSurface(*rect), paint);
    return TRUE;
  });
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    Paint paint;
    if (!ResolveBrush(dc, brush, paint)) return FALSE;
    if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    RECT r = dc.ToSurface(*rect);
    // The top and bottom rows own the corners and the sides run between them. A 4x3 frame at 0
    // fills rows 0 and 2, then only row 1 at x 0 and 3.
    FillSurfaceRect(dc, RECT{r.left, r.top, r.right, r.top + 1}, paint);
    if (r.bottom - r.top > 1) FillSurfaceRect(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint);
    FillSurfaceRect(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
    if (r.right - r.left > 1) FillSurfaceRect(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
    return TRUE;
  });
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    InvertSurfaceRect(dc, dc.ToSurface(*rect));
    return TRUE;
  });
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    RECT r = dc.ToSurface(*rect);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    // Every other pixel of the outline, inverted: drawing it twice erases it.
    auto dot = [&](int x, int y) {
      // The dots follow surface coordinates, not the rectangle's corner, so a second call erases
      // the first only at the same place on the surface.
      if (((x + y) & 1) == 0) InvertSurfaceRect(dc, RECT{x, y, x + 1, y + 1});
    };
    for (int x = r.left; x < r.right; ++x) {
      dot(x, r.top);
      // On a rectangle one pixel high the bottom row is the top row, and inverting it again would
      // wipe out the dots just made. The sides skip the corners and a shared column for the same
      // reason.
      if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
  });
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (rect == nullptr) return FALSE;
  return OnDc(hdc, [&](Dc& dc) {
    RECT r = *rect;
    // Colours of the outer and inner borders: top-left, then bottom-right.
    struct Pair {
      COLORREF topLeft;
      COLORREF bottomRight;
    };
    // Gives no colours when `edge` does not ask for this border. BF_MONO wins over BF_FLAT, and
    // raised over sunken when both are set.
    auto colours = [&](bool outer) -> std::optional<Pair> {
      UINT raised = outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
      UINT sunken = outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER;
      if (!(edge & (raised | sunken))) return std::nullopt;
      if (flags & BF_MONO) {
        COLORREF c = outer ? SysColor(COLOR_WINDOWFRAME) : SysColor(COLOR_WINDOW);
        return Pair{c, c};
      }
      if (flags & BF_FLAT) {
        COLORREF c = outer ? SysColor(COLOR_BTNSHADOW) : SysColor(COLOR_BTNFACE);
        return Pair{c, c};
      }
      if (edge & raised) {
        return outer ? Pair{SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW)}
                     : Pair{SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW)};
      }
      return outer ? Pair{SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT)}
                   : Pair{SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT)};
    };
    for (bool outer : {true, false}) {
      auto c = colours(outer);
      // A border that is skipped does not shrink `r`, so an inner border without an outer one lies
      // on the rectangle's own edge.
      if (!c || r.right <= r.left || r.bottom <= r.top) continue;
      RECT s = dc.ToSurface(r);
      Paint tl = ColorPaint(c->topLeft);
      Paint br = ColorPaint(c->bottomRight);
      if (flags & BF_TOP) FillSurfaceRect(dc, RECT{s.left, s.top, s.right, s.top + 1}, tl);
      if (flags & BF_LEFT) FillSurfaceRect(dc, RECT{s.left, s.top, s.left + 1, s.bottom}, tl);
      // Bottom and right are drawn after top and left, so the bottom-left and top-right corner
      // pixels get the bottom-right colour when both of their sides are drawn.
      if (flags & BF_BOTTOM) FillSurfaceRect(dc, RECT{s.left, s.bottom - 1, s.right, s.bottom}, br);
      if (flags & BF_RIGHT) FillSurfaceRect(dc, RECT{s.right - 1, s.top, s.right, s.bottom}, br);
      // Only the sides that were asked for move inwards. With EDGE_RAISED and BF_RECT, (0,0,20,10)
      // becomes (1,1,19,9) for the inner border and (2,2,18,8) for the middle and BF_ADJUST.
      if (flags & BF_TOP) ++r.top;
      if (flags & BF_LEFT) ++r.left;
      if (flags & BF_BOTTOM) --r.bottom;
      if (flags & BF_RIGHT) --r.right;
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) {
      FillSurfaceRect(dc, dc.ToSurface(r), ColorPaint(SysColor(COLOR_BTNFACE)));
    }
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
  });
}

// ---- Regions ----------------------------------------------------------------

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  return OnDc(hdc, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    Paint paint;
    if (r == nullptr || !ResolveBrush(dc, brush, paint)) return FALSE;
    FillSurfaceRegion(dc, ToSurfaceRegion(dc, *r), paint);
    return TRUE;
  });
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  return OnDc(hdc, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    if (r == nullptr) return FALSE;
    FillSurfaceRegion(dc, ToSurfaceRegion(dc, *r), BrushPaint(dc, *dc.Brush()), dc.st.rop2);
    return TRUE;
  });
}

BOOL InvertRgn(HDC hdc, HRGN region) {
  return OnDc(hdc, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    if (r == nullptr) return FALSE;
    FillSurfaceRegion(dc, ToSurfaceRegion(dc, *r), ColorPaint(0), R2_NOT);
    return TRUE;
  });
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  return OnDc(hdc, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    Paint paint;
    if (r == nullptr || !ResolveBrush(dc, brush, paint) || width < 0 || height < 0) return FALSE;
    // The frame is what erosion by width x height takes away.
    Region inner = *r;
    // Every shift up to `width` is intersected, not just the largest, so that a narrow hole gets a
    // full frame: around a hole one pixel wide, a shift of 2 alone would miss its direct
    // neighbours. A region from 0 to 10 with width 2 keeps 2 to 8 and is framed on 0 to 2 and 8 to
    // 10.
    for (int k = 1; k <= width; ++k) {
      Region a = *r, b = *r;
      a.Offset(k, 0);
      b.Offset(-k, 0);
      inner.Intersect(a).Intersect(b);
    }
    for (int k = 1; k <= height; ++k) {
      // The copies come from the whole region again, not from `inner`, so the two directions are
      // eroded independently.
      Region a = *r, b = *r;
      a.Offset(0, k);
      b.Offset(0, -k);
      inner.Intersect(a).Intersect(b);
    }
    Region frame = Region::Combine(*r, inner, RGN_DIFF);
    FillSurfaceRegion(dc, ToSurfaceRegion(dc, frame), paint);
    return TRUE;
  });
}

// ---- Pixels -----------------------------------------------------------------

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr) return CLR_INVALID;
  POINT p = dc->ToSurface(x, y);
  // A clipped pixel is reported as CLR_INVALID and nothing is drawn.
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  FillSurfaceRect(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, ColorPaint(color));
  // This is the colour asked for without its top byte, not one read back from the surface.
  return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr || dc->Target() == nullptr) return CLR_INVALID;
  POINT p = dc->ToSurface(x, y);
  // The row is indexed directly below, so the point has to be known to lie in the clip area first.
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  dc->Target()->BeginPixels();
  return PixelToColorref(dc->Target()->Row(p.y)[p.x]);
}
