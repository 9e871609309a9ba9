// HandleTable: the objects behind one kind of opaque handle of the Windows
// shape (GDI objects, device contexts, image lists, menus, accelerator
// tables). Handles are never reused.
//
// Threading: every call may come from any thread. The one lifetime rule:
// deleting a handle takes its object out of the table at once, so no later
// lookup finds it on any thread; an object found before stays alive for as
// long as its finder holds the returned pointer, and is freed when the last
// holder lets go, never under the table's lock.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/WinDef.h"

namespace zt {

template <class Handle, class T>
class HandleTable {
 public:
  // Handles count up from `first` in steps of four, so that handles of
  // different tables do not meet.
  constexpr explicit HandleTable(ULONG_PTR first) : next_(first) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A new handle for the object (null for a null object).
  Handle Add(std::shared_ptr<T> object) {
    if (!object) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    next_ += 4;
    auto handle = reinterpret_cast<Handle>(next_);
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  // The object of the handle; null when the handle is unknown or deleted.
  std::shared_ptr<T> Find(Handle handle) const {
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Takes the object out of the table; null when the handle is unknown. The
  // caller's pointer frees it, outside the lock, unless others still hold it.
  std::shared_ptr<T> Remove(Handle handle) {
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  // Calls `fn(T&)` for every object, under the table's lock.
  template <class F>
  void ForEach(F&& fn) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [handle, object] : objects_) fn(*object);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<Handle, std::shared_ptr<T>> objects_;
  ULONG_PTR next_;
};

}  // namespace zt
