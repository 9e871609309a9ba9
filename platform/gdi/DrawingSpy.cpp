/*
 * Keeps one list of live spies and passes a reported call to those whose context matches.
 * Construction enters a spy in the list and destruction takes it out, while an atomic count beside
 * it lets Spying() answer without a lock. Where both locks are needed, the registry's is taken
 * before the spy's own.
 */
#include "platform/gdi/DrawingSpy.h"

#include <algorithm>
#include <atomic>

#include "platform/gdi/internal/Spy.h"

namespace zt::gdi {

namespace {

std::atomic<int> g_spyCount{0};

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<DrawingSpy*>& Registry() {
  static std::vector<DrawingSpy*> spies;
  return spies;
}

}  // namespace

// Relaxed order will do, because the count guards no data: the list is read under its mutex, and a
// stale answer just misjudges whether reporting is worthwhile.
bool Spying() { return g_spyCount.load(std::memory_order_relaxed) > 0; }

void ReportDrawn(HDC hdc, const DrawnCall& call) {
  // Held through the loop, so a destructor on another thread waits and Record() does not run on a
  // destroyed spy.
  std::lock_guard lock(RegistryMutex());
  for (DrawingSpy* spy : Registry()) {
    if (spy->Context() == hdc) spy->Record(call);
  }
}

DrawingSpy::DrawingSpy(HDC hdc) : hdc_(hdc) {
  std::lock_guard lock(RegistryMutex());
  Registry().push_back(this);
  g_spyCount.fetch_add(1, std::memory_order_relaxed);
}

DrawingSpy::~DrawingSpy() {
  std::lock_guard lock(RegistryMutex());
  std::erase(Registry(), this);
  g_spyCount.fetch_sub(1, std::memory_order_relaxed);
}

void DrawingSpy::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::vector<DrawnCall> DrawingSpy::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<DrawnCall> DrawingSpy::Of(Drawn what) const {
  std::lock_guard lock(mutex_);
  std::vector<DrawnCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [what](const DrawnCall& c) { return c.what == what; });
  return out;
}

int DrawingSpy::Count(Drawn what) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [what](const DrawnCall& c) { return c.what == what; }));
}

std::vector<std::wstring> DrawingSpy::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::wstring> out;
  for (const DrawnCall& c : calls_) {
    if (c.what == Drawn::kString) out.push_back(c.text);
  }
  return out;
}

void DrawingSpy::Record(const DrawnCall& call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(call);
}

}  // namespace zt::gdi
