// GDI+ paths: figures recorded on scratch cairo contexts, text by its outlines.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/internal/GdiPlusData.h"
#include "platform/gdi/internal/Text.h"

namespace Gdiplus {

namespace {

// All contexts share one tiny surface, which is enough because they only record paths and never
// paint here. Each context holds its own reference to the surface; the caller must destroy the
// context.
cairo_t* ScratchContext() {
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  return cairo_create(scratch);
}

// Appends an elliptical arc; angles in degrees clockwise from the x axis,
// measured on the ellipse itself as GDI+ does.
void Arc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool connect) {
  // An ellipse without width or height adds nothing and leaves the current point where it was.
  double rx = w / 2, ry = h / 2;
  if (rx <= 0 || ry <= 0) return;
  // Converts an angle seen from the centre into the parameter of the unit circle that is stretched
  // below. For a 200 by 100 ellipse, 45 degrees becomes atan2(100, 50), about 63.4 degrees, and
  // that point lands at (44.7, 44.7) from the centre, which is on the 45 degree ray.
  auto param = [&](double degrees) {
    double a = degrees * M_PI / 180.0;
    double turns = std::floor(a / (2 * M_PI));
    // atan2 covers a single turn, so whole turns are taken off first and added back at the end.
    // -90 degrees becomes turn -1 plus 270 and returns as -90.
    a -= turns * 2 * M_PI;
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    if (t < 0) t += 2 * M_PI;
    return t + turns * 2 * M_PI;  // whole turns kept, so angles stay monotonic
  };
  sweep = std::clamp(sweep, -360.0, 360.0);
  double t0 = param(start);
  // A full turn is set directly, because its start and end fall on the same spot and rounding
  // could otherwise leave almost no arc.
  double t1 = std::abs(sweep) >= 360 ? t0 + (sweep > 0 ? 2 * M_PI : -2 * M_PI) : param(start + sweep);
  if (sweep > 0) {
    while (t1 < t0) t1 += 2 * M_PI;
  } else {
    while (t1 > t0) t1 -= 2 * M_PI;
  }
  // Without a new sub-path cairo_arc would draw a line from the current point to the start of the
  // arc.
  if (!connect) cairo_new_sub_path(cr);
  // The unit circle is drawn under a scaled matrix. Cairo stores points already transformed, so
  // restoring the matrix keeps the ellipse and leaves later calls unscaled.
  cairo_save(cr);
  cairo_translate(cr, x + rx, y + ry);
  cairo_scale(cr, rx, ry);
  if (sweep >= 0) {
    cairo_arc(cr, 0, 0, 1, t0, t1);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, t0, t1);
  }
  cairo_restore(cr);
}

// Goes through Font so that paths follow the same naming, style and rounding rules as drawn text:
// an em size of 24.6 pixels gives an lfHeight of -25.
LOGFONTW PathFont(const FontFamily* family, INT style, REAL emSize) {
  Font font(family, emSize, style, UnitPixel);
  return font.LogFont();
}

}  // namespace

// Exported for Graphics: the arc helper shared by DrawArc and the pies.
void AppendArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool connect) {
  Arc(cr, x, y, w, h, start, sweep, connect);
}

// Shapes and glyph outlines are recorded on separate contexts, so a figure never joins on to a
// glyph and the bounds of each can be found in their own way.
PathData::PathData() : geometry(ScratchContext()), text(ScratchContext()) {}

PathData::~PathData() {
  cairo_destroy(geometry);
  cairo_destroy(text);
}

// A cairo context cannot be copied, so both paths are replayed on fresh ones. The last point comes
// along with the path, which lets the copy continue an open figure just as the original would.
PathData::PathData(const PathData& other)
    : geometry(ScratchContext()),
      text(ScratchContext()),
      mode(other.mode),
      figureOpen(other.figureOpen),
      hasGeometry(other.hasGeometry),
      points(other.points),
      textBounds(other.textBounds) {
  for (auto [dst, src] : {std::pair{geometry, other.geometry}, std::pair{text, other.text}}) {
    cairo_path_t* p = cairo_copy_path(src);
    cairo_append_path(dst, p);
    cairo_path_destroy(p);
  }
}

GraphicsPath::GraphicsPath(FillMode mode) : data_(std::make_unique<PathData>()) { data_->mode = mode; }
GraphicsPath::~GraphicsPath() = default;

// The empty data made by the constructor is replaced by a deep copy, so the two paths can change
// independently. The caller owns the result.
GraphicsPath* GraphicsPath::Clone() const {
  auto* copy = new GraphicsPath(data_->mode);
  copy->data_ = std::make_unique<PathData>(*data_);
  return copy;
}

// In an open figure the new line is joined to the last point: (0, 0)-(10, 0) followed by (10,
// 10)-(0, 10) also gets the side from (10, 0) to (10, 10).
Status GraphicsPath::AddLine(const PointF& a, const PointF& b) {
  cairo_t* cr = data_->geometry;
  // Both tests are needed. Cairo keeps a current point after a figure has ended, and only
  // figureOpen knows that the next line must not connect to it.
  if (data_->figureOpen && cairo_has_current_point(cr)) {
    cairo_line_to(cr, a.X, a.Y);
  } else {
    cairo_move_to(cr, a.X, a.Y);
  }
  cairo_line_to(cr, b.X, b.Y);
  data_->figureOpen = true;
  data_->hasGeometry = true;
  data_->points += 2;
  return Ok;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) { return AddLine(PointF(x1, y1), PointF(x2, y2)); }
Status GraphicsPath::AddLine(const Point& a, const Point& b) { return AddLine(PointF(a), PointF(b)); }
Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2) {
  return AddLine(PointF(static_cast<REAL>(x1), static_cast<REAL>(y1)),
                 PointF(static_cast<REAL>(x2), static_cast<REAL>(y2)));
}

// A single point is accepted: it extends an open figure by one line or sets the start of a new
// one.
Status GraphicsPath::AddLines(const PointF* points, INT count) {
  if (points == nullptr || count < 1) return lastStatus_ = InvalidParameter;
  cairo_t* cr = data_->geometry;
  if (data_->figureOpen && cairo_has_current_point(cr)) {
    cairo_line_to(cr, points[0].X, points[0].Y);
  } else {
    cairo_move_to(cr, points[0].X, points[0].Y);
  }
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  data_->figureOpen = true;
  data_->hasGeometry = true;
  data_->points += count;
  return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count) {
  // Checked before the conversion, because building the vector from a null pointer or a negative
  // count would already be invalid.
  if (points == nullptr || count < 1) return lastStatus_ = InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return AddLines(f.data(), count);
}

// cairo_rectangle closes its own sub-path, so clearing figureOpen is enough to make the next line
// start afresh.
Status GraphicsPath::AddRectangle(const RectF& r) {
  cairo_rectangle(data_->geometry, r.X, r.Y, r.Width, r.Height);
  data_->figureOpen = false;
  data_->hasGeometry = true;
  data_->points += 4;
  return Ok;
}
Status GraphicsPath::AddRectangle(const Rect& r) { return AddRectangle(RectF(r)); }

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
  Arc(data_->geometry, x, y, width, height, 0, 360, false);
  // Closing joins the two ends, so a stroke shows a line join at the seam instead of two caps.
  cairo_close_path(data_->geometry);
  data_->figureOpen = false;
  data_->hasGeometry = true;
  data_->points += 13;
  return Ok;
}
Status GraphicsPath::AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
Status GraphicsPath::AddEllipse(const Rect& r) { return AddEllipse(RectF(r)); }

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  // Decided as in AddLine: an open figure gets a straight line to the start of the arc.
  bool connect = data_->figureOpen && cairo_has_current_point(data_->geometry);
  Arc(data_->geometry, x, y, width, height, startAngle, sweepAngle, connect);
  data_->figureOpen = true;
  data_->hasGeometry = true;
  data_->points += 4;
  return Ok;
}
Status GraphicsPath::AddArc(const RectF& r, REAL start, REAL sweep) {
  return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status GraphicsPath::AddArc(const Rect& r, REAL start, REAL sweep) { return AddArc(RectF(r), start, sweep); }

Status GraphicsPath::AddPie(const RectF& r, REAL start, REAL sweep) {
  cairo_t* cr = data_->geometry;
  // Starting at the centre with connect set draws the first radius, and closing the path draws the
  // second.
  cairo_move_to(cr, r.X + r.Width / 2, r.Y + r.Height / 2);
  Arc(cr, r.X, r.Y, r.Width, r.Height, start, sweep, true);
  cairo_close_path(cr);
  data_->figureOpen = false;
  data_->hasGeometry = true;
  data_->points += 5;
  return Ok;
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count) {
  // Fewer than three points are refused before anything is recorded, so the path stays as it was.
  if (points == nullptr || count < 3) return lastStatus_ = InvalidParameter;
  cairo_t* cr = data_->geometry;
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  cairo_close_path(cr);
  data_->figureOpen = false;
  data_->hasGeometry = true;
  data_->points += count;
  return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count) {
  if (points == nullptr || count < 3) return lastStatus_ = InvalidParameter;
  std::vector<PointF> f(points, points + count);
  return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const RectF& layout, const StringFormat* format) {
  if (text == nullptr || family == nullptr || emSize <= 0) return lastStatus_ = InvalidParameter;
  // A negative length means up to the terminator; any other must lie within the buffer, because it
  // is not checked against the text.
  std::wstring s(text, length < 0 ? std::wcslen(text) : static_cast<size_t>(length));
  // Text is laid out as one line, so line breaks are dropped without a space: "ab\r\ncd" becomes
  // "abcd".
  std::erase_if(s, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
  LOGFONTW lf = PathFont(family, style, emSize);
  zt::gdi::TextMeasurer& m = zt::gdi::GetTextMeasurer();
  REAL w = static_cast<REAL>(m.Width(lf, s));
  REAL h = static_cast<REAL>(m.Metrics(lf).height);
  // A room of zero stands for a bare point, and the text is then aligned around it. With origin 10
  // and size 40, a room of 100 gives 40 for centre and 70 for far; a room of 0 gives -10 and -30.
  auto place = [](REAL origin, REAL room, REAL size, StringAlignment a) {
    if (a == StringAlignmentCenter) return room > 0 ? origin + (room - size) / 2 : origin - size / 2;
    if (a == StringAlignmentFar) return room > 0 ? origin + room - size : origin - size;
    return origin;
  };
  REAL x = place(layout.X, layout.Width, w, format ? format->GetAlignment() : StringAlignmentNear);
  REAL y = place(layout.Y, layout.Height, h, format ? format->GetLineAlignment() : StringAlignmentNear);
  zt::gdi::TextLinePath(data_->text, lf, s, x, y);
  // Bounds of text come from the measurer, so layouts do not depend on the glyphs.
  RectF box(x, y, w, h);
  // Later strings widen the box to the union of all of them.
  if (data_->textBounds) {
    RectF& b = *data_->textBounds;
    REAL l = std::min(b.X, box.X), t = std::min(b.Y, box.Y);
    REAL r = std::max(b.GetRight(), box.GetRight()), bt = std::max(b.GetBottom(), box.GetBottom());
    b = RectF(l, t, r - l, bt - t);
  } else {
    data_->textBounds = box;
  }
  // Text ends the current figure, so the next line starts a new one. hasGeometry is left alone
  // because the outlines are not on the geometry context.
  data_->figureOpen = false;
  data_->points += static_cast<int>(s.size()) * 4;
  return Ok;
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
  // The zero-sized rectangle selects the point alignment in the other overload.
  return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::StartFigure() {
  // Only the flag changes; the figure so far stays open, and the next line or arc begins with a
  // move.
  data_->figureOpen = false;
  return Ok;
}

Status GraphicsPath::CloseFigure() {
  // After closing, cairo's current point is the start of the figure, so the flag must be cleared
  // or the next line would connect there.
  if (cairo_has_current_point(data_->geometry)) cairo_close_path(data_->geometry);
  data_->figureOpen = false;
  return Ok;
}

Status GraphicsPath::CloseAllFigures() {
  // Every open figure of the recorded path is closed in a copy.
  cairo_path_t* p = cairo_copy_path(data_->geometry);
  // The live path is emptied only after it has been copied, then rebuilt from the copy.
  cairo_new_path(data_->geometry);
  bool open = false;
  // Each element is a header followed by its points, and length counts both, so stepping by it
  // lands on the next header.
  for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
    cairo_path_data_t* d = &p->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // A new figure begins while the previous one is still open, so that one is closed first.
        if (open) cairo_close_path(data_->geometry);
        cairo_move_to(data_->geometry, d[1].point.x, d[1].point.y);
        open = true;
        break;
      case CAIRO_PATH_LINE_TO: cairo_line_to(data_->geometry, d[1].point.x, d[1].point.y); break;
      case CAIRO_PATH_CURVE_TO:
        cairo_curve_to(data_->geometry, d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x,
                       d[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        cairo_close_path(data_->geometry);
        open = false;
        break;
    }
  }
  if (open) cairo_close_path(data_->geometry);
  cairo_path_destroy(p);
  data_->figureOpen = false;
  return Ok;
}

// Empties both contexts and also puts the fill mode back to alternate, whatever the constructor
// was given.
Status GraphicsPath::Reset() {
  cairo_new_path(data_->geometry);
  cairo_new_path(data_->text);
  data_->figureOpen = false;
  data_->hasGeometry = false;
  data_->points = 0;
  data_->textBounds.reset();
  data_->mode = FillModeAlternate;
  return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
  data_->mode = mode;
  return Ok;
}
FillMode GraphicsPath::GetFillMode() const { return data_->mode; }
// This is a running tally kept by the Add methods, not a count of cairo's segments: an arc adds 4
// whatever its sweep.
INT GraphicsPath::GetPointCount() const { return data_->points; }

// The box is the union of the shapes and the measured text, and an empty path gives a zero
// rectangle. The matrix argument is ignored.
Status GraphicsPath::GetBounds(RectF* bounds, const void*, const Pen* pen) const {
  if (bounds == nullptr) return lastStatus_ = InvalidParameter;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool have = false;
  // An empty cairo path reports extents of zero, which would stretch the box of a text-only path
  // to the origin.
  if (data_->hasGeometry) {
    cairo_path_extents(data_->geometry, &x0, &y0, &x1, &y1);
    if (pen != nullptr) {
      // Path extents leave out the line width, so half of it is added on every side, with at least
      // 1 as the width: a pen of 4 adds 2 and a pen of 0 adds 0.5. Text is not widened.
      double half = std::max(1.0f, pen->GetWidth()) / 2;
      x0 -= half;
      y0 -= half;
      x1 += half;
      y1 += half;
    }
    have = true;
  }
  if (data_->textBounds) {
    const RectF& t = *data_->textBounds;
    x0 = have ? std::min<double>(x0, t.X) : t.X;
    y0 = have ? std::min<double>(y0, t.Y) : t.Y;
    x1 = have ? std::max<double>(x1, t.GetRight()) : t.GetRight();
    y1 = have ? std::max<double>(y1, t.GetBottom()) : t.GetBottom();
  }
  *bounds = RectF(static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0), static_cast<REAL>(y1 - y0));
  return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const void* matrix, const Pen* pen) const {
  if (bounds == nullptr) return lastStatus_ = InvalidParameter;
  RectF f;
  GetBounds(&f, matrix, pen);
  // Edges round outwards so that nothing is cut off: a left of 1.2 and a right of 5.1 give 1 and
  // 6, a width of 5.
  int l = static_cast<int>(std::floor(f.X));
  int t = static_cast<int>(std::floor(f.Y));
  *bounds = Rect(l, t, static_cast<int>(std::ceil(f.GetRight())) - l, static_cast<int>(std::ceil(f.GetBottom())) - t);
  return Ok;
}

}  // namespace Gdiplus
