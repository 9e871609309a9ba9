// GDI+ start-up, streams, brushes, pens, fonts, families, formats and image attributes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/GdiPlusData.h"

// ---- Streams -----------------------------------------------------------------

IStream::~IStream() = default;

namespace {

// The bytes are copied at construction, so the caller's buffer may go away afterwards. The count
// starts at one, which is the creator's reference, and the last Release deletes the object, so
// instances have to live on the heap.
class MemoryStream final : public IStream {
 public:
  MemoryStream(const BYTE* data, UINT size) : bytes_(data, data + size) {}
  ULONG AddRef() override { return ++refs_; }
  // The new count is held in a local because no member may be touched once the object has deleted
  // itself.
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  // The request is cut to what is left, and a short read is reported as 1 rather than as an error.
  // With 10 bytes held and pos_ at 8, a request for 4 copies 2, sets read to 2 and returns 1. A
  // request for 0 bytes returns 0 even at the end.
  LONG Read(void* buffer, ULONG size, ULONG* read) override {
    size_t n = std::min<size_t>(size, bytes_.size() - pos_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    if (read != nullptr) *read = static_cast<ULONG>(n);
    return n == size ? 0 : 1;  // S_OK, or S_FALSE at the end
  }

 private:
  std::vector<BYTE> bytes_;
  size_t pos_ = 0;
  std::atomic<ULONG> refs_{1};
};

}  // namespace

// Null data is accepted only together with size 0 and then gives an empty stream. The caller owns
// the returned reference and ends it with Release.
IStream* SHCreateMemStream(const BYTE* data, UINT size) {
  if (data == nullptr && size != 0) return nullptr;
  return new MemoryStream(data, size);
}

namespace Gdiplus {

// ---- Start-up ----------------------------------------------------------------

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
  // The arguments are checked before the token is written, so a failed call leaves it untouched.
  // The token is a plain constant with no state behind it.
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = 1;
  return Ok;
}

// Start-up allocates nothing, so there is nothing to give back.
void GdiplusShutdown(ULONG_PTR) {}

// ---- Brushes -----------------------------------------------------------------

Brush::~Brush() = default;
// Reading the status also clears it: after a failure the first call returns the error and the next
// one returns Ok.
Status Brush::GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

Status SolidBrush::GetColor(Color* color) const {
  if (color == nullptr) return lastStatus_ = InvalidParameter;
  *color = color_;
  return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
  color_ = color;
  return Ok;
}

// The points are compared exactly, so even a very short line counts as valid. A degenerate brush
// still stores its points and colours; only the status tells.
LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient), p1_(p1), p2_(p2), c1_(c1), c2_(c2) {
  if (p1.X == p2.X && p1.Y == p2.Y) lastStatus_ = OutOfMemory;  // what GDI+ answers for a degenerate line
}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : LinearGradientBrush(PointF(p1), PointF(p2), c1, c2) {}

// The mode picks which corners of the rectangle the gradient line joins, with c1 at the first. For
// a rectangle at (10, 20) sized 100 by 50, vertical runs (10, 20) to (10, 70) and backward
// diagonal (110, 20) to (10, 70).
LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), c1_(c1), c2_(c2) {
  switch (mode) {
    case LinearGradientModeVertical:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X, r.Y + r.Height);
      break;
    case LinearGradientModeForwardDiagonal:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X + r.Width, r.Y + r.Height);
      break;
    case LinearGradientModeBackwardDiagonal:
      p1_ = PointF(r.X + r.Width, r.Y);
      p2_ = PointF(r.X, r.Y + r.Height);
      break;
    // Horizontal and any unknown mode run along the top edge.
    default:
      p1_ = PointF(r.X, r.Y);
      p2_ = PointF(r.X + r.Width, r.Y);
      break;
  }
  // Both sides must be positive whatever the mode, so a vertical gradient over a rectangle of zero
  // width is flagged although its two points differ.
  if (r.Width <= 0 || r.Height <= 0) lastStatus_ = OutOfMemory;
}

LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : LinearGradientBrush(RectF(r), c1, c2, mode) {}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
  c1_ = c1;
  c2_ = c2;
  return Ok;
}

// The caller's array must have room for two colours.
Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (colors == nullptr) return lastStatus_ = InvalidParameter;
  colors[0] = c1_;
  colors[1] = c2_;
  return Ok;
}

// Clamp is refused and the previous wrap mode stays in force.
Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  if (mode == WrapModeClamp) return lastStatus_ = InvalidParameter;
  wrap_ = mode;
  return Ok;
}

namespace {

void SetRgba(cairo_t* cr, const Color& c) {
  cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
}

// Channels come in as doubles on the 0 to 255 scale, so blended values keep their fractions until
// they are divided.
void AddStop(cairo_pattern_t* p, double offset, double a, double r, double g, double b) {
  cairo_pattern_add_color_stop_rgba(p, offset, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

}  // namespace

// Returns false for a null brush or one of another kind and then leaves the context's source as it
// was, so callers must check before they fill.
bool SetBrushSource(cairo_t* cr, const Brush* brush) {
  if (brush == nullptr) return false;
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    SetRgba(cr, solid->GetColorValue());
    return true;
  }
  auto* linear = dynamic_cast<const LinearGradientBrush*>(brush);
  if (linear == nullptr) return false;
  PointF p1 = linear->StartPoint();
  PointF p2 = linear->EndPoint();
  Color c[2];
  linear->GetLinearColors(c);
  cairo_pattern_t* p = cairo_pattern_create_linear(p1.X, p1.Y, p2.X, p2.Y);
  // The colours blend channel by channel before alpha applies, as GDI+
  // does; cairo blends premultiplied, so enough stops keep the two close.
  const int steps = c[0].GetA() == c[1].GetA() ? 1 : 32;
  // Equal alphas need just the two end stops; otherwise 33 stops sit 1/32 apart. From alpha 255 to
  // 0, stop 8 has t = 0.25 and alpha 191.25.
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    auto mix = [t](BYTE a, BYTE b) { return a + (b - a) * t; };
    AddStop(p, t, mix(c[0].GetA(), c[1].GetA()), mix(c[0].GetR(), c[1].GetR()), mix(c[0].GetG(), c[1].GetG()),
            mix(c[0].GetB(), c[1].GetB()));
  }
  // A linear pattern varies only along its line, so the three flip modes all come down to the same
  // mirroring.
  switch (linear->GetWrapMode()) {
    case WrapModeTileFlipX:
    case WrapModeTileFlipY:
    case WrapModeTileFlipXY: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
    default: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
  }
  cairo_set_source(cr, p);
  // The context took its own reference in cairo_set_source, so this one can be dropped at once.
  cairo_pattern_destroy(p);
  return true;
}

// ---- Pens --------------------------------------------------------------------

Pen::Pen(const Brush* brush, REAL width) : width_(width) {
  // A pen keeps one flat colour, so a gradient brush contributes just its first. A null brush
  // fails both casts and ends in the error branch.
  if (auto* solid = dynamic_cast<const SolidBrush*>(brush)) {
    color_ = solid->GetColorValue();
  } else if (auto* linear = dynamic_cast<const LinearGradientBrush*>(brush)) {
    Color c[2];
    linear->GetLinearColors(c);
    color_ = c[0];
  } else {
    lastStatus_ = InvalidParameter;
  }
}

Status Pen::SetColor(const Color& color) {
  color_ = color;
  return Ok;
}
Status Pen::GetColor(Color* color) const {
  if (color == nullptr) return lastStatus_ = InvalidParameter;
  *color = color_;
  return Ok;
}
Status Pen::SetWidth(REAL width) {
  width_ = width;
  return Ok;
}
// Patterns alternate drawn and blank lengths, counted in pen widths. Custom leaves the stored
// pattern alone, while solid and unknown styles empty it, which StrokeWithPen reads as an unbroken
// line.
Status Pen::SetDashStyle(DashStyle style) {
  dash_ = style;
  switch (style) {
    case DashStyleDash: pattern_ = {3, 1}; break;
    case DashStyleDot: pattern_ = {1, 1}; break;
    case DashStyleDashDot: pattern_ = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: pattern_ = {3, 1, 1, 1, 1, 1}; break;
    case DashStyleCustom: break;
    default: pattern_.clear(); break;
  }
  return Ok;
}
// The lengths are copied, and the style becomes custom so that it agrees with the pattern. A
// rejected call changes neither.
Status Pen::SetDashPattern(const REAL* pattern, INT count) {
  if (pattern == nullptr || count <= 0) return lastStatus_ = InvalidParameter;
  pattern_.assign(pattern, pattern + count);
  dash_ = DashStyleCustom;
  return Ok;
}
Status Pen::SetStartCap(LineCap cap) {
  startCap_ = cap;
  return Ok;
}
Status Pen::SetEndCap(LineCap cap) {
  endCap_ = cap;
  return Ok;
}
Status Pen::SetLineCap(LineCap start, LineCap end, INT) {
  startCap_ = start;
  endCap_ = end;
  return Ok;
}
Status Pen::SetLineJoin(LineJoin join) {
  join_ = join;
  return Ok;
}
Status Pen::GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

// Strokes the context's current path and uses it up, because cairo_stroke clears the path. The
// line width, colour, cap, join and dash set here stay on the context. The pen must not be null.
void StrokeWithPen(cairo_t* cr, const Pen* pen, bool antialias) {
  double width = pen->GetWidth();
  // Without smoothing every line is at least one pixel and covers both end points.
  if (width <= 0 || (!antialias && width < 1)) width = 1;
  cairo_set_line_width(cr, width);
  SetRgba(cr, pen->ColorValue());
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  switch (pen->Cap()) {
    case LineCapSquare: cap = CAIRO_LINE_CAP_SQUARE; break;
    case LineCapRound: cap = CAIRO_LINE_CAP_ROUND; break;
    default:
      // A square cap adds half the width at each end, so a line of width 1 from 10 to 20 covers
      // 9.5 to 20.5 and includes its last pixel. Dashed lines are left out because the same caps
      // on every dash would fill gaps one width long.
      cap = !antialias && width < 1.5 && pen->Pattern().empty() ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
      break;
  }
  cairo_set_line_cap(cr, cap);
  switch (pen->Join()) {
    case LineJoinBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoinRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
  }
  const std::vector<REAL>& pattern = pen->Pattern();
  if (!pattern.empty()) {
    std::vector<double> dashes;
    // Cairo wants lengths in user units, so each is scaled by the width actually used: {3, 1} at
    // width 2 becomes 6 drawn, 2 blank. A pen of width 0 scales by 1.
    for (REAL d : pattern) dashes.push_back(d * width);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  } else {
    // Dashing is switched off explicitly, or a pattern left on the context by an earlier stroke
    // would carry over.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The extents depend on the width, caps and joins set above and on the path, so they are taken
  // after those settings and before cairo_stroke clears the path.
  cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
  zt::gdi::MarkCairoWritten(cr, x1, y1, x2 - x1, y2 - y1, 1);
  cairo_stroke(cr);
}

// ---- Fonts -------------------------------------------------------------------

FontFamily::FontFamily(const WCHAR* name, const FontCollection*) {
  // The name is cut to LF_FACESIZE - 1 characters, so it fits a LOGFONTW face name with its
  // terminator.
  if (name != nullptr) name_.assign(name, wcsnlen(name, LF_FACESIZE - 1));
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WORD) const {
  if (name == nullptr) return InvalidParameter;
  // wcsncpy writes no terminator when the source fills the limit, hence the explicit one below.
  std::wcsncpy(name, name_.c_str(), LF_FACESIZE - 1);
  name[LF_FACESIZE - 1] = L'\0';
  return Ok;
}

// Made on first use and never deleted, so the pointer stays valid until the process ends and
// callers must not delete it.
const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily* family = new FontFamily(L"Microsoft Yahei");
  return family;
}

// The face name is terminated before lf_ is used any further, since a caller may have filled all
// its characters. Weights from FW_BOLD up count as bold, so a semibold 600 does not, though lf_
// keeps the exact weight.
void Font::FromLogFont(const LOGFONTW& lf) {
  lf_ = lf;
  lf_.lfFaceName[LF_FACESIZE - 1] = L'\0';
  size_ = static_cast<REAL>(zt::gdi::FontPixelHeight(lf_));
  unit_ = UnitPixel;
  style_ = (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
           (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
}

// The size is turned into pixels at 96 per inch for lf_, while size_ and unit_ keep what the
// caller gave. 12 points become 16 pixels; 10 points become 13.33, rounded to 13.
void Font::FromFamily(const std::wstring& family, REAL emSize, INT style, Unit unit) {
  double px = emSize;
  switch (unit) {
    case UnitPoint: px = emSize * 96.0 / 72.0; break;
    case UnitInch: px = emSize * 96.0; break;
    case UnitMillimeter: px = emSize * 96.0 / 25.4; break;
    case UnitDocument: px = emSize * 96.0 / 300.0; break;
    default: break;
  }
  lf_ = LOGFONTW{};
  // A negative lfHeight asks for the em height; a positive one would mean the cell height.
  lf_.lfHeight = -static_cast<LONG>(std::lround(px));
  lf_.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf_.lfItalic = (style & FontStyleItalic) ? 1 : 0;
  lf_.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
  lf_.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
  lf_.lfCharSet = DEFAULT_CHARSET;
  // lf_ was zeroed above, so the last character stays zero and ends even a name that is cut short.
  std::wcsncpy(lf_.lfFaceName, family.c_str(), LF_FACESIZE - 1);
  size_ = emSize;
  style_ = style;
  unit_ = unit;
  // An empty name takes precedence over a bad size. lf_ is filled in either case.
  if (family.empty() || emSize <= 0) lastStatus_ = family.empty() ? FontFamilyNotFound : InvalidParameter;
}

Font::Font(HDC, const LOGFONTW* logfont) {
  if (logfont == nullptr) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(*logfont);
}

// Takes the font currently selected into the device context. The shared pointer keeps the context
// alive while its font is read.
Font::Font(HDC hdc) {
  std::shared_ptr<zt::gdi::Dc> dc = zt::gdi::LookUpDc(hdc);
  if (dc == nullptr) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(dc->Font()->font);
}

Font::Font(HDC, HFONT font) {
  LOGFONTW lf;
  // Anything but a full LOGFONTW counts as failure, so lf, which starts uninitialised, is read
  // only once it has been filled.
  if (GetObjectW(font, sizeof(lf), &lf) != static_cast<int>(sizeof(lf))) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(lf);
}

// A null family turns into an empty name, which FromFamily reports as FontFamilyNotFound.
Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
  FromFamily(family == nullptr ? std::wstring() : family->Name(), emSize, style, unit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection*) {
  FromFamily(familyName == nullptr ? std::wstring() : std::wstring(familyName), emSize, style, unit);
}

Status Font::GetLogFontW(const Graphics*, LOGFONTW* logfont) const {
  if (logfont == nullptr) return InvalidParameter;
  *logfont = lf_;
  return Ok;
}

Status Font::GetFamily(FontFamily* family) const {
  if (family == nullptr) return InvalidParameter;
  *family = FontFamily(lf_.lfFaceName);
  return Ok;
}

REAL Font::GetHeight(const Graphics*) const {
  return static_cast<REAL>(zt::gdi::GetTextMeasurer().Metrics(lf_).height);
}

// The measured height counts as one for 96 dpi and is scaled from there: 20 at 96 dpi gives 40 at
// 192.
REAL Font::GetHeight(REAL dpi) const { return GetHeight(static_cast<const Graphics*>(nullptr)) * dpi / 96.0f; }

// ---- String formats and image attributes ----------------------------------------

Status StringFormat::SetAlignment(StringAlignment align) {
  align_ = align;
  return Ok;
}
Status StringFormat::SetLineAlignment(StringAlignment align) {
  lineAlign_ = align;
  return Ok;
}
Status StringFormat::SetFormatFlags(INT flags) {
  flags_ = flags;
  return Ok;
}
Status StringFormat::SetTrimming(StringTrimming trimming) {
  trimming_ = trimming;
  return Ok;
}
// One shared instance that is never freed; callers may keep the pointer but must not delete it.
const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat* format = new StringFormat();
  return format;
}
const StringFormat* StringFormat::GenericTypographic() {
  static const StringFormat* format = new StringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsNoClip);
  return format;
}

// hasWrap separates a mode that was set from the default; the colour and the BOOL are ignored.
Status ImageAttributes::SetWrapMode(WrapMode mode, const Color&, BOOL) {
  hasWrap = true;
  wrap = mode;
  return Ok;
}

Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType) {
  hasKey = true;
  keyLow = low;
  keyHigh = high;
  return Ok;
}

// The old key colours stay behind, so readers must test hasKey before using them.
Status ImageAttributes::ClearColorKey(ColorAdjustType) {
  hasKey = false;
  return Ok;
}

}  // namespace Gdiplus
