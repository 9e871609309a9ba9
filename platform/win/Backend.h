// The seam between the window manager and what shows its windows: the
// headless backend (memory images, input from tests) and the GTK backend
// (one native window per top-level window). ZT_BACKEND=headless|gtk
// chooses; without it gtk is chosen when a display is present, else
// headless. The window manager calls a backend on the UI thread, except
// Wake.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

namespace zt::win {

// The 32-bit ARGB pixels of a top-level window (its whole window rectangle).
struct SurfaceView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels
};

struct MenuRequest {
  HMENU menu = nullptr;
  POINT pt{0, 0};
  UINT flags = 0;
  HWND owner = nullptr;
};

struct MenuAnswer {
  enum class Kind { kPending, kDismissed, kChosen };
  Kind kind = Kind::kDismissed;
  UINT id = 0;
};

class ZTPLATFORM_API Backend {
 public:
  virtual ~Backend();
  virtual const char* Name() const = 0;
  virtual RECT ScreenRect() const = 0;
  virtual RECT WorkArea() const = 0;

  // Top-level windows: their rectangle is the whole window in screen pixels.
  virtual void TopLevelCreated(HWND hwnd, const RECT& rect) = 0;
  virtual void TopLevelChanged(HWND hwnd, const RECT& rect, bool visible) = 0;
  virtual void TopLevelDestroyed(HWND hwnd) = 0;
  // A top-level window's text changed after creation: the desktop shows it
  // as the window's title.
  virtual void TopLevelTitleChanged(HWND hwnd, const std::wstring& title);
  virtual void StackingChanged(const std::vector<HWND>& topFirst);
  virtual SurfaceView Surface(HWND topLevel) = 0;
  // A window context drew on a top-level window's pixels (`area` in its
  // window coordinates): a backend with a screen shows them.
  virtual void SurfacePainted(HWND topLevel, const RECT& area);
  virtual void CursorChanged(HCURSOR cursor);
  virtual void CaptureChanged(HWND capture);

  // Called by every retrieval on the UI thread before it looks at the queue:
  // native events that are ready become input, without waiting.
  virtual void Poll();

  // The desktop's clipboard. ClipboardChanged: the layer's clipboard now
  // holds this text (null: no text). ClipboardFromDesktop: true, with the
  // text, when another program owns the desktop's clipboard.
  virtual void ClipboardChanged(const std::wstring* text);
  virtual bool ClipboardFromDesktop(std::wstring* text);

  // Asked each time the loop of an open popup menu is idle.
  virtual MenuAnswer PollMenu(const MenuRequest& request) = 0;

  // The UI thread waits for work (`ready`) until `deadline` (none: no
  // limit); the lock guards the queue that `ready` reads.
  virtual void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& ready,
                    const std::chrono::steady_clock::time_point* deadline);
  // Any thread: work arrived for a waiting UI thread.
  virtual void Wake(std::condition_variable& cv);

  // A native widget of the backend's toolkit (a GtkWidget for gtk) shown
  // over the window's place in its top-level, following its position, size
  // and visibility until detached or the window is destroyed. The backend
  // takes a reference of its own. False for a backend without native
  // widgets (the default) or a window it cannot show.
  virtual bool AttachNativeChild(HWND hwnd, void* widget);
  virtual void DetachNativeChild(HWND hwnd);
};

// The backend in use, made on first use.
ZTPLATFORM_API Backend& GetBackend();
// The name the environment asks for: ZT_BACKEND, else "gtk" with a display
// (DISPLAY or WAYLAND_DISPLAY), else "headless".
ZTPLATFORM_API std::string RequestedBackendName();

}  // namespace zt::win
