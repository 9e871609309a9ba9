/*
 * Prepares a buffered, filled paint with the skin's font on construction and restores the font on
 * destruction; a page draws in between.
 */
#include "ZTControls/tests/GalleryPaint.h"

#include "ztbase/config/ZtCfg.h"

namespace controls_gallery {

namespace {

CRect ClientOf(CWnd* wnd) {
  CRect rc;
  wnd->GetClientRect(&rc);
  return rc;
}

}  // namespace

// client_ must be declared before dc_, which is built from it.
GalleryPaint::GalleryPaint(CWnd* wnd, COLORREF back, COLORREF text)
    : paint_(wnd), client_(ClientOf(wnd)), dc_(&paint_, client_) {
  dc_.FillSolidRect(client_, back);
  LOGFONTW lf = ZtCfg().GetFontStyle(1);
  font_.CreateFontIndirect(&lf);
  old_ = dc_.SelectObject(&font_);
  dc_.SetBkMode(TRANSPARENT);
  dc_.SetTextColor(text);
}

// font_ is destroyed before dc_, so it mustn't still be selected.
GalleryPaint::~GalleryPaint() { dc_.SelectObject(old_); }

void GalleryPaint::DrawLabels(std::span<const Label> labels, int width) {
  for (const Label& label : labels) {
    CRect cell(label.x, label.y, label.x + width, label.y + 20);
    dc_.DrawText(label.text, -1, &cell, DT_LEFT | DT_SINGLELINE);
  }
}

}  // namespace controls_gallery
