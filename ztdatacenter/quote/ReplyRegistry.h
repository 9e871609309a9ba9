// CReplyRegistry: request id -> the callable that wants the replies of that
// id, with a use count per entry so that a removal waits until the running
// calls of that callable have returned. One per request family.
//
// Threading: every operation may be called from any thread and holds the
// section only for its own duration; a call made through Invoke or Use runs
// with no lock held, its use count raised for exactly that call. Remove
// from inside the id's own running call does not wait for itself: the
// entry goes when that call returns.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "ztdatacenter/lock/ZTLock.h"

template <typename Callback>
class CReplyRegistry : public CZTCriticalSection {
 public:
  CReplyRegistry() = default;

  // Inserts a copy of the callable; an id already present keeps its own.
  void Add(std::int32_t id, const Callback& callback) {
    CZTLock lock(*this);
    entries_.try_emplace(id, callback);
  }

  // Calls the id's callable (when it is set) with the arguments; false when
  // the id is absent or its removal is waiting.
  template <typename... Args>
  bool Invoke(std::int32_t id, Args&&... args) {
    return Use(id, [&](const Callback& callback) {
      if (callback) callback(std::forward<Args>(args)...);
    });
  }

  // Runs `use(callable)` for the id, however it returns; false (and `use`
  // not run) when the id is absent or its removal is waiting.
  template <typename F>
  bool Use(std::int32_t id, F&& use) {
    const Callback* callback = Acquire(id);
    if (callback == nullptr) return false;
    struct Releaser {
      CReplyRegistry* registry;
      std::int32_t id;
      ~Releaser() { registry->Release(id); }
    } releaser{this, id};
    use(*callback);
    return true;
  }

  // Erases the entry; while calls of it run on other threads, waits for
  // them to return. Afterwards no call of the id runs and none starts.
  void Remove(std::int32_t id) {
    std::shared_ptr<CEvent> done;
    {
      CZTLock lock(*this);
      auto it = entries_.find(id);
      if (it == entries_.end()) {
        return;
      }
      Entry& e = it->second;
      if (e.useCount < 1) {
        entries_.erase(it);
        return;
      }
      e.removed = true;
      for (auto r : e.runners) {
        if (r == std::this_thread::get_id()) {
          return;  // called from inside its own call: Release erases it
        }
      }
      if (!e.done) e.done = std::make_shared<CEvent>(FALSE, TRUE);
      done = e.done;
    }
    done->Wait();
  }

  bool Contains(std::int32_t id) {
    CZTLock lock(*this);
    return entries_.count(id) != 0;
  }

 private:
  // Raises the use count and returns the stored callable, valid until the
  // matching Release; null when the id is absent or its removal is waiting.
  const Callback* Acquire(std::int32_t id) {
    CZTLock lock(*this);
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.removed) {
      return nullptr;
    }
    ++it->second.useCount;
    it->second.runners.push_back(std::this_thread::get_id());
    return &it->second.callback;
  }

  void Release(std::int32_t id) {
    CZTLock lock(*this);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
      return;
    }
    Entry& e = it->second;
    --e.useCount;
    for (auto r = e.runners.begin(); r != e.runners.end(); ++r) {
      if (*r == std::this_thread::get_id()) {
        e.runners.erase(r);
        break;
      }
    }
    if (e.useCount <= 0 && e.removed) {
      if (e.done) e.done->SetEvent();
      entries_.erase(it);
    }
  }

  struct Entry {
    explicit Entry(const Callback& cb) : callback(cb) {}
    Callback callback;
    std::int32_t useCount = 0;
    bool removed = false;                  // a removal waits for the running calls
    std::shared_ptr<CEvent> done;          // set when the last of them returns
    std::vector<std::thread::id> runners;  // threads inside a call of this entry
  };

  std::map<std::int32_t, Entry> entries_;
};
