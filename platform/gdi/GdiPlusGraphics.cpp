// GDI+ Graphics: shapes, images and text on a context's or an image's pixels.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/GdiPlusData.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/Spy.h"
#include "platform/gdi/internal/TextMarks.h"
#include "platform/gdi/internal/Text.h"

namespace Gdiplus {

// Angles are in degrees: EllipsePath passes 0 and 360 for a full turn. With connect set, as
// PiePath does, the arc is joined by a line to the current point; without it the arc stands alone.
void AppendArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep, bool connect);

// ---- Graphics data -----------------------------------------------------------

void FillShape(cairo_t* cr) {
  // The extents must be read first, because cairo_fill consumes the path. They are in user space
  // and ignore the clip, so the area reported as written can be larger than what is really
  // painted, but not smaller. Callers set source, operator and fill rule beforehand.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  zt::gdi::MarkCairoWritten(cr, x1, y1, x2 - x1, y2 - y1, 1);
  cairo_fill(cr);
}

// cr_ is created from the member target, since the parameter t has already been moved from; target
// therefore has to be declared before cr_ in the class. The surface is shared, so it lives at
// least as long as this object.
GraphicsData::GraphicsData(std::shared_ptr<zt::gdi::PixelSurface> t, const cairo_matrix_t& base,
                           std::optional<zt::gdi::Region> clip)
    : target(std::move(t)), cr_(cairo_create(target->Cairo())), base_(base), dcClip_(std::move(clip)) {
  // The caller's own transform starts as identity; the mapping of the device context stays apart
  // in base_, so that resetting the one does not lose the other.
  cairo_matrix_init_identity(&state.transform);
}

GraphicsData::~GraphicsData() {
  cairo_destroy(cr_);
  // These exist only if GetHDC made a context for an image and ReleaseHDC has not yet removed it.
  // The context goes before the bitmap it was created on.
  if (ownDc != nullptr) DeleteDC(ownDc);
  if (ownBitmap != nullptr) DeleteObject(ownBitmap);
}

// Brings cr_ into a known state before each drawing call: clip, matrix, empty path, antialiasing,
// operator and fill rule all come from state. Callers may thus change any of these on the returned
// context without restoring them, but must build their path after this call, not before.
cairo_t* GraphicsData::Prepared(bool offset) {
  // A cairo clip can only be narrowed, so any change means dropping it and intersecting all the
  // parts again. The flag spares this work while the clip stays the same.
  if (clipDirty_) {
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    if (dcClip_) {
      // The context's clip is in surface pixels, hence the identity matrix above. All rectangles
      // go into one path, so their union is clipped to; a region without rectangles gives an empty
      // path, which clips everything away.
      for (const RECT& r : dcClip_->Rects()) cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr_);
    }
    for (const DrawState::ClipRect& c : state.clips) {
      // Each rectangle is replayed under the matrix that held when it was set, so later transforms
      // do not move it. One cairo_clip per rectangle intersects it with those before.
      cairo_set_matrix(cr_, &c.matrix);
      cairo_rectangle(cr_, c.rect.X, c.rect.Y, c.rect.Width, c.rect.Height);
      cairo_clip(cr_);
    }
    clipDirty_ = false;
  }
  cairo_identity_matrix(cr_);
  // Cairo applies the last added transform first: a point passes through state.transform, then
  // base_, then this shift. The shift is therefore half a surface pixel whatever the scale. With
  // no other transform, a line at x = 10 runs through 10.5, the middle of pixel 10.
  if (offset) cairo_translate(cr_, 0.5, 0.5);
  cairo_transform(cr_, &base_);
  cairo_transform(cr_, &state.transform);
  cairo_new_path(cr_);
  bool smooth = state.smoothing == SmoothingModeAntiAlias || state.smoothing == SmoothingModeHighQuality ||
                state.smoothing == SmoothingModeAntiAlias8x8;
  cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr_, state.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  // This is the default for each call; FillPolygon and FillPath choose their own rule afterwards.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  return cr_;
}

// Pixel centres sit on integer coordinates unless the offset mode says half.
cairo_t* GraphicsData::ForShapes() {
  bool half = state.pixelOffset == PixelOffsetModeHalf || state.pixelOffset == PixelOffsetModeHighQuality;
  // In the two half modes the caller's coordinates already count from pixel edges, so no shift is
  // added.
  return Prepared(!half);
}

// Images, text, clips and Clear use pixel edges whatever the offset mode: an image at x = 10
// begins at the left edge of pixel 10.
cairo_t* GraphicsData::ForImages() { return Prepared(false); }

namespace {

bool Smooth(const GraphicsData& d) {
  return d.state.smoothing == SmoothingModeAntiAlias || d.state.smoothing == SmoothingModeHighQuality ||
         d.state.smoothing == SmoothingModeAntiAlias8x8;
}

// A negative length means the text is null-terminated. Line breaks are removed without a space in
// their place, so "a\r\nb" becomes "ab" and is laid out as a single line.
std::wstring OneLine(const WCHAR* text, INT length) {
  std::wstring s(text, length < 0 ? std::wcslen(text) : static_cast<size_t>(length));
  std::erase_if(s, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
  return s;
}

// Aligns a run of the given size along one axis. With origin 10, room 100 and size 40, centre
// gives 40 and far gives 70. Without room, the origin itself is the anchor: centre gives -10 and
// far gives -30.
REAL Place(REAL origin, REAL room, REAL size, StringAlignment a) {
  if (a == StringAlignmentCenter) return room > 0 ? origin + (room - size) / 2 : origin - size / 2;
  if (a == StringAlignmentFar) return room > 0 ? origin + room - size : origin - size;
  return origin;
}

// Where one measured line goes in a layout rectangle.
RectF LineBox(const std::wstring& s, const Font& font, const RectF& layout, const StringFormat* format) {
  zt::gdi::TextMeasurer& m = zt::gdi::GetTextMeasurer();
  REAL w = static_cast<REAL>(m.Width(font.LogFont(), s));
  REAL h = static_cast<REAL>(m.Metrics(font.LogFont()).height);
  REAL x = Place(layout.X, layout.Width, w, format ? format->GetAlignment() : StringAlignmentNear);
  REAL y = Place(layout.Y, layout.Height, h, format ? format->GetLineAlignment() : StringAlignmentNear);
  return RectF(x, y, w, h);
}

// A drawing spy's record of a call on a graphics made on a device context,
// or nothing when no spy could want it.
std::optional<zt::gdi::DrawnCall> SpyCall(const std::unique_ptr<GraphicsData>& d, zt::gdi::Drawn what) {
  // Graphics made on an image have no hdc and so are not reported. Returning nothing also spares
  // callers the cost of filling in a record.
  if (!zt::gdi::Spying() || d == nullptr || d->hdc == nullptr) return std::nullopt;
  zt::gdi::DrawnCall call;
  call.what = what;
  call.antialias = Smooth(*d);
  return call;
}

void SpyPen(zt::gdi::DrawnCall& call, const Pen* pen) {
  call.argb = pen->ColorValue().GetValue();
  call.dashStyle = pen->GetDashStyle();
  call.width = pen->GetWidth();
}

// A record has room for one colour, so a gradient is given by its first colour and flagged. Any
// brush that is not a linear gradient is read as a solid one.
void SpyBrush(zt::gdi::DrawnCall& call, const Brush* brush) {
  if (brush->GetType() == BrushTypeLinearGradient) {
    Color colors[2];
    static_cast<const LinearGradientBrush*>(brush)->GetLinearColors(colors);
    call.argb = colors[0].GetValue();
    call.gradient = true;
  } else {
    call.argb = static_cast<const SolidBrush*>(brush)->GetColorValue().GetValue();
  }
}

void SpyPath(zt::gdi::DrawnCall& call, const GraphicsPath* path) {
  path->GetBounds(&call.box);
  call.pathPoints = path->GetPointCount();
}

// A box of the graphics' user space on its surface, inside the clip.
// The box on the surface, in pixels; `clipped` cuts it to the clip first.
RECT SurfaceBox(cairo_t* cr, const RectF& box, bool clipped = true) {
  double x0 = box.X, y0 = box.Y, x1 = box.X + box.Width, y1 = box.Y + box.Height;
  if (clipped) {
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
  }
  // An empty box, or one that misses the clip, becomes the all-zero rectangle.
  if (x0 >= x1 || y0 >= y1) return RECT{0, 0, 0, 0};
  // All four corners are converted because a rotation can change which of them is outermost.
  // Turned by 90 degrees, a box from 0,0 to 10,4 has corners spanning x from -4 to 0 and y from 0
  // to 10, and those give the result.
  double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  return RECT{static_cast<LONG>(std::lround(*std::min_element(xs, xs + 4))),
              static_cast<LONG>(std::lround(*std::min_element(ys, ys + 4))),
              static_cast<LONG>(std::lround(*std::max_element(xs, xs + 4))),
              static_cast<LONG>(std::lround(*std::max_element(ys, ys + 4)))};
}

// Uses the spy's rule for a brush's colour, so a gradient counts as its first colour. Alpha is
// dropped: 0xFF112233 becomes RGB(0x11, 0x22, 0x33).
COLORREF BrushColorref(const Brush* brush) {
  zt::gdi::DrawnCall call;
  SpyBrush(call, brush);
  return RGB((call.argb >> 16) & 0xFF, (call.argb >> 8) & 0xFF, call.argb & 0xFF);
}

void EllipsePath(cairo_t* cr, REAL x, REAL y, REAL w, REAL h) {
  AppendArc(cr, x, y, w, h, 0, 360, false);
  // Closing turns the two meeting ends into a join, so a thick pen leaves no line caps at the
  // starting point.
  cairo_close_path(cr);
}

}  // namespace

// ---- Construction ------------------------------------------------------------

Graphics::Graphics(HDC hdc) {
  std::shared_ptr<zt::gdi::Dc> dc = zt::gdi::LookUpDc(hdc);
  // On this path data_ stays null. Later drawing and state calls test for that and return
  // lastStatus_, so the object can still be called but draws nothing.
  if (dc == nullptr || dc->Target() == nullptr) {
    lastStatus_ = OutOfMemory;  // GDI+ reports an unusable context so
    return;
  }
  const zt::gdi::DcState& s = dc->st;
  cairo_matrix_t base;
  POINT o = dc->Origin();
  // Builds the logical-to-surface mapping; the last step added is the first applied. A point has
  // windowOrg subtracted, is scaled, then moved by the origins. With windowOrg 10, scale 2 and
  // origins adding up to 5, x = 12 becomes (12 - 10) * 2 + 5 = 9.
  cairo_matrix_init_translate(&base, o.x + s.viewportOrg.x, o.y + s.viewportOrg.y);
  cairo_matrix_scale(&base, dc->ScaleX(), dc->ScaleY());
  cairo_matrix_translate(&base, -s.windowOrg.x, -s.windowOrg.y);
  // Mapping and clip are taken once, here. Origins, scale or clip changed on the context later do
  // not reach this Graphics.
  data_ = std::make_unique<GraphicsData>(dc->TargetRef(), base, dc->Clip());
  data_->hdc = hdc;
}

// The device handle is ignored.
Graphics::Graphics(HDC hdc, HANDLE) : Graphics(hdc) {}

// Draws straight into the image's own pixels, through the surface it shares. There is no hdc, no
// base mapping and no outer clip, so clipping comes only from SetClip and the surface's edges.
Graphics::Graphics(Image* image) {
  if (image == nullptr || image->Data() == nullptr) {
    lastStatus_ = InvalidParameter;
    return;
  }
  cairo_matrix_t base;
  cairo_matrix_init_identity(&base);
  data_ = std::make_unique<GraphicsData>(image->Data()->surface, base, std::nullopt);
}

Graphics::~Graphics() = default;

// The caller owns the returned object. It is created even for an unusable context, so failure
// shows in its status and not as a null pointer.
Graphics* Graphics::FromHDC(HDC hdc) { return new Graphics(hdc); }
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

// A Graphics on a device context hands back that same context. For an image, a context is made
// over the same target on first use and kept, so repeated calls return the same handle until
// ReleaseHDC.
HDC Graphics::GetHDC() {
  if (!data_) return nullptr;
  if (data_->hdc != nullptr) return data_->hdc;
  if (data_->ownDc == nullptr) {
    zt::gdi::PixelSurface& s = *data_->target;
    data_->ownBitmap = zt::gdi::NewBitmap(data_->target);
    data_->ownDc =
        zt::gdi::CreateBitmapDC(data_->ownBitmap, POINT{0, 0}, zt::gdi::Region(RECT{0, 0, s.Width(), s.Height()}));
  }
  return data_->ownDc;
}

void Graphics::ReleaseHDC(HDC hdc) {
  // Only a context that GetHDC made is destroyed. The one passed to the constructor belongs to the
  // caller and is left alone.
  if (!data_ || hdc == nullptr || hdc != data_->ownDc) return;
  DeleteDC(data_->ownDc);
  DeleteObject(data_->ownBitmap);
  // Clearing both handles lets GetHDC make a new pair and keeps the destructor from deleting these
  // twice.
  data_->ownDc = nullptr;
  data_->ownBitmap = nullptr;
}

// ---- State -------------------------------------------------------------------

#define ZT_GRAPHICS_MODE(Setter, Getter, Type, field, invalid) \
  Status Graphics::Setter(Type mode) {                         \
    if (!data_) return lastStatus_;                            \
    data_->state.field = mode;                                 \
    return Done(Ok);                                           \
  }                                                            \
  Type Graphics::Getter() const { return data_ ? data_->state.field : invalid; }

// Each use defines a setter and its getter. The setter stores the mode unchecked, and it takes
// effect at the next drawing call, when the context is prepared or the field is read. The last
// argument is what the getter returns when there is no data.
ZT_GRAPHICS_MODE(SetSmoothingMode, GetSmoothingMode, SmoothingMode, smoothing, SmoothingModeInvalid)
ZT_GRAPHICS_MODE(SetInterpolationMode, GetInterpolationMode, InterpolationMode, interpolation, InterpolationModeInvalid)
ZT_GRAPHICS_MODE(SetPixelOffsetMode, GetPixelOffsetMode, PixelOffsetMode, pixelOffset, PixelOffsetModeInvalid)
ZT_GRAPHICS_MODE(SetTextRenderingHint, GetTextRenderingHint, TextRenderingHint, textHint,
                 TextRenderingHintSystemDefault)
ZT_GRAPHICS_MODE(SetCompositingMode, GetCompositingMode, CompositingMode, compositing, CompositingModeSourceOver)
#undef ZT_GRAPHICS_MODE

Status Graphics::SetCompositingQuality(CompositingQuality) { return data_ ? Done(Ok) : lastStatus_; }
// The three accepted units all mean one unit per pixel here, so there is nothing to store. Other
// units are refused and leave drawing as it was.
Status Graphics::SetPageUnit(Unit unit) {
  if (!data_) return lastStatus_;
  return Done(unit == UnitPixel || unit == UnitDisplay || unit == UnitWorld ? Ok : NotImplemented);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy) {
  if (!data_) return lastStatus_;
  // The new step is applied to points before the existing transform. Translating by 100 and then
  // scaling by 2 takes x = 5 to 110; scaling first and then translating takes it to 210. Scale and
  // rotate are added in the same way. The clip needs no rebuild, since each clip rectangle keeps
  // its own matrix.
  cairo_matrix_translate(&data_->state.transform, dx, dy);
  return Done(Ok);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy) {
  if (!data_) return lastStatus_;
  cairo_matrix_scale(&data_->state.transform, sx, sy);
  return Done(Ok);
}

Status Graphics::RotateTransform(REAL degrees) {
  if (!data_) return lastStatus_;
  // Cairo wants radians. As y grows downwards, a positive angle turns clockwise on the surface.
  cairo_matrix_rotate(&data_->state.transform, degrees * M_PI / 180.0);
  return Done(Ok);
}

Status Graphics::ResetTransform() {
  if (!data_) return lastStatus_;
  // Only the caller's transform is cleared; the device context's mapping in base_ still applies.
  cairo_matrix_init_identity(&data_->state.transform);
  return Done(Ok);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
  if (!data_) return lastStatus_;
  // Replacing drops the earlier rectangles set here, but not the device context's own clip, which
  // Prepared applies first in any case.
  if (mode == CombineModeReplace) data_->state.clips.clear();
  // Called for its matrix: the full mapping to the surface without the half-pixel shift, so clip
  // edges fall on pixel edges. It is stored with the rectangle to fix its place on the surface.
  cairo_t* cr = data_->ForImages();
  DrawState::ClipRect c;
  cairo_get_matrix(cr, &c.matrix);
  c.rect = rect;
  data_->state.clips.push_back(c);
  // Has to follow the change to the list, because ForImages above may just have rebuilt the clip
  // without the new rectangle.
  data_->ClipChanged();
  return Done(Ok);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode) { return SetClip(RectF(rect), mode); }
Status Graphics::IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
Status Graphics::IntersectClip(const Rect& rect) { return SetClip(RectF(rect), CombineModeIntersect); }

Status Graphics::ResetClip() {
  if (!data_) return lastStatus_;
  // What remains is the clip the device context had at construction, if any.
  data_->state.clips.clear();
  data_->ClipChanged();
  return Done(Ok);
}

GraphicsState Graphics::Save() {
  if (!data_) return 0;
  // Copies the whole state: transform, clip list and modes. The token is the new depth of the
  // stack, counted from 1, so 0 is free to mean failure.
  data_->saved.push_back(data_->state);
  return static_cast<GraphicsState>(data_->saved.size());
}

Status Graphics::Restore(GraphicsState state) {
  if (!data_) return lastStatus_;
  // Tokens above the current depth are refused, which includes those already restored.
  if (state == 0 || state > data_->saved.size()) return Done(InvalidParameter);
  data_->state = data_->saved[state - 1];
  // Restoring also discards every state saved after this one. After two saves returning 1 and 2,
  // Restore(1) empties the stack and token 2 becomes invalid. The state has to be copied out
  // before the entry is removed.
  data_->saved.resize(state - 1);
  // The restored clip list may be wider than the present one, so the cairo clip has to be built
  // again.
  data_->ClipChanged();
  return Done(Ok);
}

Status Graphics::Clear(const Color& color) {
  if (!data_) return lastStatus_;
  cairo_t* cr = data_->ForImages();
  data_->target->MarkAllWritten();
  // Replaces the pixels, alpha included, where the usual operator would blend a translucent colour
  // over them. Painting still respects the clip. The next Prepared sets the operator back from the
  // compositing mode.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
  cairo_paint(cr);
  return Done(Ok);
}

// ---- Lines and shapes --------------------------------------------------------

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  // All the DrawLine overloads end here, so a single line follows the same checks, reporting and
  // stroking as a polyline.
  PointF pts[] = {PointF(x1, y1), PointF(x2, y2)};
  return DrawLines(pen, pts, 2);
}
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}
Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
  return DrawLine(pen, a.X, a.Y, b.X, b.Y);
}
Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (!data_) return lastStatus_;
  if (pen == nullptr || points == nullptr || count < 2) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kPlusLine)) {
    SpyPen(*call, pen);
    // A record holds one segment, so a polyline is reported piece by piece: four points give three
    // reports.
    for (INT i = 1; i < count; ++i) {
      call->lineFrom = points[i - 1];
      call->lineTo = points[i];
      zt::gdi::ReportDrawn(data_->hdc, *call);
    }
  }
  cairo_t* cr = data_->ForShapes();
  cairo_move_to(cr, points[0].X, points[0].Y);
  // The segments form one open path, so the pen joins them at the inner points and puts caps only
  // at the two ends.
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  // The check must come before the vector, whose constructor reads count points from the pointer.
  if (points == nullptr || count < 2) return Done(InvalidParameter);
  std::vector<PointF> f(points, points + count);
  return DrawLines(pen, f.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!data_) return lastStatus_;
  if (pen == nullptr) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kPlusRectangle)) {
    SpyPen(*call, pen);
    call->box = RectF(x, y, width, height);
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  cairo_t* cr = data_->ForShapes();
  cairo_rectangle(cr, x, y, width, height);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}
Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) {
  return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, RectF(r)); }
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  // Integer coordinates go through RectF, which leads to the REAL overload; the other integer
  // shape overloads do the same.
  return DrawRectangle(pen, RectF(Rect(x, y, width, height)));
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!data_) return lastStatus_;
  if (brush == nullptr) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kPlusFill)) {
    SpyBrush(*call, brush);
    call->box = RectF(x, y, width, height);
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  cairo_t* cr = data_->ForShapes();
  cairo_rectangle(cr, x, y, width, height);
  // Must follow ForShapes: cairo ties a source pattern to the matrix in force when it is set, so a
  // gradient set earlier would be misplaced.
  SetBrushSource(cr, brush);
  FillShape(cr);
  // Only an opaque solid fill surely hides the text below it, so only then are text marks covered.
  // Gradients and translucent colours leave them in place. The box is worked out again from the
  // arguments because filling has consumed the path.
  if (zt::gdi::TrackingText() && brush->GetType() == BrushTypeSolidColor &&
      static_cast<const SolidBrush*>(brush)->GetColorValue().GetA() == 255) {
    zt::gdi::CoverMarks(data_->target.get(), SurfaceBox(cr, RectF(x, y, width, height)));
  }
  return Done(Ok);
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, RectF(r)); }
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangle(brush, RectF(Rect(x, y, width, height)));
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!data_) return lastStatus_;
  if (pen == nullptr) return Done(InvalidParameter);
  // Ellipses, arcs, pies and polygons are drawn without a report to drawing spies.
  cairo_t* cr = data_->ForShapes();
  EllipsePath(cr, x, y, width, height);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}
Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, RectF(r)); }
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawEllipse(pen, RectF(Rect(x, y, width, height)));
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!data_) return lastStatus_;
  if (brush == nullptr) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  EllipsePath(cr, x, y, width, height);
  SetBrushSource(cr, brush);
  FillShape(cr);
  return Done(Ok);
}
Status Graphics::FillEllipse(const Brush* brush, const RectF& r) {
  return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, RectF(r)); }
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillEllipse(brush, RectF(Rect(x, y, width, height)));
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep) {
  if (!data_) return lastStatus_;
  if (pen == nullptr) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  // The path is neither joined to a centre nor closed, so only the curve itself is stroked.
  AppendArc(cr, x, y, width, height, start, sweep, false);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}
Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
  return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, const Rect& r, REAL start, REAL sweep) {
  return DrawArc(pen, RectF(r), start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  return DrawArc(pen, RectF(Rect(x, y, width, height)), start, sweep);
}

namespace {

void PiePath(cairo_t* cr, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  // Starting at the centre makes AppendArc draw the first radius, and closing the path draws the
  // second. For a box at 0,0 of size 100 by 60 the centre is 50,30.
  cairo_move_to(cr, x + w / 2, y + h / 2);
  AppendArc(cr, x, y, w, h, start, sweep, true);
  cairo_close_path(cr);
}

}  // namespace

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep) {
  if (!data_) return lastStatus_;
  if (pen == nullptr) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  PiePath(cr, x, y, width, height, start, sweep);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}
Status Graphics::DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
  return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep) {
  if (!data_) return lastStatus_;
  if (brush == nullptr) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  PiePath(cr, x, y, width, height, start, sweep);
  SetBrushSource(cr, brush);
  FillShape(cr);
  return Done(Ok);
}
Status Graphics::FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep) {
  return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::FillPie(const Brush* brush, const Rect& r, REAL start, REAL sweep) {
  return FillPie(brush, RectF(r), start, sweep);
}
Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  return FillPie(brush, RectF(Rect(x, y, width, height)), start, sweep);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  if (!data_) return lastStatus_;
  // Two points are enough for an outline, which then runs there and back; FillPolygon needs three,
  // since two enclose no area.
  if (pen == nullptr || points == nullptr || count < 2) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  // Adds the side from the last point to the first, so callers need not repeat the first point,
  // and gives that corner a join.
  cairo_close_path(cr);
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}
Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  if (points == nullptr || count < 2) return Done(InvalidParameter);
  std::vector<PointF> f(points, points + count);
  return DrawPolygon(pen, f.data(), count);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count) {
  if (!data_) return lastStatus_;
  if (brush == nullptr || points == nullptr || count < 3) return Done(InvalidParameter);
  cairo_t* cr = data_->ForShapes();
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
  cairo_close_path(cr);
  // Overlapping parts cancel out: the middle of a five-pointed star drawn in one stroke stays
  // empty. It must be set after ForShapes, which selects winding, and before FillShape, whose
  // extents also depend on it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetBrushSource(cr, brush);
  FillShape(cr);
  return Done(Ok);
}
Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count) {
  if (points == nullptr || count < 3) return Done(InvalidParameter);
  std::vector<PointF> f(points, points + count);
  return FillPolygon(brush, f.data(), count);
}

namespace {

void AppendPath(cairo_t* cr, const PathData& path) {
  // A path keeps its figures and its text outlines in two separate cairo contexts. cairo_copy_path
  // leaves both untouched and returns user-space coordinates, so the points are transformed by the
  // matrix of cr when appended. The same GraphicsPath can thus be drawn many times under different
  // transforms.
  for (cairo_t* src : {path.geometry, path.text}) {
    cairo_path_t* p = cairo_copy_path(src);
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
  }
}

}  // namespace

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!data_) return lastStatus_;
  if (pen == nullptr || path == nullptr) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kPathOutline)) {
    SpyPen(*call, pen);
    SpyPath(*call, path);
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  cairo_t* cr = data_->ForShapes();
  AppendPath(cr, *path->Data());
  StrokeWithPen(cr, pen, Smooth(*data_));
  return Done(Ok);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!data_) return lastStatus_;
  if (brush == nullptr || path == nullptr) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kPathFill)) {
    SpyBrush(*call, brush);
    SpyPath(*call, path);
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  cairo_t* cr = data_->ForShapes();
  AppendPath(cr, *path->Data());
  // The fill mode belongs to the path, not to the Graphics, so it overrides the rule ForShapes has
  // just set.
  cairo_set_fill_rule(cr, path->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  SetBrushSource(cr, brush);
  FillShape(cr);
  return Done(Ok);
}

// ---- Images ------------------------------------------------------------------

namespace {

cairo_filter_t FilterFor(InterpolationMode mode) {
  switch (mode) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBilinear:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeBicubic: return CAIRO_FILTER_GOOD;
    // Default, low-quality and plain bilinear modes all end up here.
    default: return CAIRO_FILTER_BILINEAR;
  }
}

cairo_extend_t ExtendFor(const ImageAttributes* attributes) {
  // Padding repeats the border pixels outwards, so the edges of an enlarged image do not fade into
  // transparency.
  if (attributes == nullptr || !attributes->hasWrap) return CAIRO_EXTEND_PAD;
  switch (attributes->wrap) {
    case WrapModeTile: return CAIRO_EXTEND_REPEAT;
    case WrapModeTileFlipX:
    case WrapModeTileFlipY:
    // Cairo's reflection mirrors on both axes, and the three flip modes share it.
    case WrapModeTileFlipXY: return CAIRO_EXTEND_REFLECT;
    // Clamping lands here: beyond the image there is only transparency, which filtering can blend
    // into the edges.
    default: return CAIRO_EXTEND_NONE;
  }
}

// The part of the image to sample: the whole image, or a copy of the
// source rectangle (with keyed colours made transparent).
std::shared_ptr<zt::gdi::PixelSurface> Source(const ImageData& image, int x, int y, int w, int h,
                                              const ImageAttributes* attributes) {
  const auto& s = image.surface;
  bool keyed = attributes != nullptr && attributes->hasKey;
  // Sharing the surface avoids a copy when nothing has to be cut out or keyed. Otherwise a
  // separate surface is needed, so that extending and filtering stop at the edge of the source
  // rectangle and do not pick up neighbouring pixels.
  if (!keyed && x == 0 && y == 0 && w == s->Width() && h == s->Height()) return s;
  auto part = zt::gdi::PixelSurface::Create(w, h, 0);
  if (!part) return nullptr;
  s->BeginPixels();
  part->BeginPixels();
  for (int row = 0; row < h; ++row) {
    // There is no bounds check here; DrawImage has already cut the rectangle to the image.
    const std::uint32_t* src = s->Row(y + row) + x;
    std::uint32_t* dst = part->Row(row);
    for (int col = 0; col < w; ++col) {
      std::uint32_t p = src[col];
      if (keyed) {
        // The keys are plain colours while stored pixels are premultiplied, so alpha is divided
        // out before comparing.
        Color c(zt::gdi::Unpremultiply(p));
        const Color& lo = attributes->keyLow;
        const Color& hi = attributes->keyHigh;
        // Every channel must lie in its range, limits included; alpha is not compared. With keys
        // (250, 0, 250) and (255, 5, 255), the pixel (252, 3, 255) turns transparent and (252, 6,
        // 255) stays.
        if (c.GetR() >= lo.GetR() && c.GetR() <= hi.GetR() && c.GetG() >= lo.GetG() && c.GetG() <= hi.GetG() &&
            c.GetB() >= lo.GetB() && c.GetB() <= hi.GetB()) {
          p = 0;
        }
      }
      dst[col] = p;
    }
  }
  part->EndPixels();
  return part;
}

}  // namespace

// Every DrawImage overload ends here. The unit, abort callback and its data are not used: source
// values are taken as pixels.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit,
                           const ImageAttributes* attributes, DrawImageAbort, void*) {
  if (!data_) return lastStatus_;
  if (image == nullptr || image->Data() == nullptr) return Done(InvalidParameter);
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kImage)) {
    call->image = image;
    call->box = dest;
    call->source = RectF(srcX, srcY, srcWidth, srcHeight);
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  const ImageData& d = *image->Data();
  // The source rectangle is rounded to whole pixels, since Source copies whole pixels.
  int sx = static_cast<int>(std::lround(srcX));
  int sy = static_cast<int>(std::lround(srcY));
  int sw = static_cast<int>(std::lround(srcWidth));
  int sh = static_cast<int>(std::lround(srcHeight));
  // Only the part of the source rectangle inside the image is drawn.
  int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  int x1 = std::min(sx + sw, d.surface->Width()), y1 = std::min(sy + sh, d.surface->Height());
  // A source rectangle wholly outside the image is no error: nothing is drawn and the result is
  // Ok. Returning here also keeps sw and sh from being zero in the divisions below.
  if (sw <= 0 || sh <= 0 || x1 <= x0 || y1 <= y0) return Done(x1 <= x0 || y1 <= y0 ? Ok : InvalidParameter);
  // Destination units per source pixel, taken from the uncut rectangle so that cutting does not
  // alter the scale. Take dest at 0 with width 100, srcX -10, srcWidth 50 and an image 30 wide:
  // the scale is 2, pixels 0 to 30 remain, and they go to x = 20 with width 60.
  double kx = dest.Width / sw;
  double ky = dest.Height / sh;
  RectF dst(static_cast<REAL>(dest.X + (x0 - sx) * kx), static_cast<REAL>(dest.Y + (y0 - sy) * ky),
            static_cast<REAL>((x1 - x0) * kx), static_cast<REAL>((y1 - y0) * ky));
  auto source = Source(d, x0, y0, x1 - x0, y1 - y0, attributes);
  if (!source) return Done(OutOfMemory);
  // Guards the divisions by the destination size in the pattern matrix.
  if (dst.Width == 0 || dst.Height == 0) return Done(Ok);
  cairo_t* cr = data_->ForImages();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source->Cairo());
  cairo_matrix_t m;
  // A cairo pattern matrix maps the other way, from user space to the pattern. In the example
  // above the scale is 30 / 60 = 0.5, and x = 40 samples source column (40 - 20) * 0.5 = 10.
  cairo_matrix_init_scale(&m, (x1 - x0) / dst.Width, (y1 - y0) / dst.Height);
  cairo_matrix_translate(&m, -dst.X, -dst.Y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_extend(pattern, ExtendFor(attributes));
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  // True when each source pixel falls on exactly one surface pixel: same size, no scaling or
  // rotation in the matrix, and a whole-number position. Nearest sampling then copies pixels
  // unchanged, while another filter would only cost time or risk softening them.
  bool exact = dst.Width == x1 - x0 && dst.Height == y1 - y0 && device.xx == 1 && device.yy == 1 && device.xy == 0 &&
               device.yx == 0 && std::floor(dst.X + device.x0) == dst.X + device.x0 &&
               std::floor(dst.Y + device.y0) == dst.Y + device.y0;
  cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : FilterFor(data_->state.interpolation));
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so this gives up only the local one.
  cairo_pattern_destroy(pattern);
  cairo_rectangle(cr, dst.X, dst.Y, dst.Width, dst.Height);
  FillShape(cr);
  if (zt::gdi::TrackingText()) {
    // Only images that were drawn on (GDI+ over a bitmap) carry marks; the
    // box is already inside the clip.
    const RECT to = SurfaceBox(cr, dst);
    // Marks are looked up on the image's own surface, in image coordinates, because source may be
    // a fresh copy that has none.
    zt::gdi::CopyMarks(d.surface.get(), RECT{x0, y0, x1, y1}, data_->target.get(), to, to);
  }
  return Done(Ok);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                           const ImageAttributes* attributes, DrawImageAbort callback, void* data) {
  return DrawImage(image, RectF(dest), static_cast<REAL>(srcX), static_cast<REAL>(srcY), static_cast<REAL>(srcWidth),
                   static_cast<REAL>(srcHeight), unit, attributes, callback, data);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  // Checked here because the image's size is read before the main overload can test the pointer.
  if (image == nullptr) return Done(InvalidParameter);
  return DrawImage(image, RectF(x, y, width, height), 0, 0, static_cast<REAL>(image->GetWidth()),
                   static_cast<REAL>(image->GetHeight()), UnitPixel);
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                   static_cast<REAL>(height));
}
Status Graphics::DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawImage(Image* image, const Rect& r) { return DrawImage(image, RectF(r)); }

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  if (image == nullptr) return Done(InvalidParameter);
  // Without a size given, one image pixel covers one user unit, so a transform still scales the
  // image.
  return DrawImage(image, x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()));
}
Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}
Status Graphics::DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
Status Graphics::DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit unit) {
  // The destination takes the size of the source rectangle, so the part is drawn unscaled.
  return DrawImage(image, RectF(x, y, srcWidth, srcHeight), srcX, srcY, srcWidth, srcHeight, unit);
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(srcX), static_cast<REAL>(srcY),
                   static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight), unit);
}

// ---- Text --------------------------------------------------------------------

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
  if (!data_) return lastStatus_;
  if (text == nullptr || font == nullptr || brush == nullptr || font->GetLastStatus() != Ok) {
    return Done(InvalidParameter);
  }
  if (auto call = SpyCall(data_, zt::gdi::Drawn::kString)) {
    SpyBrush(*call, brush);
    // The spy receives the text as passed, line breaks included, unlike the single line that is
    // drawn and marked.
    call->text.assign(text, length < 0 ? std::wcslen(text) : static_cast<size_t>(length));
    call->box = layout;
    call->hasFormat = format != nullptr;
    if (format != nullptr) {
      call->alignment = format->GetAlignment();
      call->lineAlignment = format->GetLineAlignment();
    }
    call->font = font->LogFont();
    zt::gdi::ReportDrawn(data_->hdc, *call);
  }
  std::wstring s = OneLine(text, length);
  RectF box = LineBox(s, *font, layout, format);
  // Text is placed from pixel edges, so the offset mode does not move it.
  cairo_t* cr = data_->ForImages();
  SetBrushSource(cr, brush);
  // Only the two single-bit hints turn text smoothing off; the shape smoothing mode plays no part
  // here.
  const bool singleBit = data_->state.textHint == TextRenderingHintSingleBitPerPixel ||
                         data_->state.textHint == TextRenderingHintSingleBitPerPixelGridFit;
  zt::gdi::ShowTextLine(cr, font->LogFont(), s, box.X, box.Y, !singleBit);
  if (zt::gdi::TrackingText()) {
    // The mark gets the visible box and the uncut one, both in surface pixels, so a line partly
    // outside the clip can be told from one shown whole. This needs cr to keep its matrix and clip
    // after the text is drawn.
    zt::gdi::MarkText(data_->target.get(), SurfaceBox(cr, box), SurfaceBox(cr, box, false), BrushColorref(brush), s);
  }
  return Done(Ok);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  // A point is a layout without room, so alignment works around it: centred text straddles the
  // origin and far-aligned text ends there.
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush) {
  return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* bounds, INT* fitted, INT* lines) const {
  // Needs only text and font, so it does not test data_. Transforms play no part, and the result
  // is in the same units as the layout.
  if (text == nullptr || font == nullptr || bounds == nullptr) return Done(InvalidParameter);
  std::wstring s = OneLine(text, length);
  *bounds = LineBox(s, *font, layout, format);
  // Reports the length as given, because nothing is cut to fit. Removed line breaks count too: for
  // "ab\r\n" the result is 4 although only "ab" is measured.
  if (fitted != nullptr) *fitted = static_cast<INT>(length < 0 ? std::wcslen(text) : static_cast<size_t>(length));
  if (lines != nullptr) *lines = 1;
  return Done(Ok);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                               RectF* bounds) const {
  return MeasureString(text, length, font, layout, nullptr, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* bounds) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                               RectF* bounds) const {
  return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, bounds);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const SizeF& layout,
                               const StringFormat* format, SizeF* size, INT* fitted, INT* lines) const {
  if (size == nullptr) return Done(InvalidParameter);
  // If measuring fails, this keeps its default, so the caller gets an empty size along with the
  // error status.
  RectF bounds;
  Status s =
      MeasureString(text, length, font, RectF(0, 0, layout.Width, layout.Height), format, &bounds, fitted, lines);
  *size = SizeF(bounds.Width, bounds.Height);
  return s;
}

}  // namespace Gdiplus
