/*
 * Logs window messages as an observer of the layer, registered for the object's whole lifetime.
 * OnMessage filters by window and by id before it appends, and the query methods scan or copy that
 * log under the same mutex.
 */
#include "platform/headless/MessageSpy.h"

namespace zt::headless {

// Registers in the body, after the members exist, because messages may arrive from then on.
MessageSpy::MessageSpy(std::initializer_list<HWND> windows) : windows_(windows) { win::AddMessageObserver(this); }

MessageSpy::~MessageSpy() { win::RemoveMessageObserver(this); }

void MessageSpy::Watch(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.insert(hwnd);
}

// Replaces the earlier filter and leaves logged messages alone; an empty list lets all ids
// through.
void MessageSpy::Only(std::initializer_list<UINT> messages) {
  std::lock_guard lock(mutex_);
  only_ = messages;
}

void MessageSpy::Clear() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

std::vector<SpiedMessage> MessageSpy::Messages() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<UINT> MessageSpy::Ids(HWND hwnd) const {
  std::lock_guard lock(mutex_);
  std::vector<UINT> ids;
  for (const SpiedMessage& m : log_) {
    if (hwnd == nullptr || m.hwnd == hwnd) ids.push_back(m.message);
  }
  return ids;
}

int MessageSpy::Count(UINT message, HWND hwnd) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const SpiedMessage& m : log_) {
    if (m.message == message && (hwnd == nullptr || m.hwnd == hwnd)) ++n;
  }
  return n;
}

SpiedMessage MessageSpy::Last(UINT message, HWND hwnd) const {
  std::lock_guard lock(mutex_);
  // Backwards, so the first match is the newest.
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (it->message == message && (hwnd == nullptr || it->hwnd == hwnd)) return *it;
  }
  return SpiedMessage{nullptr, 0, 0, 0, win::Delivery::kSent};
}

void MessageSpy::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, win::Delivery how) {
  std::lock_guard lock(mutex_);
  // An empty set means no filter on that property.
  if (!windows_.empty() && windows_.count(hwnd) == 0) return;
  if (!only_.empty() && only_.count(message) == 0) return;
  log_.push_back(SpiedMessage{hwnd, message, wParam, lParam, how});
}

}  // namespace zt::headless
