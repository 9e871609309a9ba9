// The paint the gallery pages share: the client double-buffered and filled,
// the skin's font 1 selected with transparent text, and the pages' labels.
// UI thread, inside WM_PAINT.
#pragma once

#include <span>

#include "ZTControls/drawing/MemDC.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

namespace controls_gallery {

// A label of a page: its top-left corner and its text.
struct Label {
  int x, y;
  const wchar_t* text;
};

class GalleryPaint {
 public:
  // Fills the client with `back`; text is drawn in `text`.
  GalleryPaint(CWnd* wnd, COLORREF back, COLORREF text);
  // Selects the old font again before the buffer is drawn.
  ~GalleryPaint();
  GalleryPaint(const GalleryPaint&) = delete;
  GalleryPaint& operator=(const GalleryPaint&) = delete;

  CDC& dc() { return dc_; }
  // Each label left-aligned on one line in a cell `width` wide and 20 high.
  void DrawLabels(std::span<const Label> labels, int width);

 private:
  CPaintDC paint_;
  CRect client_;
  XXXMS_MEMDC dc_;
  CFont font_;
  CFont* old_ = nullptr;
};

}  // namespace controls_gallery
