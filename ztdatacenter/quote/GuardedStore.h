// CGuardedStore: a payload (a map, a list or a counter) behind the data
// centre's own shared/exclusive lock. A writer takes the gate for its whole
// section and waits for the readers already inside; readers pass the gate
// only to count themselves in. Every operation copies what it returns, so
// nothing inside leaves the lock.
//
// Threading: every operation may be called from any thread. A thread that
// holds either side must not ask for the other, nor for the exclusive side
// again: it would wait for itself or wake a writer too early.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/base/Event.h"

template <typename Payload>
class CGuardedStore {
 public:
  CGuardedStore() = default;
  CGuardedStore(const CGuardedStore&) = delete;
  CGuardedStore& operator=(const CGuardedStore&) = delete;

  // Runs work(const Payload&) on the shared side; returns what it returns.
  template <typename Work>
  auto Shared(Work&& work) const {
    Enter();
    struct Leave {
      const CGuardedStore* store;
      ~Leave() { store->LeaveShared(); }
    } leave{this};
    return work(static_cast<const Payload&>(payload_));
  }

  // Runs work(Payload&) on the exclusive side; returns what it returns.
  template <typename Work>
  auto Exclusive(Work&& work) {
    std::lock_guard<std::recursive_mutex> gate(gate_);
    std::int32_t readers;
    {
      std::lock_guard<std::mutex> counter(counter_);
      ++writers_;
      readers = readers_;
    }
    if (readers > 0) {
      wake_.Wait();
    }
    struct Leave {
      CGuardedStore* store;
      ~Leave() {
        std::lock_guard<std::mutex> counter(store->counter_);
        --store->writers_;
      }
    } leave{this};
    return work(payload_);
  }

  // The whole payload, copied on the shared side.
  template <typename Out>
  void ReadCopy(Out& out) const {
    Shared([&](const Payload& p) { out = Out(p.begin(), p.end()); });
  }
  // A list payload becomes a copy of the list.
  template <typename List>
  void ReplaceAll(const List& list) {
    Exclusive([&](Payload& p) { p = Payload(list.begin(), list.end()); });
  }
  // Map payloads: insert or overwrite the value of the key.
  template <typename Key, typename Value>
  void Put(const Key& key, const Value& value) {
    Exclusive([&](Payload& p) { p[key] = value; });
  }
  // Insert; an existing key keeps its value.
  template <typename Key, typename Value>
  void Add(const Key& key, const Value& value) {
    Exclusive([&](Payload& p) { p.emplace(key, value); });
  }
  // The value of the key, or `absent`.
  template <typename Key, typename Value>
  Value Get(const Key& key, Value absent) const {
    return Shared([&](const Payload& p) {
      auto it = p.find(key);
      return it == p.end() ? absent : Value(it->second);
    });
  }
  // True when the key was present.
  template <typename Key>
  bool Erase(const Key& key) {
    return Exclusive([&](Payload& p) { return p.erase(key) != 0; });
  }
  // Takes the exclusive side, as the data centre always has.
  template <typename Key>
  bool Contains(const Key& key) {
    return Exclusive([&](Payload& p) { return p.count(key) != 0; });
  }
  // Records with a keep flag: clears the flag of the key's record.
  template <typename Key>
  void ClearKeep(const Key& key) {
    Exclusive([&](Payload& p) {
      auto it = p.find(key);
      if (it != p.end()) it->second.bKeep = false;
    });
  }

 private:
  void Enter() const {
    std::lock_guard<std::recursive_mutex> gate(gate_);
    std::lock_guard<std::mutex> counter(counter_);
    ++readers_;
  }
  void LeaveShared() const {
    bool wake;
    {
      std::lock_guard<std::mutex> counter(counter_);
      wake = readers_-- == 1 && writers_ > 0;
    }
    if (wake) {
      wake_.SetEvent();
    }
  }

  mutable std::recursive_mutex gate_;
  mutable std::mutex counter_;
  mutable std::int32_t readers_ = 0;
  mutable std::int32_t writers_ = 0;
  mutable CEvent wake_{FALSE, FALSE};
  Payload payload_{};
};
