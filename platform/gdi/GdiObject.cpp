#include "platform/gdi/GdiObject.h"

#include <mutex>
#include <unordered_map>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Objects.h"

namespace zt::gdi {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<HGDIOBJ, std::unique_ptr<Object>> objects;
  ULONG_PTR next = 0x100000;
};

// Never destroyed: windows and objects may be released by static destructors.
Table& Objects() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

Object::~Object() = default;

HGDIOBJ AddObject(std::unique_ptr<Object> object) {
  Table& t = Objects();
  std::lock_guard lock(t.mutex);
  t.next += 4;
  auto handle = reinterpret_cast<HGDIOBJ>(t.next);
  t.objects.emplace(handle, std::move(object));
  return handle;
}

Object* FindObject(HGDIOBJ handle) {
  Table& t = Objects();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(handle);
  return it == t.objects.end() ? nullptr : it->second.get();
}

Region* FindRegion(HRGN handle) {
  auto* object = dynamic_cast<RegionObject*>(FindObject(reinterpret_cast<HGDIOBJ>(handle)));
  return object == nullptr ? nullptr : &object->region;
}

bool RemoveObject(HGDIOBJ handle) {
  std::unique_ptr<Object> doomed;
  Table& t = Objects();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(handle);
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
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
  zt::gdi::Object* o = zt::gdi::LookUp(object);
  return o == nullptr ? 0 : o->Type();
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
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
  Region* d = FindRegion(dest);
  Region* a = FindRegion(src1);
  Region* b = mode == RGN_COPY ? a : FindRegion(src2);
  if (d == nullptr || a == nullptr || b == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  *d = Region::Combine(*a, *b, mode);
  return d->Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* r = FindRegion(region);
  if (r == nullptr) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  *r = Region(RECT{left, top, right, bottom});
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = FindRegion(region);
  if (r == nullptr) return ERROR;
  r->Offset(dx, dy);
  return r->Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = FindRegion(region);
  return r != nullptr && r->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = FindRegion(region);
  return r != nullptr && rect != nullptr && r->Intersects(*rect) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  Region* r = FindRegion(region);
  if (r == nullptr || rect == nullptr) return ERROR;
  *rect = r->Bounds();
  return r->Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = FindRegion(a);
  Region* rb = FindRegion(b);
  if (ra == nullptr || rb == nullptr) return ERROR;
  return *ra == *rb ? TRUE : FALSE;
}
