// Device contexts: the handle table, state, mapping, clipping and selection.
#include "platform/gdi/internal/Dc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/HandleTable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Printer.h"
#include "platform/win/Metrics.h"

namespace zt::gdi {

namespace {

// Built on the first call, so contexts can be made during static initialisation without depending
// on the order of the source files.
HandleTable<HDC, Dc>& Dcs() {
  static auto* table = new HandleTable<HDC, Dc>(0x200000);  // never destroyed, like the object table
  return *table;
}

// a * b / c rounded half away from zero, as MulDiv does.
int MulDivRound(int a, int b, int c) {
  // A zero divisor gives back the value unscaled instead of trapping.
  if (c == 0) return a;
  // The product is taken in 64 bits, since two ints can overflow 32 before the division brings the
  // value down again.
  long long n = static_cast<long long>(a) * b;
  long long q = n / c;
  long long r = n % c;
  // Division truncates towards zero, so a remainder of at least half the divisor moves the result
  // one step outwards: 5 * 1 / 2 gives q = 2, r = 1 and ends as 3, and -5 gives -3.
  if (2 * std::llabs(r) >= std::llabs(c)) q += ((n < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

// Counts the holds on a DIB, one for each context it is selected in and one for each saved state.
// PullBits runs only on the step from 0 to 1. Each call needs a matching Deselected, or PushBits
// never runs.
void Selected(HGDIOBJ bitmap) {
  if (std::shared_ptr<BitmapObject> b = LookUpBitmap(bitmap); b != nullptr && b->isDib && b->selectCount++ == 0)
    b->PullBits();
}

// The last hold to go runs PushBits. A bitmap that is already deleted is not found and is passed
// over, as are bitmaps that are not DIBs.
void Deselected(HGDIOBJ bitmap) {
  if (std::shared_ptr<BitmapObject> b = LookUpBitmap(bitmap); b != nullptr && b->isDib && --b->selectCount == 0)
    b->PushBits();
}

}  // namespace

// Pen, brush and font start as the stock defaults. The bitmap fields are left to
// CreateCompatibleDC, since only memory contexts have a bitmap selected.
Dc::Dc(DWORD k, std::shared_ptr<PixelSurface> target, POINT origin, Region visible)
    : kind(k), target_(std::move(target)), origin_(origin), visible_(std::move(visible)) {
  st.pen = DefaultPen();
  st.brush = DefaultBrush();
  st.font = DefaultFont();
}

Dc::~Dc() {
  if (cr_ != nullptr) cairo_destroy(cr_);
}

// A cairo context is bound to the surface it was created for, so it is dropped here and Cairo()
// makes a new one on demand. All of the new surface becomes visible, or nothing without one, while
// the origin stays.
void Dc::SetTarget(std::shared_ptr<PixelSurface> target) {
  if (cr_ != nullptr) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  target_ = std::move(target);
  visible_ = target_ ? Region(RECT{0, 0, target_->Width(), target_->Height()}) : Region();
  clipDirty_ = true;
}

// Unlike SetTarget, this also moves the origin and takes the visible region from the caller. The
// application's clip is kept in device units and so follows the new origin at the next Clip().
void Dc::Retarget(std::shared_ptr<PixelSurface> target, POINT origin, Region visible) {
  if (cr_ != nullptr) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  target_ = std::move(target);
  origin_ = origin;
  visible_ = std::move(visible);
  clipDirty_ = true;
}

// Device units per logical unit: a viewport extent of 3 over a window extent of 2 gives 1.5. The
// result is signed, so mirrored axes come out negative.
double Dc::ScaleX() const {
  return Scaled() && st.windowExt.cx != 0 ? static_cast<double>(st.viewportExt.cx) / st.windowExt.cx : 1.0;
}
double Dc::ScaleY() const {
  return Scaled() && st.windowExt.cy != 0 ? static_cast<double>(st.viewportExt.cy) / st.windowExt.cy : 1.0;
}

// With window origin 10, viewport origin 5, window extent 100 and viewport extent 200, logical 20
// becomes (20 - 10) * 200 / 100 + 5 = 25.
POINT Dc::ToDevice(int x, int y) const {
  if (!Scaled()) return POINT{x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y};
  return POINT{MulDivRound(x - st.windowOrg.x, st.viewportExt.cx, st.windowExt.cx) + st.viewportOrg.x,
               MulDivRound(y - st.windowOrg.y, st.viewportExt.cy, st.windowExt.cy) + st.viewportOrg.y};
}

// The inverse of ToDevice with the extents swapped, but rounding can lose the way back: with
// window extent 2 and viewport extent 1, logical 1 goes to device 1, which returns as logical 2.
POINT Dc::ToLogical(int x, int y) const {
  if (!Scaled()) return POINT{x - st.viewportOrg.x + st.windowOrg.x, y - st.viewportOrg.y + st.windowOrg.y};
  return POINT{MulDivRound(x - st.viewportOrg.x, st.windowExt.cx, st.viewportExt.cx) + st.windowOrg.x,
               MulDivRound(y - st.viewportOrg.y, st.windowExt.cy, st.viewportExt.cy) + st.windowOrg.y};
}

// Three spaces are in use: logical, device and surface. The origin is where device (0, 0) lies on
// the surface, and pixels and visible_ are in surface coordinates.
POINT Dc::ToSurface(int x, int y) const {
  POINT d = ToDevice(x, y);
  return POINT{d.x + origin_.x, d.y + origin_.y};
}

// An extent of negative sign swaps the corners, so they are sorted again; callers can count on
// left <= right and top <= bottom.
RECT Dc::ToSurface(const RECT& r) const {
  POINT a = ToSurface(r.left, r.top);
  POINT b = ToSurface(r.right, r.bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Rebuilds the effective clip only after a change: the visible region, cut to the surface, cut to
// the application's clip. Whatever alters st.clip, the origin or the target has to mark it dirty,
// or drawing goes on with the old clip.
const Region& Dc::Clip() {
  if (clipDirty_) {
    clip_ = visible_;
    if (target_) clip_.Intersect(RECT{0, 0, target_->Width(), target_->Height()});
    if (st.hasClip) {
      // The stored clip is in device units, so a copy is shifted to the surface. Shifting st.clip
      // itself would move it again at each rebuild.
      Region app = st.clip;
      app.Offset(origin_.x, origin_.y);
      clip_.Intersect(app);
    }
    clipBounds_ = clip_.IsEmpty() ? RECT{0, 0, 0, 0} : clip_.Bounds();
    clipSimple_ = clip_.Complexity() != COMPLEXREGION;
    clipDirty_ = false;
    crClipDirty_ = true;
  }
  return clip_;
}

// clipSimple_ and clipBounds_ are only valid after Clip() has run, which is why both readers call
// it first.
bool Dc::ClipIsRect() {
  Clip();
  return clipSimple_;
}

const RECT& Dc::ClipBounds() {
  Clip();
  return clipBounds_;
}

// Without a known area to be drawn, everything within the clip bounds is reported as written.
cairo_t* Dc::Cairo() { return Cairo(ClipBounds()); }

// The caller names the surface area it is about to draw, which is marked before any drawing. The
// returned context stays owned by this object and dies at the next SetTarget or Retarget, so it
// must not be kept or destroyed by the caller.
cairo_t* Dc::Cairo(const RECT& writes) {
  if (!target_) return nullptr;
  target_->MarkWritten(writes);
  if (cr_ == nullptr) {
    cr_ = cairo_create(target_->Cairo());
    crClipDirty_ = true;
  }
  Clip();
  if (crClipDirty_) {
    // cairo_clip can only narrow the clip, so the old one is reset first. An empty region adds no
    // rectangle, and clipping to an empty path shuts out all drawing.
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    for (const RECT& r : clip_.Rects()) cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr_);
    crClipDirty_ = false;
  }
  cairo_identity_matrix(cr_);
  return cr_;
}

// A pen deleted while still selected is no longer found, and the default pen takes its place, so
// drawing always has one. Brush() and Font() do the same.
std::shared_ptr<PenObject> Dc::Pen() {
  std::shared_ptr<PenObject> p = LookUpPen(st.pen);
  return p != nullptr ? p : LookUpPen(DefaultPen());
}
const PenObject& Dc::SelectedPen() {
  // Handles are never given twice: the one looked up last is the same pen
  // until it is deleted.
  if (pen_ == nullptr || penHandle_ != st.pen || pen_->removed.load(std::memory_order_relaxed)) {
    // For a deleted pen this caches the default one under the old handle, so later calls need no
    // new lookup. The returned reference is kept alive by pen_ until a later call replaces it.
    pen_ = Pen();
    penHandle_ = st.pen;
  }
  return *pen_;
}

std::shared_ptr<BrushObject> Dc::Brush() {
  std::shared_ptr<BrushObject> b = LookUpBrush(st.brush);
  return b != nullptr ? b : LookUpBrush(DefaultBrush());
}
std::shared_ptr<FontObject> Dc::Font() {
  std::shared_ptr<FontObject> f = LookUpFont(st.font);
  return f != nullptr ? f : LookUpFont(DefaultFont());
}

// The way in for nearly all calls on a handle. The follow hook, if set, runs on every lookup
// before the caller sees the context, so it can bring the target or origin up to date. The shared
// pointer keeps the context alive even if its handle is deleted meanwhile.
std::shared_ptr<Dc> LookUpDc(HDC hdc) {
  std::shared_ptr<Dc> dc = Dcs().Find(hdc);
  if (dc != nullptr && dc->follow) dc->follow(*dc);
  return dc;
}

HDC AddDc(std::shared_ptr<Dc> dc) { return Dcs().Add(std::move(dc)); }

void ForEachDc(void (*fn)(Dc&)) { Dcs().ForEach(fn); }

}  // namespace zt::gdi

using namespace zt::gdi;

namespace {

// T comes from the type of `fail`, and the callback's result is converted to it; hence the casts
// where callers pass null or a macro constant.
template <class T, class F>
T WithDc(HDC hdc, T fail, F&& fn) {
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  return dc == nullptr ? fail : fn(*dc);
}

}  // namespace

// ---- Device contexts --------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The argument is not used: each memory context starts on the default bitmap with one visible
  // pixel, and gets a real drawing area when a bitmap is selected. bitmapSurface is stored as
  // well, because RestoreDC compares it with the target.
  std::shared_ptr<BitmapObject> b = LookUpBitmap(DefaultBitmap());
  auto dc = std::make_unique<Dc>(OBJ_MEMDC, b->surface, POINT{0, 0}, Region(RECT{0, 0, 1, 1}));
  dc->st.bitmap = DefaultBitmap();
  dc->st.bitmapSurface = b->surface;
  return AddDc(std::move(dc));
}

HDC zt::gdi::CreateSurfaceDC(const PixelBuffer& target, POINT origin, const Region& visible) {
  auto surface = PixelSurface::Wrap(target.pixels, target.width, target.height, target.stride);
  if (!surface) return nullptr;
  return AddDc(std::make_unique<Dc>(OBJ_DC, std::move(surface), origin, visible));
}

HDC zt::gdi::CreateBitmapDC(HBITMAP target, POINT origin, const Region& visible) {
  // The context shares the bitmap's surface. Its kind is OBJ_DC, so SelectObject refuses to put
  // another bitmap in it and no select count is touched.
  std::shared_ptr<BitmapObject> b = LookUpBitmap(reinterpret_cast<HGDIOBJ>(target));
  if (b == nullptr || !b->surface) return nullptr;
  return AddDc(std::make_unique<Dc>(OBJ_DC, b->surface, origin, visible));
}

BOOL DeleteDC(HDC hdc) {
  ForgetPrinter(hdc);
  // Taken from the table directly, so the follow hook does not run for a context that is going
  // away. `doomed` keeps the state readable while the bitmap holds are released, one for the
  // current state and one for each saved state.
  std::shared_ptr<Dc> doomed = Dcs().Remove(hdc);
  if (!doomed) return FALSE;
  if (doomed->kind == OBJ_MEMDC) Deselected(doomed->st.bitmap);
  if (doomed->kind == OBJ_MEMDC) {
    for (const DcState& s : doomed->saved) Deselected(s.bitmap);
  }
  return TRUE;
}

int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) {
    dc.saved.push_back(dc.st);
    if (dc.kind == OBJ_MEMDC) Selected(dc.st.bitmap);  // the saved copy holds it too
    // The level is the stack depth after the push, so the first save gives 1 and 0 is free to mean
    // failure.
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int level) {
  return WithDc(hdc, FALSE, [level](Dc& dc) {
    int n = static_cast<int>(dc.saved.size());
    // With three saved states, -1 gives 3, the latest, and -3 gives 1, the oldest; 0 and -4 both
    // fall below 1 and fail without changing anything.
    int target = level < 0 ? n + level + 1 : level;  // the level to pop back to
    if (target < 1 || target > n) return FALSE;
    while (static_cast<int>(dc.saved.size()) > target) {
      if (dc.kind == OBJ_MEMDC) Deselected(dc.saved.back().bitmap);
      dc.saved.pop_back();
    }
    // The hold that SaveDC took on this state's bitmap passes to the current state, so only the
    // bitmap being replaced is released below.
    DcState s = std::move(dc.saved.back());
    dc.saved.pop_back();
    if (dc.kind == OBJ_MEMDC) {
      Deselected(dc.st.bitmap);
      // SetTarget throws away the cairo context, so it is skipped when the surface stays the same.
      if (s.bitmapSurface != dc.TargetRef()) dc.SetTarget(s.bitmapSurface);
    }
    dc.st = std::move(s);
    // The clip is part of the restored state, so it has to be rebuilt even if the target did not
    // change.
    dc.ClipChanged();
    return TRUE;
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  if (int value = 0; PrinterDeviceCaps(hdc, index, &value)) return value;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return ::GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return ::GetSystemMetrics(SM_CYSCREEN);
    // Millimetres, matching 1920 by 1080 pixels at 96 dpi: 1920 / 96 * 25.4 = 508. They are fixed
    // and do not follow HORZRES and VERTRES.
    case HORZSIZE: return 508;
    case VERTSIZE: return 286;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

// ---- Selection --------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  // The type of the object picks the slot, and the previous handle is returned so that callers can
  // put it back. Pens, brushes and fonts are stored as bare handles, which the context does not
  // keep alive.
  std::shared_ptr<Dc> dc = LookUpDc(hdc);
  if (dc == nullptr) return nullptr;
  std::shared_ptr<Object> o = LookUp(object);
  if (o == nullptr) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->Type()) {
    case OBJ_PEN:
      old = dc->st.pen;
      dc->st.pen = object;
      break;
    case OBJ_BRUSH:
      old = dc->st.brush;
      dc->st.brush = object;
      break;
    case OBJ_FONT:
      old = dc->st.font;
      dc->st.font = object;
      break;
    case OBJ_BITMAP: {
      if (dc->kind != OBJ_MEMDC) return nullptr;
      auto* b = static_cast<BitmapObject*>(o.get());
      old = dc->st.bitmap;
      // Selecting the same bitmap again must not touch its select count or reset the target.
      if (old == object) return old;
      Selected(object);
      Deselected(old);
      dc->st.bitmap = object;
      dc->st.bitmapSurface = b->surface;
      // This makes the whole new bitmap visible, while the application's clip stays in force and
      // is applied again at the next Clip().
      dc->SetTarget(b->surface);
      break;
    }
    case OBJ_REGION: {
      // The region is copied into the state rather than held, so there is no old handle to return;
      // the caller gets the kind of the resulting clip instead.
      int kind = SelectClipRgn(hdc, reinterpret_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(kind));
    }
    default: return nullptr;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [type](Dc& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.st.pen;
      case OBJ_BRUSH: return dc.st.brush;
      case OBJ_FONT: return dc.st.font;
      case OBJ_BITMAP: return dc.st.bitmap;
      default: return nullptr;
    }
  });
}

// ---- Attributes and mapping -------------------------------------------------

#define ZT_DC_ATTRIBUTE(Setter, Getter, Type, field, fail)                           \
  Type Setter(HDC hdc, Type value) {                                                 \
    return WithDc(hdc, static_cast<Type>(fail), [value](Dc& dc) {                    \
      Type old = dc.st.field;                                                        \
      dc.st.field = value;                                                           \
      return old;                                                                    \
    });                                                                              \
  }                                                                                  \
  Type Getter(HDC hdc) {                                                             \
    return WithDc(hdc, static_cast<Type>(fail), [](Dc& dc) { return dc.st.field; }); \
  }

// Each setter returns the old value, or the last argument when the handle is unknown. Values are
// stored unchecked, unlike in SetBkMode.
ZT_DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
ZT_DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
ZT_DC_ATTRIBUTE(SetROP2, GetROP2, int, rop2, 0)
ZT_DC_ATTRIBUTE(SetStretchBltMode, GetStretchBltMode, int, stretchMode, 0)
ZT_DC_ATTRIBUTE(SetTextAlign, GetTextAlign, UINT, textAlign, GDI_ERROR)
#undef ZT_DC_ATTRIBUTE

int SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDc(hdc, 0, [mode](Dc& dc) { return std::exchange(dc.st.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) { return dc.st.bkMode; });
}

int SetMapMode(HDC hdc, int mode) {
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  return WithDc(hdc, 0, [mode](Dc& dc) {
    int old = dc.st.mapMode;
    dc.st.mapMode = mode;
    // MM_TEXT is one to one, so the extents are reset. A later switch to a scaled mode then starts
    // at 1:1 until new extents are set.
    if (mode == MM_TEXT) {
      dc.st.windowExt = SIZE{1, 1};
      dc.st.viewportExt = SIZE{1, 1};
    }
    return old;
  });
}
int GetMapMode(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) { return dc.st.mapMode; });
}

namespace {

// Serves every origin through a member pointer; with `offset`, x and y are added to the present
// value instead of replacing it.
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool offset) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    POINT& p = dc.st.*field;
    if (old != nullptr) *old = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};  // the clip is in device units: unchanged
    return TRUE;
  });
}

BOOL GetPoint(HDC hdc, POINT DcState::*field, LPPOINT out) {
  if (out == nullptr) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    *out = dc.st.*field;
    return TRUE;
  });
}

BOOL SetExt(HDC hdc, SIZE DcState::*field, int cx, int cy, LPSIZE old) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    if (old != nullptr) *old = dc.st.*field;
    if (!dc.Scaled()) return TRUE;  // ignored in MM_TEXT, as on Windows
    // ToDevice and ToLogical divide by these extents, so zero is refused in scaled modes. The old
    // extent has already been handed out by then.
    if (cx == 0 || cy == 0) return FALSE;
    dc.st.*field = SIZE{cx, cy};
    return TRUE;
  });
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DcState::windowOrg, x, y, old, false); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &DcState::windowOrg, dx, dy, old, true);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) { return GetPoint(hdc, &DcState::windowOrg, org); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DcState::viewportOrg, x, y, old, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &DcState::viewportOrg, dx, dy, old, true);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) { return GetPoint(hdc, &DcState::viewportOrg, org); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetPoint(hdc, &DcState::brushOrg, x, y, old, false); }

BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE old) { return SetExt(hdc, &DcState::windowExt, cx, cy, old); }
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE old) { return SetExt(hdc, &DcState::viewportExt, cx, cy, old); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE ext) {
  if (ext == nullptr) return FALSE;
  return WithDc(hdc, FALSE, [ext](Dc& dc) {
    *ext = dc.st.windowExt;
    return TRUE;
  });
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE ext) {
  if (ext == nullptr) return FALSE;
  return WithDc(hdc, FALSE, [ext](Dc& dc) {
    *ext = dc.st.viewportExt;
    return TRUE;
  });
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  if (points == nullptr || count < 0) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    for (int i = 0; i < count; ++i) points[i] = dc.ToDevice(points[i].x, points[i].y);
    return TRUE;
  });
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  if (points == nullptr || count < 0) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    for (int i = 0; i < count; ++i) points[i] = dc.ToLogical(points[i].x, points[i].y);
    return TRUE;
  });
}

// ---- Clipping ---------------------------------------------------------------

namespace {

// The logical rectangle in device coordinates, normalised.
RECT DeviceRect(Dc& dc, int l, int t, int r, int b) {
  // No origin is added, because the stored clip is in device units and Clip() shifts it later.
  POINT a = dc.ToDevice(l, t);
  POINT c = dc.ToDevice(r, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// The device-coordinate area without a clip region: what the context shows.
Region WholeDevice(Dc& dc) {
  // Everything the surface holds, expressed in device coordinates.
  PixelSurface* s = dc.Target();
  if (s == nullptr) return Region();
  // On a surface 100 wide with origin 30 this spans -30 to 70, which Clip() shifts back to 0 to
  // 100.
  return Region(RECT{-dc.Origin().x, -dc.Origin().y, s->Width() - dc.Origin().x, s->Height() - dc.Origin().y});
}

int ClipKind(Dc& dc) {
  const Region& c = dc.Clip();
  return c.IsEmpty() ? NULLREGION : c.Complexity();
}

}  // namespace

int GetClipBox(HDC hdc, LPRECT rect) {
  if (rect == nullptr) return ERROR;
  return WithDc(hdc, ERROR, [rect](Dc& dc) {
    const Region& c = dc.Clip();
    if (c.IsEmpty()) {
      *rect = RECT{0, 0, 0, 0};
      return NULLREGION;
    }
    RECT b = c.Bounds();
    POINT o = dc.Origin();
    // The clip is in surface coordinates, so the origin comes off before the mapping is undone.
    // Mirrored axes swap the corners, hence the sorting below.
    POINT a = dc.ToLogical(b.left - o.x, b.top - o.y);
    POINT z = dc.ToLogical(b.right - o.x, b.bottom - o.y);
    *rect = RECT{std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)};
    return c.Complexity();
  });
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    // A null handle with RGN_COPY removes the clip. A handle that is not null but unknown is an
    // error and leaves the clip as it was.
    if (region == nullptr) {
      if (mode != RGN_COPY) return ERROR;
      dc.st.hasClip = false;
      dc.st.clip.Clear();
    } else {
      if (r == nullptr) return ERROR;
      if (mode == RGN_COPY || !dc.st.hasClip) {
        // Combining needs a first operand; with no clip set, that is the whole surface.
        Region base = dc.st.hasClip ? dc.st.clip : WholeDevice(dc);
        dc.st.clip = mode == RGN_COPY ? *r : Region::Combine(base, *r, mode);
      } else {
        dc.st.clip = Region::Combine(dc.st.clip, *r, mode);
      }
      dc.st.hasClip = true;
    }
    dc.ClipChanged();
    return ClipKind(dc);
  });
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    Region r(DeviceRect(dc, left, top, right, bottom));
    // Without a clip the rectangle alone will do, since Clip() cuts it to the visible area anyway.
    // ExcludeClipRect has to start from the whole surface, as it needs something to subtract from.
    dc.st.clip = dc.st.hasClip ? Region::Combine(dc.st.clip, r, RGN_AND) : r;
    dc.st.hasClip = true;
    dc.ClipChanged();
    return ClipKind(dc);
  });
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    Region r(DeviceRect(dc, left, top, right, bottom));
    dc.st.clip = Region::Combine(dc.st.hasClip ? dc.st.clip : WholeDevice(dc), r, RGN_DIFF);
    dc.st.hasClip = true;
    dc.ClipChanged();
    return ClipKind(dc);
  });
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    if (dc.st.hasClip) {
      // A distance is the difference of two mapped points, so the origins cancel out: at scale 2
      // with viewport origin 5, 0 maps to 5 and 3 to 11, a shift of 6.
      POINT a = dc.ToDevice(0, 0);
      POINT b = dc.ToDevice(dx, dy);
      dc.st.clip.Offset(b.x - a.x, b.y - a.y);
      dc.ClipChanged();
    }
    return ClipKind(dc);
  });
}

int GetClipRgn(HDC hdc, HRGN region) {
  return WithDc(hdc, -1, [&](Dc& dc) {
    std::shared_ptr<Region> r = FindRegion(region);
    if (r == nullptr) return -1;
    // Returns 0 and leaves the caller's region alone when no clip is set. Otherwise the copy is in
    // device units and holds only the application's clip, not the visible region.
    if (!dc.st.hasClip) return 0;
    *r = dc.st.clip;
    return 1;
  });
}

BOOL PtVisible(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // Clip() is in surface coordinates, so the point must be too; it is tested against the visible
    // region as well as the application's clip.
    POINT p = dc.ToSurface(x, y);
    return dc.Clip().Contains(p.x, p.y) ? TRUE : FALSE;
  });
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) { return dc.Clip().Intersects(dc.ToSurface(*rect)) ? TRUE : FALSE; });
}
