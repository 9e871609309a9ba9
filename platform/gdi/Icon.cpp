// Icons: a premultiplied copy of the pixels, kept in the GDI object table.
#include "platform/gdi/Icon.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/win/Metrics.h"

using namespace zt::gdi;

namespace {

// Deriving from Object lets icons share the handle table with GDI objects; LookUpIcon tells them
// apart by type.
class IconObject final : public Object {
 public:
  DWORD Type() const override { return 0; }  // not a GDI object on Windows either
  BOOL isIcon = TRUE;
  POINT hotSpot{0, 0};
  std::shared_ptr<PixelSurface> pixels;  // premultiplied, transparency applied
};

// A handle to another kind of object fails the cast and gives null.
std::shared_ptr<IconObject> LookUpIcon(HICON icon) {
  return std::dynamic_pointer_cast<IconObject>(FindObject(reinterpret_cast<HGDIOBJ>(icon)));
}

// Whether the pixels carry transparency of their own.
bool HasAlpha(PixelSurface& s) {
  // Any partial alpha settles it. Otherwise the image must mix 0 and 255: all 0 is what colour
  // data with an unused top byte looks like, and all 255 shows nothing either, so both leave the
  // decision to the mask.
  bool clear = false;
  bool opaque = false;
  for (int y = 0; y < s.Height(); ++y) {
    const std::uint32_t* row = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      std::uint32_t a = row[x] >> 24;
      if (a != 0 && a != 255) return true;
      (a == 0 ? clear : opaque) = true;
    }
  }
  return clear && opaque;
}

}  // namespace

// The colour bitmap is required and the mask is optional. The pixels are copied, so the icon does
// not depend on either bitmap afterwards.
HICON CreateIconIndirect(PICONINFO info) {
  if (info == nullptr) return nullptr;
  std::shared_ptr<PixelSurface> color = BitmapSurface(info->hbmColor);
  if (color == nullptr) return nullptr;
  std::shared_ptr<PixelSurface> mask = BitmapSurface(info->hbmMask);
  const int w = color->Width();
  const int h = color->Height();
  auto icon = std::make_unique<IconObject>();
  icon->pixels = PixelSurface::Create(w, h, 0);
  if (!icon->pixels) return nullptr;
  const bool alpha = HasAlpha(*color);
  icon->pixels->BeginPixels();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = color->Row(y);
    std::uint32_t* dst = icon->pixels->Row(y);
    for (int x = 0; x < w; ++x) {
      if (alpha) {
        // Copied unchanged, so a source with alpha has to be premultiplied already.
        dst[x] = src[x];
      } else {
        // A mask pixel that is not black means transparent, and pixels beyond a smaller mask count
        // as opaque. 0x00336699 is stored as 0xFF336699, while a transparent pixel becomes 0 in
        // every channel, as premultiplied data requires.
        bool clear = mask != nullptr && x < mask->Width() && y < mask->Height() && (mask->Row(y)[x] & 0xFFFFFF) != 0;
        dst[x] = clear ? 0u : (src[x] | 0xFF000000u);
      }
    }
  }
  icon->pixels->EndPixels();
  icon->isIcon = info->fIcon;
  // An icon's hot spot is its centre whatever the caller passed, 16 for a width of 33; a cursor
  // keeps its own.
  icon->hotSpot =
      info->fIcon ? POINT{w / 2, h / 2} : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return reinterpret_cast<HICON>(AddObject(std::move(icon)));
}

// Hands out two new bitmaps, which the caller must delete.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
  std::shared_ptr<IconObject> icon = LookUpIcon(handle);
  if (icon == nullptr || info == nullptr) return FALSE;
  const int w = icon->pixels->Width();
  const int h = icon->pixels->Height();
  auto mask = PixelSurface::Create(w, h, 0xFF000000u);
  if (!mask) return FALSE;
  icon->pixels->BeginPixels();
  mask->BeginPixels();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = icon->pixels->Row(y);
    std::uint32_t* dst = mask->Row(y);
    // The mask has two levels: only alpha 0 turns white, so a faint pixel of alpha 1 is black.
    // This matches how CreateIconIndirect reads a mask.
    for (int x = 0; x < w; ++x) dst[x] = (src[x] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  mask->EndPixels();
  info->fIcon = icon->isIcon;
  info->xHotspot = static_cast<DWORD>(icon->hotSpot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotSpot.y);
  info->hbmColor = NewBitmap(icon->pixels->Copy());
  info->hbmMask = NewBitmap(std::move(mask));
  return info->hbmColor != nullptr && info->hbmMask != nullptr;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
  std::shared_ptr<IconObject> icon = LookUpIcon(handle);
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (icon == nullptr || dc == nullptr) return FALSE;
  PixelSurface& image = *icon->pixels;
  // A zero size means the system icon size with DI_DEFAULTSIZE, otherwise the image's own.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : image.Width();
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : image.Height();
  // Having nothing to draw counts as success; the test also keeps the divisions below from
  // dividing by zero.
  if (cx <= 0 || cy <= 0 || image.Width() == 0 || image.Height() == 0) return TRUE;
  POINT p = dc->ToSurface(x, y);
  int w = static_cast<int>(cx * dc->ScaleX());
  int h = static_cast<int>(cy * dc->ScaleY());
  // A mirrored context gives a negative w or h, so the edges are sorted: p.x of 100 with w of -32
  // covers 68 to 100.
  cairo_t* cr =
      dc->Cairo(RECT{std::min(p.x, p.x + w), std::min(p.y, p.y + h), std::max(p.x, p.x + w), std::max(p.y, p.y + h)});
  if (cr == nullptr) return FALSE;
  cairo_save(cr);
  // The clip is needed because the padded source repeats its edge pixels without end and
  // cairo_paint would spread them.
  cairo_rectangle(cr, p.x, p.y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, p.x, p.y);
  // Applied after the translation, so the image's first pixel lands on p. A 32 pixel image drawn
  // 48 wide scales by 1.5.
  cairo_scale(cr, static_cast<double>(w) / image.Width(), static_cast<double>(h) / image.Height());
  cairo_pattern_t* source = cairo_pattern_create_for_surface(image.Cairo());
  cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);  // stretched as StretchBlt does, pixel by pixel
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  // Flags with neither bit set take the else branch and draw as DI_NORMAL does.
  const UINT kind = flags & DI_NORMAL;
  if (kind == DI_MASK) {
    // The mask: black where the icon is, white where it is transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The image's alpha decides how much black goes over the white, so half-transparent pixels
    // come out grey.
    cairo_mask(cr, source);
  } else {
    // The image alone is laid over black; with both bits set it blends with what is already there.
    if (kind == DI_IMAGE) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
    cairo_set_source(cr, source);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(source);
  cairo_restore(cr);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DestroyIcon(HICON icon) {
  // Without this check the handle of another object, such as a font, would be removed from the
  // shared table.
  if (LookUpIcon(icon) == nullptr) return FALSE;
  return RemoveObject(reinterpret_cast<HGDIOBJ>(icon)) ? TRUE : FALSE;
}
