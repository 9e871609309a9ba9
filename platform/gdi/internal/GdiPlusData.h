// The data behind the GDI+ objects: image pixels, recorded paths and the
// drawing state of a Graphics. Internal to the layer.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/internal/PixelSurface.h"

namespace Gdiplus {

class ImageData {
 public:
  std::shared_ptr<zt::gdi::PixelSurface> surface;
  PixelFormat format = PixelFormat32bppARGB;
};

// A path is recorded twice: shapes and text outlines, so the bounds of text
// can come from the measurer while filling uses the outlines.
class PathData {
 public:
  PathData();
  ~PathData();
  PathData(const PathData& other);

  cairo_t* geometry;
  cairo_t* text;
  FillMode mode = FillModeAlternate;
  bool figureOpen = false;
  bool hasGeometry = false;
  int points = 0;
  std::optional<RectF> textBounds;
};

struct DrawState {
  SmoothingMode smoothing = SmoothingModeNone;
  InterpolationMode interpolation = InterpolationModeBilinear;
  PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  CompositingMode compositing = CompositingModeSourceOver;
  cairo_matrix_t transform;  // the world transform
  // Clip rectangles, each in the device space of the transform it was set under.
  struct ClipRect {
    cairo_matrix_t matrix;
    RectF rect;
  };
  std::vector<ClipRect> clips;
};

class GraphicsData {
 public:
  GraphicsData(std::shared_ptr<zt::gdi::PixelSurface> target, const cairo_matrix_t& base,
               std::optional<zt::gdi::Region> clip);
  ~GraphicsData();

  // The cairo context with the clip applied and the matrix for shapes
  // (with the pixel-centre offset) or for images and text (without).
  // Drawing through it ends in FillShape, StrokeWithPen or ShowTextLine,
  // which mark what they cover written; anything else marks it itself.
  cairo_t* ForShapes();
  cairo_t* ForImages();
  void ClipChanged() { clipDirty_ = true; }

  std::shared_ptr<zt::gdi::PixelSurface> target;
  HDC hdc = nullptr;    // the context it was made on
  HDC ownDc = nullptr;  // a context over an image, made by GetHDC
  HBITMAP ownBitmap = nullptr;
  DrawState state;
  std::vector<DrawState> saved;

 private:
  cairo_t* Prepared(bool offset);

  cairo_t* cr_;
  cairo_matrix_t base_;
  std::optional<zt::gdi::Region> dcClip_;
  bool clipDirty_ = true;
};

// Sets a brush as the source of cr (under cr's current matrix).
bool SetBrushSource(cairo_t* cr, const Brush* brush);
// Strokes cr's current path with a pen, under cr's current matrix.
void StrokeWithPen(cairo_t* cr, const Pen* pen, bool antialias);
// Fills cr's current path with its source.
void FillShape(cairo_t* cr);

}  // namespace Gdiplus
