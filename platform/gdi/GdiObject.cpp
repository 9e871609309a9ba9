/*
 * Implements the region functions over one table that maps handles to shared objects. A creating
 * function builds a Region, wraps it in a RegionObject and returns the handle the table gives it;
 * the others look the handle up and hold the shared pointer while they work. Deleting takes the
 * handle out of the table, and the object goes with its last holder.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/base/HandleTable.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Objects.h"

namespace zt::gdi {

using zt::HandleTable;

namespace {

// Never destroyed: windows and objects may be released by static destructors.
HandleTable<HGDIOBJ, Object>& Objects() {
  static auto* table = new HandleTable<HGDIOBJ, Object>(0x100000);
  return *table;
}

}  // namespace

Object::~Object() = default;

HGDIOBJ AddObject(std::shared_ptr<Object> object) { return Objects().Add(std::move(object)); }

std::shared_ptr<Object> FindObject(HGDIOBJ handle) { return Objects().Find(handle); }

std::shared_ptr<Region> FindRegion(HRGN handle) {
  // The cast turns a handle of another kind, such as a pen, into null just like an unknown one.
  auto object = std::dynamic_pointer_cast<RegionObject>(FindObject(reinterpret_cast<HGDIOBJ>(handle)));
  // The result points at the region member but shares ownership of the whole RegionObject, so the
  // region stays valid after its handle is deleted.
  return object == nullptr ? nullptr : std::shared_ptr<Region>(object, &object->region);
}

bool RemoveObject(HGDIOBJ handle) {
  std::shared_ptr<Object> object = Objects().Remove(handle);
  if (object == nullptr) return false;
  // Set after the removal, so a holder may still read false for a moment when the handle can no
  // longer be found.
  object->removed.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace zt::gdi

using zt::gdi::FindRegion;
using zt::gdi::Region;

namespace {

HRGN NewRegion(Region r) {
  return reinterpret_cast<HRGN>(zt::gdi::AddObject(std::make_unique<zt::gdi::RegionObject>(std::move(r))));
}

}  // namespace

// Deleting a stock object is allowed and does nothing.
BOOL DeleteObject(HGDIOBJ object) {
  if (zt::gdi::IsStockObject(object)) return TRUE;
  return zt::gdi::RemoveObject(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  std::shared_ptr<zt::gdi::Object> o = zt::gdi::LookUp(object);
  return o == nullptr ? 0 : o->Type();
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Edges given in reverse are put in order: left 10 and right 4 make a region from 4 to 10.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return NewRegion(Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r == nullptr ? nullptr : CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  return NewRegion(Region::RoundRect(left, top, right, bottom, ew, eh));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region::Ellipse(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r == nullptr ? nullptr : CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (points == nullptr || count < 2) return nullptr;
  return NewRegion(Region::Polygon(points, count, fillMode));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  std::shared_ptr<Region> d = FindRegion(dest);
  std::shared_ptr<Region> a = FindRegion(src1);
  // A copy uses src1 alone, so src2 may be null or stale; letting a stand in for b keeps the check
  // below the same for all modes. The dest may also be one of the sources, since the result is
  // built before it is assigned.
  std::shared_ptr<Region> b = mode == RGN_COPY ? a : FindRegion(src2);
  if (d == nullptr || a == nullptr || b == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  *d = Region::Combine(*a, *b, mode);
  return d->Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  std::shared_ptr<Region> r = FindRegion(region);
  if (r == nullptr) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  *r = Region(RECT{left, top, right, bottom});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  std::shared_ptr<Region> r = FindRegion(region);
  if (r == nullptr) return ERROR;
  r->Offset(dx, dy);
  return r->Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  std::shared_ptr<Region> r = FindRegion(region);
  return r != nullptr && r->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  std::shared_ptr<Region> r = FindRegion(region);
  return r != nullptr && rect != nullptr && r->Intersects(*rect) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  std::shared_ptr<Region> r = FindRegion(region);
  if (r == nullptr || rect == nullptr) return ERROR;
  *rect = r->Bounds();
  return r->Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  std::shared_ptr<Region> ra = FindRegion(a);
  std::shared_ptr<Region> rb = FindRegion(b);
  // ERROR is 0 in GDI, as FALSE is, so a bad handle reads as not equal.
  if (ra == nullptr || rb == nullptr) return ERROR;
  return *ra == *rb ? TRUE : FALSE;
}
