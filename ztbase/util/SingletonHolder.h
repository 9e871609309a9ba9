// SingletonHolder: the one rule by which the process-wide instances of the
// system (data centre, balance load, trading and trade-configuration
// clients) are made and destroyed.
//
// Threading: Get and Destroy may be called from any thread. Creation is
// thread-safe: the first Get makes the instance under the holder's lock,
// and concurrent callers wait for it. Destroy takes the instance out under
// the lock and deletes it outside the lock. While a Destroy runs, Get
// returns the instance being destroyed (so a callback on one of its own
// threads, which its destructor joins before its members go, still reaches
// it), never makes a new one and never waits; the first Get after Destroy
// returned makes a new instance. Never call Destroy from the instance's
// own threads, and never let a constructor wait for a thread of its own
// that calls Get.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace zt {

template <class T>
class SingletonHolder {
 public:
  // `slot` is where the instance is published (the class's exported
  // m_pInstance, or a holder-private pointer); null while there is none.
  constexpr explicit SingletonHolder(std::atomic<T*>& slot) : slot_(slot) {}
  SingletonHolder(const SingletonHolder&) = delete;
  SingletonHolder& operator=(const SingletonHolder&) = delete;

  // The instance; `make()` builds one when there is none (it may return
  // null, and then the next Get tries again).
  template <class Make>
  T* Get(Make make) {
    if (T* instance = slot_.load(std::memory_order_acquire)) return instance;
    if (T* dying = dying_.load(std::memory_order_acquire)) return dying;
    std::lock_guard<std::mutex> lock(lock_);
    if (T* instance = slot_.load(std::memory_order_acquire)) return instance;
    if (T* dying = dying_.load(std::memory_order_acquire)) return dying;
    T* made = make();
    slot_.store(made, std::memory_order_release);
    return made;
  }

  // Deletes the instance, if any, with `free` (a class whose destructor is
  // not public passes a deleter from one of its members); returns when it
  // is gone.
  template <class Free = std::default_delete<T>>
  void Destroy(Free free = {}) {
    std::lock_guard<std::mutex> serial(destroyLock_);
    T* doomed = nullptr;
    {
      std::lock_guard<std::mutex> lock(lock_);
      doomed = slot_.load(std::memory_order_acquire);
      dying_.store(doomed, std::memory_order_release);
      slot_.store(nullptr, std::memory_order_release);
    }
    if (doomed != nullptr) free(doomed);
    std::lock_guard<std::mutex> lock(lock_);
    dying_.store(nullptr, std::memory_order_release);
  }

 private:
  std::atomic<T*>& slot_;
  std::atomic<T*> dying_{nullptr};
  std::mutex lock_;         // creation and the hand-over to Destroy
  std::mutex destroyLock_;  // one Destroy at a time; Get never takes it
};

}  // namespace zt
