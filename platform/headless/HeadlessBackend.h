// The headless backend: no display; every top-level window is a 32-bit ARGB
// memory image, input comes from tests (Headless.h), popup menus take the
// choices tests queue. The screen is 1920 x 1080 with a 1920 x 1040 work area.
// Callable from the UI thread; the menu script and the surfaces are guarded
// so tests may also reach them from another thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/win/Backend.h"

namespace zt::headless {

class ZTPLATFORM_API HeadlessBackend final : public win::Backend {
 public:
  using MenuScript = std::function<UINT(const win::MenuRequest&)>;

  const char* Name() const override { return "headless"; }
  RECT ScreenRect() const override { return RECT{0, 0, 1920, 1080}; }
  RECT WorkArea() const override { return RECT{0, 0, 1920, 1040}; }
  void TopLevelCreated(HWND hwnd, const RECT& rect) override;
  void TopLevelChanged(HWND hwnd, const RECT& rect, bool visible) override;
  void TopLevelDestroyed(HWND hwnd) override;
  win::SurfaceView Surface(HWND topLevel) override;
  void CursorChanged(HCURSOR cursor) override;
  win::MenuAnswer PollMenu(const win::MenuRequest& request) override;

  // Each tracked menu takes the next script; with none left it is dismissed.
  void QueueMenuScript(MenuScript script);
  std::vector<win::MenuRequest> TrackedMenus() const;
  void ClearMenus();
  HCURSOR Cursor() const;

 private:
  struct Image {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool visible = false;
  };
  void Resize(Image& image, int width, int height);

  mutable std::mutex mutex_;
  std::map<HWND, Image> images_;
  std::deque<MenuScript> scripts_;
  std::vector<win::MenuRequest> tracked_;
  HCURSOR cursor_ = nullptr;
};

// The backend object behind GetBackend().
std::unique_ptr<win::Backend> MakeBackend();
// The headless backend in use, or null when another backend runs.
ZTPLATFORM_API HeadlessBackend* Instance();

}  // namespace zt::headless
