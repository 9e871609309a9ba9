// Window device contexts over the backend's top-level surfaces.
#include "platform/gdi/WindowDc.h"

#include <cairo.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/PixelSurface.h"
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

// Where a window context draws: the top-level's pixels (none for the
// desktop or a top-level without pixels), the device origin and the
// visible part, both in the top-level's coordinates.
struct Placement {
  HWND top = nullptr;
  win::SurfaceView view;
  POINT origin{0, 0};
  Region visible;
};

Placement PlacementOf(HWND hwnd, win::DcKind kind, const Region& clip) {
  Placement p;
  HWND top = win::TopLevelOf(hwnd);
  if (top != nullptr) p.view = win::GetBackend().Surface(top);
  if (p.view.pixels == nullptr) return p;
  p.top = top;
  POINT at = OriginInTopLevel(hwnd, top);
  p.origin = at;
  if (kind != win::DcKind::kWindow) {
    POINT client = win::ClientOrigin(hwnd);
    p.origin = POINT{at.x + client.x, at.y + client.y};
  }
  p.visible = clip;
  p.visible.Offset(at.x, at.y);
  return p;
}

bool SameView(const win::SurfaceView& a, const win::SurfaceView& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.stride == b.stride;
}

class Provider final : public win::DeviceContextProvider {
 public:
  HDC Acquire(HWND hwnd, win::DcKind kind, const Region& clip) override {
    Placement p = PlacementOf(hwnd, kind, clip);
    // A paint context lives for one paint; one from GetDC may be kept for
    // the window's life, so it looks up its window again before each use.
    const bool follows = kind != win::DcKind::kPaint && hwnd != GetDesktopWindow();
    HDC dc = nullptr;
    if (p.top != nullptr) {
      dc = CreateSurfaceDC(PixelsOf(p.view), p.origin, p.visible);
    } else if (follows) {
      dc = AddDc(std::make_shared<Dc>(OBJ_DC, PixelSurface::Create(1, 1, 0), POINT{0, 0}, Region()));
    } else {
      // No pixels (the desktop, a hidden top-level): a context that measures
      // and draws nowhere.
      dc = CreateCompatibleDC(nullptr);
    }
    if (dc == nullptr) return nullptr;
    if (follows) Follow(dc, hwnd, kind, p);
    std::lock_guard lock(mutex_);
    windows_[dc] = Drawn{hwnd, follows ? nullptr : p.top, p.top != nullptr ? p.visible.Bounds() : RECT{}};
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

  bool FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) override { return FillRect(dc, &rect, brush) != FALSE; }

 private:
  struct Drawn {
    HWND hwnd = nullptr;
    HWND top = nullptr;  // whose pixels it drew on, told at release (null: none, or told at each use)
    RECT area{};         // what it may touch, in the top-level's coordinates
  };

  static PixelBuffer PixelsOf(const win::SurfaceView& view) {
    return PixelBuffer{view.pixels, view.width, view.height, view.stride * 4};
  }

  // Before each use: the window's current pixels, place and visible region
  // (nothing at all once the window or its pixels are gone), and the
  // backend is told of the area, as a paint's release would tell it.
  static void Follow(HDC hdc, HWND hwnd, win::DcKind kind, Placement first) {
    std::shared_ptr<Dc> dc = LookUpDc(hdc);
    if (dc == nullptr) return;
    auto last = std::make_shared<Placement>(std::move(first));
    dc->follow = [hwnd, kind, last](Dc& d) {
      Placement now;
      if (IsWindow(hwnd)) {
        now = PlacementOf(hwnd, kind, win::VisibleRegion(hwnd, kind == win::DcKind::kClient));
      }
      if (now.top == nullptr) {
        if (last->top != nullptr) d.Retarget(PixelSurface::Create(1, 1, 0), POINT{0, 0}, Region());
        *last = std::move(now);
        return;
      }
      if (now.top != last->top || !SameView(now.view, last->view) || now.origin.x != last->origin.x ||
          now.origin.y != last->origin.y || !(now.visible == last->visible)) {
        const win::SurfaceView& v = now.view;
        d.Retarget(PixelSurface::Wrap(v.pixels, v.width, v.height, v.stride * 4), now.origin, now.visible);
      }
      *last = std::move(now);
      const RECT area = last->visible.Bounds();
      if (area.right > area.left && area.bottom > area.top) win::GetBackend().SurfacePainted(last->top, area);
    };
  }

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
