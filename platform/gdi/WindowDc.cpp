// Window device contexts over the backend's top-level surfaces.
#include "platform/gdi/WindowDc.h"

#include <cairo.h>

#include <mutex>
#include <unordered_map>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/win/Backend.h"
#include "platform/win/Layer.h"
#include "platform/win/Window.h"

namespace zt::gdi {

namespace {

// Where a window's rectangle lies in its top-level window's pixels.
POINT OriginInTopLevel(HWND hwnd, HWND top) {
  RECT w{}, t{};
  GetWindowRect(hwnd, &w);
  GetWindowRect(top, &t);
  return POINT{w.left - t.left, w.top - t.top};
}

class Provider final : public win::DeviceContextProvider {
 public:
  HDC Acquire(HWND hwnd, win::DcKind kind, const Region& clip) override {
    HWND top = win::TopLevelOf(hwnd);
    win::SurfaceView view = top != nullptr ? win::GetBackend().Surface(top) : win::SurfaceView{};
    HDC dc = nullptr;
    RECT drawable{};
    if (view.pixels != nullptr) {
      POINT at = OriginInTopLevel(hwnd, top);
      POINT origin = at;
      if (kind != win::DcKind::kWindow) {
        POINT client = win::ClientOrigin(hwnd);
        origin = POINT{at.x + client.x, at.y + client.y};
      }
      Region visible = clip;
      visible.Offset(at.x, at.y);
      drawable = visible.Bounds();
      dc = CreateSurfaceDC(PixelBuffer{view.pixels, view.width, view.height, view.stride * 4}, origin, visible);
    } else {
      // No pixels (the desktop, a hidden top-level): a context that measures
      // and draws nowhere.
      dc = CreateCompatibleDC(nullptr);
    }
    if (dc == nullptr) return nullptr;
    std::lock_guard lock(mutex_);
    windows_[dc] = Drawn{hwnd, view.pixels != nullptr ? top : nullptr, drawable};
    return dc;
  }

  void Release(HDC dc) override {
    Drawn drawn;
    {
      std::lock_guard lock(mutex_);
      auto it = windows_.find(dc);
      if (it == windows_.end()) return;
      drawn = it->second;
      windows_.erase(it);
    }
    DeleteDC(dc);
    // Whatever the context drew is on the pixels now: let the screen show it.
    if (drawn.top != nullptr && drawn.area.right > drawn.area.left && drawn.area.bottom > drawn.area.top) {
      win::GetBackend().SurfacePainted(drawn.top, drawn.area);
    }
  }

  HWND WindowOf(HDC dc) override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(dc);
    return it == windows_.end() ? nullptr : it->second.hwnd;
  }

  bool FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) override {
    return FillRect(dc, &rect, brush) != FALSE;
  }

 private:
  struct Drawn {
    HWND hwnd = nullptr;
    HWND top = nullptr;  // whose pixels the context draws on (null: none)
    RECT area{};         // what it may touch, in the top-level's coordinates
  };
  std::mutex mutex_;
  std::unordered_map<HDC, Drawn> windows_;
};

}  // namespace

win::DeviceContextProvider& WindowDcProvider() {
  static Provider* provider = new Provider;  // window DCs may be released during static destruction
  return *provider;
}

PixelBuffer GetWindowPixels(HWND hwnd) {
  HWND top = win::TopLevelOf(hwnd);
  if (top == nullptr) return {};
  win::SurfaceView view = win::GetBackend().Surface(top);
  if (view.pixels == nullptr) return {};
  POINT at = OriginInTopLevel(hwnd, top);
  RECT r{};
  GetWindowRect(hwnd, &r);
  int w = std::min<int>(r.right - r.left, view.width - at.x);
  int h = std::min<int>(r.bottom - r.top, view.height - at.y);
  if (w <= 0 || h <= 0 || at.x < 0 || at.y < 0) return {};
  return PixelBuffer{view.pixels + static_cast<ptrdiff_t>(at.y) * view.stride + at.x, w, h, view.stride * 4};
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
  PixelBuffer part = GetWindowPixels(hwnd);
  return part.pixels != nullptr && SavePixelsPng(part, path);
}

}  // namespace zt::gdi
