// Image lists: images with alpha kept as surfaces, drawn through cairo.
#include "platform/gdi/ImageList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/HandleTable.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/Raster.h"

using namespace zt::gdi;

namespace {

// Keeps equal-sized images as surfaces behind handles and paints them onto a device context.
// Adding or replacing cuts a bitmap strip into images, with the transparency worked out from a
// mask bitmap or a key colour and stored as cleared pixels, so drawing needs no separate mask. The
// calls that use a list find it by handle and hold a shared pointer to it while they work. An
// image is known by its position in the list's vector, so removing one moves the later ones down.
struct ImageList {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  COLORREF background = CLR_NONE;
  std::vector<std::shared_ptr<PixelSurface>> images;
};

zt::HandleTable<HIMAGELIST, ImageList>& Lists() {
  static auto* table = new zt::HandleTable<HIMAGELIST, ImageList>(0x300000);
  return *table;
}

std::shared_ptr<ImageList> Find(HIMAGELIST h) { return Lists().Find(h); }

// Cuts the strip into images; `transparent(x, y, pixel)` says which pixels go.
template <class F>
std::vector<std::shared_ptr<PixelSurface>> Cut(const ImageList& list, PixelSurface& strip, F&& transparent) {
  std::vector<std::shared_ptr<PixelSurface>> out;
  // A remainder narrower than an image is dropped: a strip 50 wide cut at 16 gives 3 images and
  // leaves 2 columns. A strip narrower than one image still gives one, whose unfilled pixels stay
  // 0, clear.
  int count = std::max(1, strip.Width() / list.cx);
  for (int i = 0; i < count; ++i) {
    auto image = PixelSurface::Create(list.cx, list.cy, 0);
    // Images cut before a failed allocation are still returned; a failure on the first one gives
    // an empty vector, which the callers report as an error.
    if (!image) break;
    image->BeginPixels();
    for (int y = 0; y < list.cy && y < strip.Height(); ++y) {
      for (int x = 0; x < list.cx && i * list.cx + x < strip.Width(); ++x) {
        std::uint32_t p = strip.Row(y)[i * list.cx + x];
        // ILC_MASK is the lowest bit, which 0xFE leaves out, so ILC_COLOR32 keeps the strip's
        // alpha with or without a mask. At other depths the alpha byte is forced to opaque.
        bool keepAlpha = (list.flags & 0xFE) == ILC_COLOR32;
        if (!keepAlpha) p |= 0xFF000000u;
        // The test gets strip coordinates, not image ones: with images 16 wide, x = 3 in image 2
        // is asked as 35.
        image->Row(y)[x] = transparent(i * list.cx + x, y, p) ? 0u : p;
      }
    }
    image->EndPixels();
    out.push_back(std::move(image));
  }
  return out;
}

// Returns the index of the first image added: 3 images joining a list of 4 get 4, 5 and 6, and the
// result is 4.
int Append(ImageList& list, std::vector<std::shared_ptr<PixelSurface>> images) {
  if (images.empty()) return -1;
  int first = static_cast<int>(list.images.size());
  for (auto& i : images) list.images.push_back(std::move(i));
  return first;
}

std::vector<std::shared_ptr<PixelSurface>> CutWithMask(const ImageList& list, HBITMAP image, HBITMAP mask) {
  std::shared_ptr<PixelSurface> strip = BitmapSurface(image);
  if (strip == nullptr) return {};
  // Without ILC_MASK, or when the mask handle gives no surface, m stays null and no pixel is
  // cleared. Pixels beyond a mask smaller than the strip are kept too.
  std::shared_ptr<PixelSurface> m = (list.flags & ILC_MASK) ? BitmapSurface(mask) : nullptr;
  return Cut(list, *strip, [m](int x, int y, std::uint32_t) {
    return m != nullptr && x < m->Width() && y < m->Height() && (m->Row(y)[x] & 0xFFFFFF) != 0;
  });
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  return Lists().Add(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST h) { return Lists().Remove(h) != nullptr ? TRUE : FALSE; }

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  std::shared_ptr<ImageList> list = Find(h);
  if (list == nullptr) return -1;
  return Append(*list, CutWithMask(*list, image, mask));
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF mask) {
  std::shared_ptr<ImageList> list = Find(h);
  std::shared_ptr<PixelSurface> strip = BitmapSurface(image);
  if (list == nullptr || strip == nullptr) return -1;
  bool masked = (list->flags & ILC_MASK) != 0;
  std::uint32_t key = OpaquePixel(mask);
  // The alpha byte is set before comparing, so an ILC_COLOR32 pixel is matched by its colour
  // alone.
  return Append(*list,
                Cut(*list, *strip, [&](int, int, std::uint32_t p) { return masked && (p | 0xFF000000u) == key; }));
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
  std::shared_ptr<ImageList> list = Find(h);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  auto images = CutWithMask(*list, image, mask);
  if (images.empty()) return FALSE;
  // A strip wide enough for several images is cut whole, but only the first one takes the slot.
  list->images[static_cast<size_t>(index)] = std::move(images.front());
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  std::shared_ptr<ImageList> list = Find(h);
  if (list == nullptr) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  std::shared_ptr<ImageList> list = Find(h);
  return list == nullptr ? 0 : static_cast<int>(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  std::shared_ptr<ImageList> list = Find(h);
  if (list == nullptr || cx == nullptr || cy == nullptr) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color) {
  std::shared_ptr<ImageList> list = Find(h);
  if (list == nullptr) return CLR_NONE;
  return std::exchange(list->background, color);
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
  std::shared_ptr<ImageList> list = Find(h);
  return list == nullptr ? CLR_NONE : list->background;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT style) {
  std::shared_ptr<ImageList> list = Find(h);
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (list == nullptr || dc == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  PixelSurface& image = *list->images[static_cast<size_t>(index)];
  POINT p = dc->ToSurface(x, y);
  cairo_t* cr = dc->Cairo(RECT{p.x, p.y, p.x + list->cx, p.y + list->cy});
  if (cr == nullptr) return FALSE;
  // The clip and source set below are undone by cairo_restore, which both ways out from here
  // reach; a missed one would leave later drawing clipped to this image.
  cairo_save(cr);
  cairo_rectangle(cr, p.x, p.y, list->cx, list->cy);
  cairo_clip(cr);
  if (style & ILD_MASK) {
    // The mask: black where the image is, white where it is transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask_surface(cr, image.Cairo(), p.x, p.y);
    cairo_restore(cr);
    return TRUE;
  }
  if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
    COLORREF bg = list->background;
    cairo_set_source_rgb(cr, GetRValue(bg) / 255.0, GetGValue(bg) / 255.0, GetBValue(bg) / 255.0);
    cairo_paint(cr);
  }
  cairo_set_source_surface(cr, image.Cairo(), p.x, p.y);
  cairo_paint(cr);
  if (style & (ILD_BLEND25 | ILD_BLEND50)) {
    // The highlight is laid on through the image's own alpha, so transparent pixels are not
    // tinted. With both blend flags set, ILD_BLEND50 wins.
    COLORREF hi = SysColor(COLOR_HIGHLIGHT);
    cairo_set_source_rgba(cr, GetRValue(hi) / 255.0, GetGValue(hi) / 255.0, GetBValue(hi) / 255.0,
                          (style & ILD_BLEND50) ? 0.5 : 0.25);
    cairo_mask_surface(cr, image.Cairo(), p.x, p.y);
  }
  cairo_restore(cr);
  return TRUE;
}
