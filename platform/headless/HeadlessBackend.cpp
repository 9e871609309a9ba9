/*
 * Stands in for a display by keeping one pixel image per top-level window in a map. The created,
 * changed and destroyed callbacks keep the images matched to the windows, Surface hands out a view
 * of one, and PollMenu answers popup menus from a first-in, first-out queue of scripts. One mutex
 * guards images, cursor, scripts and the menu record.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

namespace zt::headless {

namespace {
HeadlessBackend* g_instance = nullptr;
constexpr int kMaxSide = 16384;  // a bogus size must not exhaust memory
}  // namespace

// Call with the mutex held. The overlap keeps its pixels from the top-left corner and new area is
// opaque white: going from 100 x 50 to 80 x 60 copies 80 pixels of 50 rows and leaves 10 white
// rows. Negative sides count as 0.
void HeadlessBackend::Resize(Image& image, int width, int height) {
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == image.width && height == image.height) return;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
  for (int y = 0; y < std::min(height, image.height); ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, std::min(width, image.width),
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  image.pixels = std::move(pixels);
  image.width = width;
  image.height = height;
}

void HeadlessBackend::TopLevelCreated(HWND hwnd, const RECT& rect) {
  std::lock_guard lock(mutex_);
  Resize(images_[hwnd], rect.right - rect.left, rect.bottom - rect.top);
}

void HeadlessBackend::TopLevelChanged(HWND hwnd, const RECT& rect, bool visible) {
  std::lock_guard lock(mutex_);
  Image& image = images_[hwnd];
  Resize(image, rect.right - rect.left, rect.bottom - rect.top);
  image.visible = visible;
}

void HeadlessBackend::TopLevelDestroyed(HWND hwnd) {
  std::lock_guard lock(mutex_);
  images_.erase(hwnd);
}

win::SurfaceView HeadlessBackend::Surface(HWND topLevel) {
  std::lock_guard lock(mutex_);
  auto it = images_.find(topLevel);
  if (it == images_.end() || it->second.pixels.empty()) return {};
  Image& image = it->second;
  // The view borrows the image's storage and outlives the lock, so it holds only until that window
  // is next resized or destroyed. The stride equals the width, counted in pixels.
  return win::SurfaceView{image.pixels.data(), image.width, image.height, image.width};
}

void HeadlessBackend::CursorChanged(HCURSOR cursor) {
  std::lock_guard lock(mutex_);
  cursor_ = cursor;
}

HCURSOR HeadlessBackend::Cursor() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

win::MenuAnswer HeadlessBackend::PollMenu(const win::MenuRequest& request) {
  MenuScript script;
  {
    std::lock_guard lock(mutex_);
    tracked_.push_back(request);
    if (scripts_.empty()) return win::MenuAnswer{win::MenuAnswer::Kind::kDismissed, 0};
    script = std::move(scripts_.front());
    scripts_.pop_front();
  }
  // Runs after the lock is released, since a script that queues another script would otherwise
  // lock the same mutex twice. An empty function counts as a dismissal.
  UINT id = script ? script(request) : 0;
  if (id == 0) return win::MenuAnswer{win::MenuAnswer::Kind::kDismissed, 0};
  return win::MenuAnswer{win::MenuAnswer::Kind::kChosen, id};
}

void HeadlessBackend::QueueMenuScript(MenuScript script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(std::move(script));
}

std::vector<win::MenuRequest> HeadlessBackend::TrackedMenus() const {
  std::lock_guard lock(mutex_);
  return tracked_;
}

void HeadlessBackend::ClearMenus() {
  std::lock_guard lock(mutex_);
  tracked_.clear();
  scripts_.clear();
}

std::unique_ptr<win::Backend> MakeBackend() {
  auto backend = std::make_unique<HeadlessBackend>();
  g_instance = backend.get();
  return backend;
}

HeadlessBackend* Instance() {
  // Called for its effect: MakeBackend has to run before g_instance can be non-null.
  win::GetBackend();
  return g_instance;
}

}  // namespace zt::headless
