// The built-in device-context provider: handles that remember their window
// and clip, and a background fill of system colours into the top-level
// surface (everything else waits for the drawing layer).
#include "platform/win/PaintSeam.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/win/Backend.h"
#include "platform/win/Layer.h"
#include "platform/win/Metrics.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Core.h"

namespace zt::win {

namespace {

class PlainProvider final : public DeviceContextProvider {
 public:
  HDC Acquire(HWND hwnd, DcKind kind, const gdi::Region& clip) override {
    std::lock_guard lock(mutex_);
    next_ += 4;
    auto dc = reinterpret_cast<HDC>(next_);
    dcs_.emplace(dc, Entry{hwnd, kind, clip});
    return dc;
  }

  void Release(HDC dc) override {
    std::lock_guard lock(mutex_);
    dcs_.erase(dc);
  }

  HWND WindowOf(HDC dc) override {
    std::lock_guard lock(mutex_);
    auto it = dcs_.find(dc);
    return it == dcs_.end() ? nullptr : it->second.hwnd;
  }

  bool FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) override {
    auto index = reinterpret_cast<ULONG_PTR>(brush);
    if (index == 0 || index > 31) return false;  // only system-colour brushes without the drawing layer
    Entry e;
    {
      std::lock_guard lock(mutex_);
      auto it = dcs_.find(dc);
      if (it == dcs_.end()) return false;
      e = it->second;
    }
    detail::Window* w = detail::Find(e.hwnd);
    HWND top = TopLevelOf(e.hwnd);
    detail::Window* tw = detail::Find(top);
    if (w == nullptr || tw == nullptr) return false;
    SurfaceView s = GetBackend().Surface(top);
    if (s.pixels == nullptr) return false;
    POINT wo = detail::WindowScreenOrigin(*w);
    POINT to = detail::WindowScreenOrigin(*tw);
    POINT origin{wo.x - to.x, wo.y - to.y};  // the window inside its top-level
    RECT r = rect;
    if (e.kind != DcKind::kWindow) OffsetRect(&r, w->client.left, w->client.top);
    gdi::Region area(r);
    area.Intersect(e.clip);
    area.Offset(origin.x, origin.y);
    COLORREF c = GetSysColor(static_cast<int>(index - 1));
    std::uint32_t argb = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (const RECT& part : area.Rects()) {
      for (LONG y = std::max<LONG>(part.top, 0); y < std::min(part.bottom, static_cast<LONG>(s.height)); ++y) {
        for (LONG x = std::max<LONG>(part.left, 0); x < std::min(part.right, static_cast<LONG>(s.width)); ++x) {
          s.pixels[y * s.stride + x] = argb;
        }
      }
    }
    return true;
  }

 private:
  struct Entry {
    HWND hwnd = nullptr;
    DcKind kind = DcKind::kClient;
    gdi::Region clip;
  };
  std::mutex mutex_;
  std::unordered_map<HDC, Entry> dcs_;
  ULONG_PTR next_ = 0x70000;
};

PlainProvider& Plain() {
  static PlainProvider* p = new PlainProvider;
  return *p;
}

std::atomic<DeviceContextProvider*> g_provider{nullptr};

}  // namespace

DeviceContextProvider::~DeviceContextProvider() = default;

void SetDeviceContextProvider(DeviceContextProvider* provider) { g_provider = provider; }

DeviceContextProvider& GetDeviceContextProvider() {
  DeviceContextProvider* p = g_provider;
  return p != nullptr ? *p : Plain();
}

}  // namespace zt::win
