// The device context behind an HDC: its target surface, origin and visible
// region, the GDI state SaveDC keeps, the coordinate mapping and the
// effective clip. Internal to the layer; one thread at a time.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/internal/Objects.h"
#include "platform/gdi/internal/PixelSurface.h"

namespace zt::gdi {

struct DcState {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;  // memory contexts
  std::shared_ptr<PixelSurface> bitmapSurface;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int mapMode = MM_TEXT;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT position{0, 0};
  POINT brushOrg{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

class Dc {
 public:
  Dc(DWORD kind, std::shared_ptr<PixelSurface> target, POINT origin, Region visible);
  ~Dc();

  DWORD kind;  // OBJ_DC or OBJ_MEMDC
  DcState st;
  std::vector<DcState> saved;

  PixelSurface* Target() const { return target_.get(); }
  const std::shared_ptr<PixelSurface>& TargetRef() const { return target_; }
  // Memory contexts: a new bitmap selected in.
  void SetTarget(std::shared_ptr<PixelSurface> target);
  // Window contexts: the window's pixels, place or visible part changed.
  void Retarget(std::shared_ptr<PixelSurface> target, POINT origin, Region visible);
  const Region& Visible() const { return visible_; }

  // Set on a context kept from GetDC: LookUpDc calls it before every use,
  // so that the context follows its window (moves, resizes of the
  // top-level that free its pixels, children shown or hidden).
  std::function<void(Dc&)> follow;
  POINT Origin() const { return origin_; }

  // Logical -> surface coordinates.
  POINT ToSurface(int x, int y) const;
  RECT ToSurface(const RECT& r) const;
  // Logical -> device and back.
  POINT ToDevice(int x, int y) const;
  POINT ToLogical(int x, int y) const;
  bool Scaled() const { return st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC; }
  // Scale factors of the mapping (1 in MM_TEXT).
  double ScaleX() const;
  double ScaleY() const;

  // The drawable area in surface coordinates: visible region and clip region.
  const Region& Clip();
  bool ClipIsRect();  // true when Clip() is one rectangle (ClipBounds())
  const RECT& ClipBounds();
  void ClipChanged() { clipDirty_ = true; }

  // Calls fn(RECT) for each part of `r` (surface coordinates) inside the clip.
  template <class F>
  void ForEachClipped(const RECT& r, F&& fn) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    const Region& clip = Clip();
    if (clipSimple_) {
      RECT c{std::max(r.left, clipBounds_.left), std::max(r.top, clipBounds_.top), std::min(r.right, clipBounds_.right),
             std::min(r.bottom, clipBounds_.bottom)};
      if (c.left < c.right && c.top < c.bottom) fn(c);
      return;
    }
    if (!clip.Intersects(r)) return;
    Region part(r);
    part.Intersect(clip);
    for (const RECT& c : part.Rects()) fn(c);
  }

  // A cairo context on the target with the clip applied and an identity
  // matrix (surface coordinates); valid until the target or clip changes.
  // What is drawn through it counts as written over the clip, or only
  // inside `writes` (surface coordinates) when the caller knows better
  // (text passes none: it marks its ink itself).
  cairo_t* Cairo();
  cairo_t* Cairo(const RECT& writes);

  // The objects in use (stock defaults when a handle was deleted), held
  // for as long as the caller keeps them.
  std::shared_ptr<PenObject> Pen();
  std::shared_ptr<BrushObject> Brush();
  std::shared_ptr<FontObject> Font();
  // The pen in use, kept from call to call so that drawing looks nothing
  // up; valid until the next drawing call.
  const PenObject& SelectedPen();

 private:
  HGDIOBJ penHandle_ = nullptr;  // what `pen_` was looked up for
  std::shared_ptr<PenObject> pen_;
  std::shared_ptr<PixelSurface> target_;
  POINT origin_;
  Region visible_;  // surface coordinates
  Region clip_;
  RECT clipBounds_{0, 0, 0, 0};
  bool clipSimple_ = true;
  bool clipDirty_ = true;
  cairo_t* cr_ = nullptr;
  bool crClipDirty_ = true;
};

// The context of a handle, or null; the table follows the lifetime rule of
// zt::HandleTable.
std::shared_ptr<Dc> LookUpDc(HDC hdc);
HDC AddDc(std::shared_ptr<Dc> dc);
// Calls fn for every live context (GdiFlush).
void ForEachDc(void (*fn)(Dc&));

}  // namespace zt::gdi
