// The GDI+ subset in its Windows shape: Graphics over a device context or
// an image, images and bitmaps from files and memory (PNG, JPEG, BMP),
// pens with dash styles, solid and linear-gradient brushes with alpha,
// paths, fonts from LOGFONTW and single-line DrawString/MeasureString.
// Drawing lands on the device context's pixels at once, in call order with
// GDI calls. Geometry follows GDI+: pixel centres at integer coordinates,
// anti-aliasing only on request. Text widths come from the text measurer.
// Objects belong to the thread that uses them (the UI thread); failures
// are reported through Status and GetLastStatus, never by exceptions.
//
// Sections: values and enums / start-up / streams / brushes and pens /
// fonts and formats / images / paths / graphics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

// A read-only stream of bytes, the shape Image::FromStream takes.
struct ZTPLATFORM_API IStream {
  virtual ~IStream();
  // AddRef() and Release() count holders as COM does. The maker of a stream from SHCreateMemStream
  // owes one Release() for the count of 1 it starts with.
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // Reads up to `size` bytes; *read (if given) receives the count.
  virtual LONG Read(void* buffer, ULONG size, ULONG* read) = 0;
};
// A stream over a copy of the bytes, reference count 1.
ZTPLATFORM_API IStream* SHCreateMemStream(const BYTE* data, UINT size);

namespace Gdiplus {

using REAL = float;
using INT = int;
using UINT32 = unsigned int;
using PixelFormat = INT;
using GraphicsState = UINT;
using DrawImageAbort = BOOL (*)(void*);
using GetThumbnailImageAbort = BOOL (*)(void*);

// ---- Values and enums --------------------------------------------------------

enum Status {
  // Success is zero, so a Status used as a condition is true on failure.
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

// Numbered from 0 by position, so UnitPixel is 2 and UnitPoint is 3; a name put in between would
// shift the rest away from the GDI+ values.
enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
enum FontStyle {
  // The styles are bits to be joined with or: bold 1 and italic 2 make 3, and underline 4 on top
  // makes 7, which has no name here. Regular is the absence of bits, so it can be compared with
  // but not masked for.
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  // A second name for the value 4, so a switch cannot list both as cases. The 8x8 mode is a
  // separate value, which a comparison with SmoothingModeAntiAlias alone misses.
  SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
  SmoothingModeAntiAlias8x8 = 5,
};
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum PixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
// SourceOver blends by alpha, so half-transparent white over black gives mid grey; SourceCopy puts
// the source pixel, alpha included, in place of what was there.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};
// For left-to-right text near and far are left and right; as a line alignment they are top and
// bottom.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringFormatFlags {
  // These are bits: NoWrap with NoClip is 0x1000 | 0x4000 = 0x5000. SetFormatFlags() takes the
  // full set, so to add one, join it with what GetFormatFlags() returns.
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};
enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};
enum DashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};
// A flat cap ends at the end point itself, while square and round caps reach half the pen width
// beyond it: 2 pixels more at each end for a pen 4 wide.
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum WrapMode {
  // The flip modes mirror every second tile, so neighbouring tiles meet with equal colours.
  // FlipXY, 3, is FlipX and FlipY together.
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4
};
// Alternate fills where a ray outwards crosses the outline an odd number of times; Winding fills
// where the signed crossings do not sum to zero. Of two nested squares drawn in the same
// direction, the inner one is a hole in Alternate (2 crossings) and filled in Winding (sum 2).
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1 };
enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};
// The values are those of GDI+ and leave a gap between 0 and 4, so they do not suit as indexes
// into a dense table.
enum BrushType { BrushTypeSolidColor = 0, BrushTypeLinearGradient = 4 };
enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1 };
enum ColorAdjustType { ColorAdjustTypeDefault = 0 };
enum RotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
  // From here on the names repeat the eight values above, because a half turn plus a flip along
  // one axis equals a flip along the other: RotateNoneFlipY is Rotate180FlipX, 6. Rotate180FlipXY
  // comes back to 0, no change at all. A switch can list one name of each pair.
  RotateNoneFlipY = Rotate180FlipX,
  Rotate90FlipY = Rotate270FlipX,
  Rotate180FlipY = RotateNoneFlipX,
  Rotate270FlipY = Rotate90FlipX,
  RotateNoneFlipXY = Rotate180FlipNone,
  Rotate90FlipXY = Rotate270FlipNone,
  Rotate180FlipXY = RotateNoneFlipNone,
  Rotate270FlipXY = Rotate90FlipNone,
};
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// The P stands for premultiplied: the colour channels are already scaled by alpha, so white at
// alpha 128 is stored with channels of 128, not 255. Blending such pixels as plain ARGB would
// apply alpha twice and darken them.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

struct Point {
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
  INT X = 0;
  INT Y = 0;
};
struct PointF {
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  // Left implicit so that a Point can go wherever a PointF is expected. A float holds whole
  // numbers exactly up to 16777216; larger coordinates may be rounded.
  PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}
  REAL X = 0;
  REAL Y = 0;
};
struct Size {
  Size() = default;
  Size(INT w, INT h) : Width(w), Height(h) {}
  INT Width = 0;
  INT Height = 0;
};
struct SizeF {
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
  REAL Width = 0;
  REAL Height = 0;
};
struct Rect {
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  // The right and bottom edges lie one past the last pixel: X 10 with Width 5 gives 15, and the
  // rectangle covers columns 10 to 14.
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
};
struct RectF {
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  RectF(const Rect& r)
      : X(static_cast<REAL>(r.X)),
        Y(static_cast<REAL>(r.Y)),
        Width(static_cast<REAL>(r.Width)),
        Height(static_cast<REAL>(r.Height)) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  // Writes through r without a check, so it must point at a rectangle.
  void GetBounds(RectF* r) const { *r = *this; }
  // Negative sizes count as empty too. A NaN size does not, as its comparison with 0 is false.
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  REAL X = 0;
  REAL Y = 0;
  REAL Width = 0;
  REAL Height = 0;
};

// ---- Start-up ----------------------------------------------------------------

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
// Nothing needs starting; kept so start-up code runs unchanged.
ZTPLATFORM_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
ZTPLATFORM_API void GdiplusShutdown(ULONG_PTR token);

class Graphics;
class Image;

// ---- Brushes and pens --------------------------------------------------------

class ZTPLATFORM_API Brush {
 public:
  // Virtual because clones are handed out as Brush pointers and deleted through them.
  virtual ~Brush();
  // Returns a new brush of the same kind, which the caller owns and deletes.
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return type_; }
  Status GetLastStatus() const;

 protected:
  explicit Brush(BrushType type) : type_(type) {}
  // Set once by the derived class through the constructor. It has to name the real class, since
  // GetType() is how a caller holding a Brush pointer tells the kinds apart.
  BrushType type_;
  // Mutable so that const methods can record their outcome as well.
  mutable Status lastStatus_ = Ok;
};

class ZTPLATFORM_API SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), color_(color) {}
  // Carries over the colour alone; the clone's status starts at Ok whatever this brush last
  // reported.
  Brush* Clone() const override { return new SolidBrush(color_); }
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
  const Color& GetColorValue() const { return color_; }

 private:
  Color color_;
};

// Colours run from the first point to the second and repeat beyond them.
class ZTPLATFORM_API LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
  LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2);
  // The brush has no member for the mode: it keeps two points, so the mode has its effect here, in
  // where the rectangle's start and end points are placed.
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  Brush* Clone() const override { return new LinearGradientBrush(p1_, p2_, c1_, c2_); }
  Status SetLinearColors(const Color& c1, const Color& c2);
  Status GetLinearColors(Color* colors) const;
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return wrap_; }
  PointF StartPoint() const { return p1_; }
  PointF EndPoint() const { return p2_; }

 private:
  // The first point goes with the first colour and the second with the second, so swapping one
  // pair alone reverses the gradient.
  PointF p1_, p2_;
  Color c1_, c2_;
  WrapMode wrap_ = WrapModeTile;
};

class ZTPLATFORM_API Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {}
  // Pens made from a brush take its colour (a gradient's first colour).
  explicit Pen(const Brush* brush, REAL width = 1.0f);
  // A memberwise copy: dash pattern, caps, join and also the last status go along, and the copy
  // shares nothing with this pen. The caller owns it.
  Pen* Clone() const { return new Pen(*this); }
  Status SetColor(const Color& color);
  Status GetColor(Color* color) const;
  Status SetWidth(REAL width);
  REAL GetWidth() const { return width_; }
  Status SetDashStyle(DashStyle style);
  DashStyle GetDashStyle() const { return dash_; }
  // Dash and gap lengths in pen widths; sets DashStyleCustom.
  Status SetDashPattern(const REAL* pattern, INT count);
  Status SetStartCap(LineCap cap);
  Status SetEndCap(LineCap cap);
  Status SetLineCap(LineCap start, LineCap end, INT dashCap);
  Status SetLineJoin(LineJoin join);
  Status GetLastStatus() const;

  const Color& ColorValue() const { return color_; }
  // A reference to the pen's own list, so it must not outlive the pen, and a change of the pattern
  // may invalidate iterators into it.
  const std::vector<REAL>& Pattern() const { return pattern_; }
  LineCap Cap() const { return startCap_; }
  LineJoin Join() const { return join_; }

 private:
  Color color_;
  REAL width_;
  DashStyle dash_ = DashStyleSolid;
  // Drawn and skipped lengths in turn, in pen widths: {3, 1} on a pen 2 wide means 6 pixels drawn
  // and 2 left out. Widening the pen stretches the dashes with it.
  std::vector<REAL> pattern_;
  LineCap startCap_ = LineCapFlat;
  LineCap endCap_ = LineCapFlat;
  LineJoin join_ = LineJoinMiter;
  mutable Status lastStatus_ = Ok;
};

// ---- Fonts and formats -------------------------------------------------------

class FontCollection;

class ZTPLATFORM_API FontFamily {
 public:
  FontFamily() = default;
  explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);
  // The array size in the parameter is not enforced by the compiler, which sees a plain pointer.
  // The caller must provide room for LF_FACESIZE characters, the terminating zero included.
  Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const;
  // Looks at the name alone, so a default-made family is unavailable.
  BOOL IsAvailable() const { return !name_.empty(); }
  Status GetLastStatus() const { return Ok; }
  FontFamily* Clone() const { return new FontFamily(*this); }
  const std::wstring& Name() const { return name_; }
  static const FontFamily* GenericSansSerif();

 private:
  std::wstring name_;
};

class ZTPLATFORM_API Font {
 public:
  // A negative lfHeight is the em size in pixels; a positive one the cell height.
  Font(HDC hdc, const LOGFONTW* logfont);
  // The font selected into the context.
  explicit Font(HDC hdc);
  Font(HDC hdc, HFONT font);
  // The unit defaults to points, which are 1/72 inch: at 96 dots per inch an emSize of 12 is 12 *
  // 96 / 72 = 16 pixels. Pass UnitPixel when the size is already in pixels.
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const FontCollection* collection = nullptr);
  Font* Clone() const { return new Font(*this); }
  Status GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const;
  Status GetFamily(FontFamily* family) const;
  // Line spacing in pixels.
  REAL GetHeight(const Graphics* graphics) const;
  REAL GetHeight(REAL dpi) const;
  REAL GetSize() const { return size_; }
  INT GetStyle() const { return style_; }
  Unit GetUnit() const { return unit_; }
  // A constructor cannot return a Status, so this or GetLastStatus() is how a caller learns
  // whether the font could be made.
  BOOL IsAvailable() const { return lastStatus_ == Ok; }
  Status GetLastStatus() const { return lastStatus_; }

  const LOGFONTW& LogFont() const { return lf_; }

 private:
  void FromLogFont(const LOGFONTW& lf);
  void FromFamily(const std::wstring& family, REAL emSize, INT style, Unit unit);

  LOGFONTW lf_{};
  // Counted in unit_, so the bare number from GetSize() means little without GetUnit().
  REAL size_ = 0;
  INT style_ = FontStyleRegular;
  Unit unit_ = UnitPixel;
  Status lastStatus_ = Ok;
};

class ZTPLATFORM_API StringFormat {
 public:
  // The language is accepted to keep the GDI+ signature and has no effect; the cast quiets the
  // unused-parameter warning.
  explicit StringFormat(INT flags = 0, WORD language = 0) : flags_(flags) { (void)language; }
  // GenericDefault() and GenericTypographic() return const formats, so a caller who wants one with
  // another alignment clones it and changes the clone.
  StringFormat* Clone() const { return new StringFormat(*this); }
  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment() const { return align_; }
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment() const { return lineAlign_; }
  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return flags_; }
  Status SetTrimming(StringTrimming trimming);
  StringTrimming GetTrimming() const { return trimming_; }
  Status GetLastStatus() const { return Ok; }
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();

 private:
  INT flags_;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment lineAlign_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
};

// ---- Images ------------------------------------------------------------------

class ZTPLATFORM_API ImageAttributes {
 public:
  ImageAttributes* Clone() const { return new ImageAttributes(*this); }
  // Tile-flip modes mirror the source rectangle at its edges, so a stretched
  // part never samples its neighbours.
  Status SetWrapMode(WrapMode wrap, const Color& color = Color(), BOOL clamp = FALSE);
  // Source pixels whose colour lies between low and high become transparent.
  Status SetColorKey(const Color& low, const Color& high, ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const { return Ok; }

  // Needed beside wrap, whose starting value WrapModeClamp is also a mode a caller may choose; the
  // flag tells the two apart. hasKey does the same for the colour pair.
  bool hasWrap = false;
  WrapMode wrap = WrapModeClamp;
  bool hasKey = false;
  Color keyLow, keyHigh;
};

class ImageData;

class ZTPLATFORM_API Image {
 public:
  // Failure to open or decode shows in GetLastStatus(), not as an exception, so check it before
  // relying on the size or the pixels.
  explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  // Defined out of line because ImageData is just declared here, and a unique_ptr can delete its
  // object only where the type is complete. The same holds for the destructors of GraphicsPath and
  // Graphics.
  virtual ~Image();
  // The pixels have a single owner in data_, so copies are made through Clone().
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The factory functions return heap objects that the caller deletes. In GDI+ a failed load may
  // still return an object, so test its status as well as the pointer.
  static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

  virtual Image* Clone() const;
  UINT GetWidth() const;
  UINT GetHeight() const;
  PixelFormat GetPixelFormat() const;
  ImageType GetType() const { return ImageTypeBitmap; }
  Status GetLastStatus() const;
  Image* GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback = nullptr, void* data = nullptr);
  // Works on this image in place. A quarter turn exchanges the sides, so an image of 40 by 30
  // becomes 30 by 40 and sizes read earlier no longer hold.
  Status RotateFlip(RotateFlipType type);

  // A borrowed pointer: data_ keeps ownership, so do not delete it or use it after the image is
  // gone.
  ImageData* Data() const { return data_.get(); }

 protected:
  Image();
  // Takes over pixel data that already exists, which lets derived classes wrap a result without
  // going through a file or stream.
  explicit Image(std::unique_ptr<ImageData> data);
  std::unique_ptr<ImageData> data_;
  mutable Status lastStatus_ = Ok;
};

class ZTPLATFORM_API Bitmap : public Image {
 public:
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);
  // A transparent bitmap of the size.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  // A copy of a GDI bitmap's pixels.
  Bitmap(HBITMAP bitmap, void* palette);

  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette);

  // Declared again beside the cropping overloads because their name hides the base class's
  // Clone(). It returns Image*, so a caller who needs a Bitmap has to cast.
  Image* Clone() const override;
  Bitmap* Clone(const Rect& rect, PixelFormat format) const;
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  // A new GDI bitmap with the image over the background colour.
  Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;

 private:
  explicit Bitmap(std::unique_ptr<ImageData> data);
  // Lets the base class build a Bitmap from ready ImageData through the private constructor above.
  friend class Image;
};

// ---- Paths -------------------------------------------------------------------

class PathData;

class ZTPLATFORM_API GraphicsPath {
 public:
  // With the default mode overlapping figures cut holes in each other; FillModeWinding keeps them
  // filled when they run in the same direction.
  explicit GraphicsPath(FillMode mode = FillModeAlternate);
  ~GraphicsPath();
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;
  GraphicsPath* Clone() const;

  // In GDI+ a line added to an open figure is joined to the figure's last point, so separate
  // strokes need StartFigure() between them.
  Status AddLine(const PointF& a, const PointF& b);
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const Point& a, const Point& b);
  Status AddLine(INT x1, INT y1, INT x2, INT y2);
  Status AddLines(const PointF* points, INT count);
  Status AddLines(const Point* points, INT count);
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect);
  Status AddEllipse(const RectF& rect);
  Status AddEllipse(const Rect& rect);
  Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
  // Angles are in degrees, clockwise from the x axis as y grows downwards: start 0 with sweep 90
  // runs from the rightmost point to the lowest. A negative sweep goes the other way.
  Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  // The outlines of one line of text, its layout box at the origin or the rectangle.
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
                   const PointF& origin, const StringFormat* format);
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize, const RectF& layout,
                   const StringFormat* format);
  // Begins a new figure and leaves the current one open, whereas CloseFigure() first draws the
  // line back to its start. The difference shows in an outline; filling treats open figures as
  // closed.
  Status StartFigure();
  Status CloseFigure();
  Status CloseAllFigures();
  Status Reset();
  Status SetFillMode(FillMode mode);
  FillMode GetFillMode() const;
  INT GetPointCount() const;
  // The bounds of everything added (text by its outlines).
  Status GetBounds(RectF* bounds, const void* matrix = nullptr, const Pen* pen = nullptr) const;
  Status GetBounds(Rect* bounds, const void* matrix = nullptr, const Pen* pen = nullptr) const;
  Status GetLastStatus() const { return lastStatus_; }

  // Borrowed from the path, which goes on owning it; for the drawing code that needs the stored
  // outline.
  PathData* Data() const { return data_.get(); }

 private:
  std::unique_ptr<PathData> data_;
  mutable Status lastStatus_ = Ok;
};

// ---- Graphics ----------------------------------------------------------------

class GraphicsData;

class ZTPLATFORM_API Graphics {
 public:
  // Draws on the context's pixels with its origin and clip as they are now.
  explicit Graphics(HDC hdc);
  Graphics(HDC hdc, HANDLE device);
  // Draws on the image's pixels.
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The caller deletes the returned Graphics, and should do so before the context it draws on goes
  // away.
  static Graphics* FromHDC(HDC hdc);
  static Graphics* FromImage(Image* image);

  // The context drawn on (for an image, a memory context over its pixels);
  // null when there is none.
  HDC GetHDC();
  // Takes back the context that GetHDC() gave out; GDI+ asks for the two calls to be paired.
  void ReleaseHDC(HDC hdc);
  Status GetLastStatus() const { return lastStatus_; }

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const;
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  Status SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const;
  // The single-bit hints draw text without grey edges, fitted to the pixel
  // grid; every other hint draws it anti-aliased.
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const;
  Status SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const;
  Status SetCompositingQuality(CompositingQuality quality);
  Status SetPageUnit(Unit unit);
  // Coordinates count in pixels, so this answer is fixed and does not depend on SetPageUnit().
  Unit GetPageUnit() const { return UnitPixel; }
  // Fixed at 96 whatever the context, which makes one inch 96 pixels and one point 4/3 of a pixel.
  REAL GetDpiX() const { return 96.0f; }
  REAL GetDpiY() const { return 96.0f; }
  // Empty because drawing reaches the pixels at once, so there is nothing held back to push out.
  void Flush() {}

  // By GDI+'s default order a later transform acts on coordinates before the earlier ones do.
  // After TranslateTransform(10, 0) and ScaleTransform(2, 2), x = 3 lands at 3 * 2 + 10 = 16; in
  // the opposite order it lands at (3 + 10) * 2 = 26.
  Status TranslateTransform(REAL dx, REAL dy);
  Status ScaleTransform(REAL sx, REAL sy);
  Status RotateTransform(REAL degrees);
  Status ResetTransform();
  // Replaces the current clip unless told to intersect, so a painter that should stay inside a
  // clip set by its caller needs IntersectClip() or CombineModeIntersect.
  Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  Status IntersectClip(const Rect& rect);
  Status IntersectClip(const RectF& rect);
  Status ResetClip();
  // The returned value names the saved state and is what Restore() takes. Nest the pairs: in GDI+
  // restoring an outer state also discards those saved after it.
  GraphicsState Save();
  Status Restore(GraphicsState state);

  Status Clear(const Color& color);

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  // Whole-number arguments choose this overload and floats the one above. A mix, such as 0, 0,
  // 1.5f, 2, is ambiguous and does not compile, so cast to one type first.
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b);
  Status DrawLine(const Pen* pen, const Point& a, const Point& b);
  // Joins neighbouring points, so 4 points give 3 segments. The last is not joined to the first;
  // repeat the first point or use DrawPolygon() for that.
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  // A pen 1 wide draws the right and bottom sides at X + Width and Y + Height: an outline of width
  // 10 from 0 touches column 10, while a fill of the same rectangle ends at column 9. To frame a
  // box from inside, pass its width and height less 1.
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  // The ellipse is the one inscribed in the rectangle, so equal sides give a circle.
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, const Rect& rect);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillEllipse(const Brush* brush, const Rect& rect);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  // Angles in degrees, clockwise from the x axis.
  Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  // Outlines the arc and the two radii to the centre, where DrawArc() draws the curve alone.
  Status DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, const Rect& rect, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
  Status FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);
  // Takes no fill mode; where the choice matters for a self-crossing outline, build a GraphicsPath
  // with the wanted FillMode and use FillPath().
  Status FillPolygon(const Brush* brush, const PointF* points, INT count);
  Status FillPolygon(const Brush* brush, const Point* points, INT count);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);
  Status FillPath(const Brush* brush, const GraphicsPath* path);

  // At the image's own size in pixels.
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, const PointF& point);
  Status DrawImage(Image* image, const Point& point);
  // Stretched to the rectangle.
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, const RectF& rect);
  Status DrawImage(Image* image, const Rect& rect);
  // A part of the image at its own size.
  Status DrawImage(Image* image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit unit);
  // The first pair places the result and the rest choose the part of the image, so srcWidth and
  // srcHeight also set the size drawn. They are not a target size, unlike the last two numbers of
  // the stretching overload.
  Status DrawImage(Image* image, INT x, INT y, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit);
  // A part of the image stretched to the rectangle.
  Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit unit,
                   const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                   void* data = nullptr);
  Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit unit,
                   const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr,
                   void* data = nullptr);

  // One line, never wrapped. With a layout rectangle the format aligns the
  // text in it (near, centre, far); a rectangle of zero width or height
  // aligns on its left or top edge instead. A length of -1 means up to the
  // terminating zero.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                    const Brush* brush);
  // Without padding, a text 40 wide in a box at x = 100 of width 60 starts at 100 when near, 110
  // when centred and 120 when far. With a box width of 0 it starts at 100, 80 and 60, since the
  // alignment is then taken about the edge itself.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  // The two counts are optional and default to null. Measuring is const, so its outcome reaches
  // GetLastStatus() through the mutable lastStatus_.
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* bounds, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const SizeF& layout, const StringFormat* format,
                       SizeF* size, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;

  GraphicsData* Data() const { return data_.get(); }

 private:
  // Records a result and passes it on, so a method can end with return Done(...) and keep the
  // returned and stored status equal. Each call overwrites the last one, so a success hides an
  // earlier failure; reading the status does not reset it.
  Status Done(Status s) const {
    lastStatus_ = s;
    return s;
  }
  std::unique_ptr<GraphicsData> data_;
  mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus

namespace zt::gdi {

// The pixel size a picture file declares, read from its header without
// decoding it (a small file can declare an enormous picture); false when
// the file is no picture gdk-pixbuf reads.
ZTPLATFORM_API bool ReadImageSize(const std::string& utf8Path, int& width, int& height);

}  // namespace zt::gdi
