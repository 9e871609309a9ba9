// The table of GDI objects behind HGDIOBJ handles: regions, pens, brushes,
// fonts and bitmaps (stock objects are kept apart, so they cannot be
// deleted). Handles are never reused. Callable from any thread, with the
// lifetime rule of zt::HandleTable (platform/base/HandleTable.h): an object
// deleted on another thread lives on while a lookup holds it. An object
// itself is used by one thread at a time.
#pragma once

#include <atomic>
#include <memory>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"
#include "platform/gdi/Region.h"

namespace zt::gdi {

class ZTPLATFORM_API Object {
 public:
  virtual ~Object();
  virtual DWORD Type() const = 0;  // OBJ_REGION, OBJ_PEN, ...
  // Set when the handle is deleted, for those who keep the object at hand.
  std::atomic<bool> removed{false};
};

class ZTPLATFORM_API RegionObject final : public Object {
 public:
  explicit RegionObject(Region r) : region(std::move(r)) {}
  DWORD Type() const override { return OBJ_REGION; }
  Region region;
};

// Adds an object and returns its new handle.
ZTPLATFORM_API HGDIOBJ AddObject(std::shared_ptr<Object> object);
// The object of a handle, or null.
ZTPLATFORM_API std::shared_ptr<Object> FindObject(HGDIOBJ handle);
// The region of an HRGN (sharing the object's lifetime), or null.
ZTPLATFORM_API std::shared_ptr<Region> FindRegion(HRGN handle);
// Takes the object out of the table (it is freed once no lookup holds it);
// false for an unknown handle.
ZTPLATFORM_API bool RemoveObject(HGDIOBJ handle);

}  // namespace zt::gdi
