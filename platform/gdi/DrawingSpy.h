// DrawingSpy: records what is drawn on one device context, in call order,
// as MessageSpy records messages: the GDI lines, rectangles and fills and
// the GDI+ strings, lines, rectangles, paths and images that painters call.
// Drawing itself goes on unchanged. A spy is installed by its construction
// and removed by its destruction; GDI+ calls count when their Graphics was
// made on the spied context. Recording and reading may happen on any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/GdiPlus.h"

namespace zt::gdi {

enum class Drawn {
  kLine,           // LineTo: from the current position to the point
  kRectangle,      // Rectangle: outline in the pen, inside in the brush
  kFill,           // FillRect, and ExtTextOut with ETO_OPAQUE (CDC::FillSolidRect)
  kString,         // Graphics::DrawString
  kPlusLine,       // Graphics::DrawLine, one record per segment of DrawLines
  kPlusRectangle,  // Graphics::DrawRectangle
  kPlusFill,       // Graphics::FillRectangle
  kPathOutline,    // Graphics::DrawPath
  kPathFill,       // Graphics::FillPath
  kImage,          // Graphics::DrawImage
};

// One call as the caller made it, in its own (logical) coordinates. Only the
// members of the call's kind are set.
struct DrawnCall {
  Drawn what = Drawn::kLine;

  // GDI. Lines: from, to. Rectangles and fills: rect.
  POINT from{0, 0};
  POINT to{0, 0};
  RECT rect{0, 0, 0, 0};
  COLORREF penColor = 0;  // lines and rectangle outlines
  int penStyle = PS_SOLID;
  int penWidth = 1;
  bool filled = false;  // rectangles: false with the null brush; fills: true
  COLORREF fillColor = 0;

  // GDI+. Lines: lineFrom, lineTo. Strings: the layout box; rectangles and
  // fills: the rectangle; paths: their bounds; images: the destination.
  Gdiplus::PointF lineFrom;
  Gdiplus::PointF lineTo;
  Gdiplus::RectF box;
  Gdiplus::ARGB argb = 0;  // the pen's or brush's colour (a gradient's first)
  bool gradient = false;   // the brush is a linear gradient
  int dashStyle = Gdiplus::DashStyleSolid;
  float width = 1.0f;                                // the pen's width
  bool antialias = false;                            // the graphics' smoothing mode asked for it
  std::wstring text;                                 // strings
  int alignment = Gdiplus::StringAlignmentNear;      // horizontal
  int lineAlignment = Gdiplus::StringAlignmentNear;  // vertical
  bool hasFormat = false;                            // a string format was given
  LOGFONTW font{};
  int pathPoints = 0;
  Gdiplus::Image* image = nullptr;
  Gdiplus::RectF source;  // images: the part of the image drawn
};

class ZTPLATFORM_API DrawingSpy {
 public:
  explicit DrawingSpy(HDC hdc);
  ~DrawingSpy();
  DrawingSpy(const DrawingSpy&) = delete;
  DrawingSpy& operator=(const DrawingSpy&) = delete;

  HDC Context() const { return hdc_; }
  void Clear();

  std::vector<DrawnCall> Calls() const;
  // The calls of one kind, in order.
  std::vector<DrawnCall> Of(Drawn what) const;
  int Count(Drawn what) const;
  // The texts of the strings drawn, in order.
  std::vector<std::wstring> Texts() const;

  void Record(const DrawnCall& call);

 private:
  HDC hdc_;
  mutable std::mutex mutex_;
  std::vector<DrawnCall> calls_;
};

// A text as it lies on a context's pixels: its line box (clipped to what
// was drawn, in the context's device coordinates), the whole line box as
// if nothing clipped it (where the two differ the text may be cut off) and
// its colour.
struct TextMark {
  RECT box{0, 0, 0, 0};
  RECT line{0, 0, 0, 0};
  COLORREF color = 0;
  std::wstring text;
};

// TextSpy: while one exists, every context's texts (GDI and GDI+) are
// followed from the surface they were drawn on through the copies that carry
// them onto others (a memory context blitted onto a window), until drawing
// covers them; On() says which texts a context's pixels show now, so a test
// can judge each against the pixels around it. Any thread.
class ZTPLATFORM_API TextSpy {
 public:
  TextSpy();
  ~TextSpy();
  TextSpy(const TextSpy&) = delete;
  TextSpy& operator=(const TextSpy&) = delete;

  // The texts on the pixels of the context's target inside its visible part.
  std::vector<TextMark> On(HDC hdc) const;
  // The texts a window shows, in its window coordinates (its whole window
  // rectangle, children included).
  std::vector<TextMark> On(HWND hwnd) const;
};

}  // namespace zt::gdi
